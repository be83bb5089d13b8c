#pragma once

#include "Platform/Graphics/Path.h"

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

// How far the polylines a round stroke is shaded from may stray from the curves they stand for, in device
// pixels.
inline constexpr double kStrokeFlatnessPx = 0.25;
// Each subpath as a polyline (a closed one ends where it began), curves cut into the fewest equal steps of
// their parameter that keep every piece within `tolerance` (path units) of the curve; repeated points dropped.
std::vector<std::vector<Point>> flattenedForStrokes(const Path& path, double tolerance);

}  // namespace qelvane::gfx::pathgeom
