/*
 * Packs through one shared occupancy grid: pack asks firstFit where each card goes, adds rows
 * until that rectangle fits, then writes the card's index into its cells so the next search sees
 * them as taken. The placed rectangles are sorted afterwards, because the reading order can differ
 * from the item order when a later, smaller card fills an earlier hole. gaps works apart from this
 * on a used-or-free grid of its own, built from the rectangles it is given.
 */
#include "Model/Overview/BentoPacker.h"

#include <algorithm>

namespace qelvane::BentoPacker {

std::optional<GridFrame> Result::frame(const std::string& id) const
{
    const auto found = rects.find(id);
    if (found == rects.end())
        return std::nullopt;
    return GridMetrics::frame(found->second);
}

bool Occupancy::isFree(std::int64_t row, std::int64_t col, std::int64_t width, std::int64_t height) const
{
    // Rows past the bottom do not exist yet and count as free: with 3 rows, a height of 4 from row
    // 2 reads row 2 alone. Columns are not clamped, so the caller must keep col + width within the
    // grid.
    const auto end = std::min<std::int64_t>(row + height, static_cast<std::int64_t>(rows.size()));
    for (std::int64_t r = row; r < end; ++r)
        for (std::int64_t c = col; c < col + width; ++c)
            if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] >= 0)
                return false;
    return true;
}

GridRect firstFit(GridSpan span, const Occupancy& occupancy)
{
    const std::int64_t columns = std::max<std::int64_t>(occupancy.columns, 1);
    const std::int64_t width = std::clamp<std::int64_t>(span.cols, 1, columns);
    const std::int64_t height = std::max<std::int64_t>(span.rows, 1);
    // With 6 columns, a width of 3 tries columns 0 and 3, while a width of 4 does not divide 6 and
    // tries 0, 1 and 2.
    const std::int64_t step = columns % width == 0 ? width : 1;
    // The first row below every occupied one is always free, so the scan ends there at the latest.
    const auto lastRow = static_cast<std::int64_t>(occupancy.rows.size());
    for (std::int64_t row = 0; row <= lastRow; ++row)
        for (std::int64_t col = 0; col <= columns - width; col += step)
            if (occupancy.isFree(row, col, width, height))
                return GridRect{col, row, width, height};
    return GridRect{0, lastRow, width, height};
}

Result pack(const std::vector<Item>& items, std::int64_t columns)
{
    Result result;
    result.columns = columns;
    if (columns < 1)
        return result;
    Occupancy grid{columns, {}};
    // Placed cards in placement order, with their rectangles for the reading sort.
    std::vector<std::pair<GridRect, const std::string*>> placed;
    placed.reserve(items.size());
    std::int64_t covered = 0;
    for (const Item& item : items) {
        if (result.rects.contains(item.id))
            continue;
        const GridRect rect = firstFit(item.span, grid);
        // firstFit may answer with rows below the end of the grid, so these must exist before the
        // cells are written. They start at -1, which isFree reads as free.
        while (static_cast<std::int64_t>(grid.rows.size()) < rect.row + rect.rows)
            grid.rows.emplace_back(static_cast<std::size_t>(columns), -1);
        const int index = static_cast<int>(placed.size());
        for (std::int64_t r = rect.row; r < rect.row + rect.rows; ++r)
            for (std::int64_t c = rect.col; c < rect.col + rect.cols; ++c)
                grid.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = index;
        result.rects.emplace(item.id, rect);
        // Points into `items`, which outlives this use; the id is copied only when the reading
        // order is built.
        placed.emplace_back(rect, &item.id);
        result.rows = std::max(result.rows, rect.row + rect.rows);
        covered += rect.cols * rect.rows;
    }
    // Two cards of 4 × 2 in 6 columns stack to 4 rows: 24 cells less 16 covered leaves 8 holes.
    result.holes = std::max<std::int64_t>(result.rows * columns - covered, 0);
    // No two cards share a top-left cell, so the order is complete.
    std::ranges::sort(placed, [](const auto& a, const auto& b) {
        return std::pair(a.first.row, a.first.col) < std::pair(b.first.row, b.first.col);
    });
    result.reading.reserve(placed.size());
    for (const auto& [rect, id] : placed)
        result.reading.push_back(*id);
    return result;
}

std::vector<GridRect> gaps(const std::vector<GridRect>& placed, std::int64_t columns, std::int64_t rows)
{
    std::vector<GridRect> taken;
    if (columns < 1 || rows < 1)
        return taken;
    const auto cols = static_cast<std::size_t>(columns);
    std::vector<std::vector<bool>> used(static_cast<std::size_t>(rows), std::vector<bool>(cols, false));
    const auto mark = [&](const GridRect& rect) {
        // Clamped on all sides, so a rectangle reaching outside the area marks only its inner
        // cells, and one wholly outside marks nothing.
        for (std::int64_t r = std::max<std::int64_t>(rect.row, 0); r < std::min(rect.row + rect.rows, rows); ++r)
            for (std::int64_t c = std::max<std::int64_t>(rect.col, 0); c < std::min(rect.col + rect.cols, columns); ++c)
                used[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = true;
    };
    for (const GridRect& rect : placed)
        mark(rect);

    // Each round marks at least one free cell, so the loop ends once none is left.
    for (;;) {
        // The largest free rectangle; scanning top to bottom, left to right and wide before narrow, a
        // later one must have strictly more cells to win.
        std::optional<GridRect> best;
        for (std::int64_t row = 0; row < rows; ++row) {
            for (std::int64_t col = 0; col < columns; ++col) {
                if (used[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)])
                    continue;
                // Every width of the free run to the right, each as tall as it stays free.
                std::int64_t maxWidth = 0;
                while (col + maxWidth < columns &&
                       !used[static_cast<std::size_t>(row)][static_cast<std::size_t>(col + maxWidth)])
                    ++maxWidth;
                // A narrower rectangle can win by being taller: a run 3 wide but 1 high has 3
                // cells, while its first column alone, free for 4 rows, has 4.
                for (std::int64_t width = maxWidth; width >= 1; --width) {
                    std::int64_t h = 0;
                    bool free = true;
                    // One used cell ends the height. The first row is known to be free across this
                    // width, so h ends at 1 or more.
                    while (free && row + h < rows) {
                        for (std::int64_t c = col; c < col + width; ++c)
                            if (used[static_cast<std::size_t>(row + h)][static_cast<std::size_t>(c)]) {
                                free = false;
                                break;
                            }
                        if (free)
                            ++h;
                    }
                    const GridRect candidate{col, row, width, h};
                    if (!best || candidate.cols * candidate.rows > best->cols * best->rows)
                        best = candidate;
                }
            }
        }
        if (!best)
            return taken;
        // Marked before the next search, which keeps the returned rectangles from overlapping.
        mark(*best);
        taken.push_back(*best);
    }
}

} // namespace qelvane::BentoPacker
