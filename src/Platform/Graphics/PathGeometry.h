#pragma once

#include "Platform/Graphics/Path.h"

#include <span>
#include <vector>

// Plain geometry on paths, shared by Path and the canvases. Not part of the drawing API.
namespace qelvane::gfx::pathgeom {

// Tight bounds of the drawn curves (extrema of each segment, control points excluded).
Rect tightBounds(const Path& path);

// Winding number of the path around p (curves flattened finely).
int winding(const Path& path, Point p);

// Each subpath as a polygon, curves flattened with `tolerance` (maximum distance in path units).
// Open subpaths are returned as if closed, as a fill would treat them.
std::vector<std::vector<Point>> flatten(const Path& path, double tolerance);

// Distance from p to the segment a-b (to a when they coincide), and its square.
double distanceToSegment(Point p, Point a, Point b);
double squaredDistanceToSegment(Point p, Point a, Point b);

// The polyline without the vertices that lie within `tolerance` of the line through the ones kept
// (Douglas-Peucker). The first, middle and last points are always kept; fewer than five come back as they are.
std::vector<Point> simplified(const std::vector<Point>& poly, double tolerance);

// The outline of a line `width` wide along a polyline with round caps and round joins, to be filled
// (non-zero): bands around runs of gentle bends and a disc at each end and sharp bend. Qt's stroker joins
// every vertex of a sampled curve (and offsets every curve) at a cost of microseconds each; filling this
// costs a fraction of it. Discs lie within a tenth of a device pixel of their circles at `pixelsPerPoint`.
Path roundBand(std::span<const Point> polyline, double width, double pixelsPerPoint);

// The same for every subpath of a path (a closed one ends where it began), curves flattened to lie within
// `kBandTolerancePx` device pixels of the curve: the round-capped, round-joined stroke of a smooth line as
// one fill.
inline constexpr double kBandTolerancePx = 0.25;
Path roundBands(const Path& path, double width, double pixelsPerPoint);
// Each subpath as a polyline, curves cut into the fewest equal steps of their parameter that keep every
// piece within `tolerance` (path units) of the curve; repeated points dropped.
std::vector<std::vector<Point>> flattenedForBands(const Path& path, double tolerance);

}  // namespace qelvane::gfx::pathgeom
