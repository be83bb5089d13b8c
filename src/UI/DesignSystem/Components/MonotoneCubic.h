#pragma once

#include <span>
#include <vector>

namespace qelvane {

struct CurvePoint {
    double x = 0;
    double y = 0;
    bool operator==(const CurvePoint&) const = default;
};

// One piece of a curve: from the previous piece's end (or the first point) through two control points.
struct CubicPiece {
    CurvePoint control1;
    CurvePoint control2;
    CurvePoint end;
};

// A smooth curve through points in increasing x that never overshoots between two neighbours
// (Fritsch–Carlson tangents): each piece stays within the values of its two ends, and a flat step stays
// flat. One piece per pair of neighbours; none for fewer than two points.
std::vector<CubicPiece> monotoneCubic(std::span<const CurvePoint> points);

// The curve's height at `t` (0…1) along one piece starting at `start`.
double cubicY(const CurvePoint& start, const CubicPiece& piece, double t);

} // namespace qelvane
