#include "UI/DesignSystem/Components/SparkGeometry.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

SparkScale SparkScale::of(std::span<const double> samples, std::optional<double> maxValue, double floor, bool autoRange)
{
    bool any = false;
    double hi = 0, lo = 0;
    for (double s : samples) {
        if (!std::isfinite(s))
            continue;
        hi = any ? std::max(hi, s) : s;
        lo = any ? std::min(lo, s) : s;
        any = true;
    }
    if (!maxValue) {
        double top = std::max(1.15 * hi, floor);
        if (!(top > 0.000001))
            top = 0.000001;
        return {0, top, std::nullopt};
    }
    const double m = *maxValue;
    if (!autoRange || !any)
        return {0, m, std::nullopt};

    double span = hi - lo;
    if (span < 0.1 * m)
        span = 0.1 * m;
    const double mid = (hi + lo) / 2;
    double b = mid - 0.62 * span;
    if (!(b >= 0))
        b = 0;
    const double t = b + 1.24 * span;
    SparkScale scale;
    if (t > m) {
        scale.top = m;
        scale.bottom = m - 1.24 * span;
        if (!(scale.bottom >= 0))
            scale.bottom = 0;
    } else {
        scale.top = t;
        scale.bottom = b;
    }
    if (scale.top - scale.bottom < 0.9 * m)
        scale.ghostTop = m;
    return scale;
}

std::vector<SparkPoint> SparkGeometry::points(std::span<const double> samples, const SparkScale& scale, gfx::Size size,
                                              double pad, double inset, bool mirrored)
{
    const std::size_t n = samples.size();
    const double range = scale.top - scale.bottom;
    if (n < 3 || !(range > 0))
        return {};
    const double w = size.width, h = size.height;
    const double step = (w - inset) / double(n - 2);
    std::vector<SparkPoint> points;
    points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double s = samples[i];
        if (!std::isfinite(s)) {
            points.emplace_back();
            continue;
        }
        double f = (s - scale.bottom) / range;
        if (f <= 0)
            f = 0;
        else if (f > 1)
            f = 1;
        const double y = mirrored ? (h - pad) * f : h - (h - pad) * f;
        points.emplace_back(gfx::Point{step * (double(i) - 1), y});
    }
    return points;
}

std::vector<std::vector<gfx::Point>> SparkGeometry::runs(std::span<const SparkPoint> points)
{
    std::vector<std::vector<gfx::Point>> runs;
    std::vector<gfx::Point> current;
    for (const SparkPoint& p : points) {
        if (p) {
            current.push_back(*p);
        } else if (!current.empty()) {
            runs.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty())
        runs.push_back(std::move(current));
    return runs;
}

gfx::Path SplinePath::catmullRom(std::span<const gfx::Point> p, double minY, double maxY)
{
    gfx::Path path;
    const std::size_t n = p.size();
    if (n == 0)
        return path;
    path.moveTo(p[0]);
    const double hi = maxY < minY ? minY : maxY;
    const auto clampY = [&](double y) { return y <= minY ? minY : (y > hi ? hi : y); };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const gfx::Point p0 = p[i == 0 ? 0 : i - 1];
        const gfx::Point p1 = p[i];
        const gfx::Point p2 = p[i + 1];
        const gfx::Point p3 = p[std::min(i + 2, n - 1)];
        const gfx::Point c1{p1.x + (p2.x - p0.x) / 6, clampY(p1.y + (p2.y - p0.y) / 6)};
        const gfx::Point c2{p2.x - (p3.x - p1.x) / 6, clampY(p2.y - (p3.y - p1.y) / 6)};
        path.cubicTo(c1, c2, p2);
    }
    return path;
}

SparkPaths SparkGeometry::paths(std::span<const SparkPoint> points, double height, double pad, bool mirrored)
{
    const double minY = mirrored ? 0 : pad;
    const double maxY = mirrored ? height - pad : height;
    const double baseline = mirrored ? 0 : height;
    SparkPaths paths;
    for (const std::vector<gfx::Point>& run : runs(points)) {
        gfx::Path curve = SplinePath::catmullRom(run, minY, maxY);
        if (paths.line.elements().empty()) {
            // The first run (most often the only one) is the paths' start: taken whole, not copied element by
            // element.
            paths.line = curve;
            paths.area = std::move(curve);
        } else {
            paths.line.addPath(curve);
            // Runs never overlap along x, so the closed shapes can simply follow each other.
            paths.area.addPath(curve);
        }
        paths.area.lineTo({run.back().x, baseline});
        paths.area.lineTo({run.front().x, baseline});
        paths.area.close();
    }
    return paths;
}

} // namespace qelvane
