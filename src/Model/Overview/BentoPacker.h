#pragma once

#include "Model/Overview/GridGeometry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// First-fit packing of the Overview's cards into a grid of whole cells: each card in turn takes the first
// free position read top to bottom, left to right. Pure; no state between calls.
namespace BentoPacker {

struct Item {
    std::string id;
    GridSpan span;
    bool operator==(const Item&) const = default;
};

struct Result {
    std::map<std::string, GridRect> rects; // one per placed card
    std::vector<std::string> reading; // placed ids by row, then column
    std::int64_t rows = 0; // rows in use
    std::int64_t columns = 0; // the column count packed into
    std::int64_t holes = 0; // empty cells above the lowest card's bottom edge

    // The placed card's rectangle in points; absent for a card that was not placed.
    std::optional<GridFrame> frame(const std::string& id) const;
    bool operator==(const Result&) const = default;
};

// The working grid of one packing; rows are only added at the bottom. A cell holds the index of the card
// that covers it, or -1.
struct Occupancy {
    std::int64_t columns = 0;
    std::vector<std::vector<int>> rows;

    bool isFree(std::int64_t row, std::int64_t col, std::int64_t width, std::int64_t height) const;
};

// Places `items` in order; a later item with an id already placed is ignored. Fewer than one column
// places nothing and gives an empty result with that column count.
Result pack(const std::vector<Item>& items, std::int64_t columns);

// The first free position of `span`, its width clamped to 1…columns and its height raised to at least 1.
// Widths that divide the column count start only on multiples of themselves.
GridRect firstFit(GridSpan span, const Occupancy& occupancy);

// Rectangles covering, without overlap, every cell of the first `rows` rows and `columns` columns that
// no placed rectangle covers: taken greedily, the largest first (ties: topmost, leftmost, widest), in
// the order taken. Empty for 0 rows or a full grid.
std::vector<GridRect> gaps(const std::vector<GridRect>& placed, std::int64_t columns, std::int64_t rows);

} // namespace BentoPacker

} // namespace qelvane
