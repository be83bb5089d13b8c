#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace qelvane {

// A card's footprint in grid cells. JSON: {"cols":…,"rows":…}, both required integers.
struct GridSpan {
    std::int64_t cols = 1;
    std::int64_t rows = 1;
    bool operator==(const GridSpan&) const = default;
};

// A placed card's rectangle of cells; column 0 is the leftmost, row 0 the top row.
// JSON: {"col":…,"row":…,"cols":…,"rows":…}, all required integers.
struct GridRect {
    std::int64_t col = 0;
    std::int64_t row = 0;
    std::int64_t cols = 1;
    std::int64_t rows = 1;
    bool operator==(const GridRect&) const = default;
};

// Written key by key, so an ordered_json keeps the order above.
template<class Json>
void to_json(Json& json, const GridSpan& span)
{
    json = Json::object();
    json["cols"] = span.cols;
    json["rows"] = span.rows;
}

template<class Json>
void to_json(Json& json, const GridRect& rect)
{
    json = Json::object();
    json["col"] = rect.col;
    json["row"] = rect.row;
    json["cols"] = rect.cols;
    json["rows"] = rect.rows;
}

// Missing keys and values that are not integers throw nlohmann::json::exception; other keys are ignored.
void from_json(const nlohmann::json& json, GridSpan& span);
void from_json(const nlohmann::json& json, GridRect& rect);

// A point in the grid's own space, in points.
struct GridPoint {
    double x = 0;
    double y = 0;
    bool operator==(const GridPoint&) const = default;
};

// A rectangle in points in the grid's own space: origin at its top-left corner, y downward.
struct GridFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    GridPoint centre() const { return {midX(), midY()}; }
    bool operator==(const GridFrame&) const = default;
};

// The grid's geometry in points: cells of 52 × 20 with 8 between them.
namespace GridMetrics {
inline constexpr std::int64_t columns = 6;
inline constexpr double cellWidth = 52;
inline constexpr double cellHeight = 20;
inline constexpr double gap = 8;
inline constexpr double columnPitch = cellWidth + gap;
inline constexpr double rowPitch = cellHeight + gap;
inline constexpr double gridWidth = columns * cellWidth + (columns - 1) * gap;

// The size in points a span takes (the frame of a rectangle without its origin).
inline double width(std::int64_t cols) { return cols * cellWidth + (cols - 1) * gap; }
inline double height(std::int64_t rows) { return rows * cellHeight + (rows - 1) * gap; }
inline GridFrame frame(const GridRect& rect)
{
    return {rect.col * columnPitch, rect.row * rowPitch, width(rect.cols), height(rect.rows)};
}
} // namespace GridMetrics

} // namespace qelvane
