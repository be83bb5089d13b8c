#include "Platform/Graphics/RoundStrokeRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelvane::gfx {

namespace {

// Beyond this distance from its edge a pixel's square lies wholly on one side (half its diagonal).
constexpr double kHalfDiagonal = 0.7072;

}  // namespace

RoundStrokeRaster::Area RoundStrokeRaster::reach(std::span<const std::vector<Point>> runs, double halfWidth) {
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const std::vector<Point>& run : runs) {
        if (run.size() < 2) continue;
        for (const Point& p : run) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    if (!(left <= right && top <= bottom) || !(halfWidth > 0)) return {};
    const double grow = halfWidth + 1;
    const double x0 = std::floor(left - grow), y0 = std::floor(top - grow);
    const double x1 = std::ceil(right + grow), y1 = std::ceil(bottom + grow);
    constexpr double limit = 1 << 28;  // far past any canvas; keeps the ints sound
    if (!(std::abs(x0) < limit && std::abs(y0) < limit && std::abs(x1) < limit && std::abs(y1) < limit)) return {};
    return {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

double RoundStrokeRaster::edgeCoverage(double s, double nx, double ny) {
    const double a = std::max(std::abs(nx), std::abs(ny)), b = std::min(std::abs(nx), std::abs(ny));
    const double half = (a + b) / 2;
    if (s >= half) return 1;
    if (s <= -half) return 0;
    // An edge along a pixel row or column: the covered part grows linearly.
    if (b < 1e-3) return std::clamp(0.5 + s / a, 0.0, 1.0);
    // Otherwise a triangle at the square's first corner, a trapezoid across, and the mirrored triangle.
    const double t = s + half;
    if (t <= b) return t * t / (2 * a * b);
    if (t <= a) return (t - b / 2) / a;
    const double u = a + b - t;
    return 1 - u * u / (2 * a * b);
}

std::vector<float> RoundStrokeRaster::coverage(std::span<const std::vector<Point>> runs, double halfWidth, Area area) {
    std::vector<float> out;
    if (area.isEmpty() || !(halfWidth > 0)) return out;
    const int w = area.width, h = area.height;
    const std::size_t count = std::size_t(w) * std::size_t(h);
    out.assign(count, 0.0f);
    // For each pixel, the squared distance to the nearest point of the line and the vector from that point
    // to the pixel's centre.
    std::vector<float> d2(count, std::numeric_limits<float>::infinity()), vx(count), vy(count);
    const float grow = float(halfWidth + kHalfDiagonal);
    // A long piece is walked in short steps, so that the pixels visited stay near the line.
    const double step = std::max(2.0 * grow, 4.0);
    for (const std::vector<Point>& run : runs) {
        if (run.size() < 2) continue;
        for (std::size_t i = 0; i + 1 < run.size(); ++i) {
            const double ax = run[i].x - area.x, ay = run[i].y - area.y;
            const double bx = run[i + 1].x - area.x, by = run[i + 1].y - area.y;
            const double length = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
            const int pieces = std::max(1, int(std::ceil(length / step)));
            // A pixel centre on the line takes the line's normal, scaled down: its direction is what counts.
            const float nx = length > 0 ? float(-(by - ay) / length) * 1e-6f : 0.0f;
            const float ny = length > 0 ? float((bx - ax) / length) * 1e-6f : 1e-6f;
            for (int k = 0; k < pieces; ++k) {
                const float px = float(ax + (bx - ax) * k / pieces), py = float(ay + (by - ay) * k / pieces);
                const float qx = float(ax + (bx - ax) * (k + 1) / pieces), qy = float(ay + (by - ay) * (k + 1) / pieces);
                const float dx = qx - px, dy = qy - py;
                const float len2 = dx * dx + dy * dy;
                const float inv = len2 > 0 ? 1.0f / len2 : 0.0f;
                const int x0 = std::max(0, int(std::floor(std::min(px, qx) - grow)));
                const int x1 = std::min(w - 1, int(std::ceil(std::max(px, qx) + grow)));
                const int y0 = std::max(0, int(std::floor(std::min(py, qy) - grow)));
                const int y1 = std::min(h - 1, int(std::ceil(std::max(py, qy) + grow)));
                for (int y = y0; y <= y1; ++y) {
                    const float cy = float(y) + 0.5f - py;
                    const std::size_t row = std::size_t(y) * std::size_t(w);
                    float* const rowD2 = d2.data() + row;
                    float* const rowVx = vx.data() + row;
                    float* const rowVy = vy.data() + row;
                    for (int x = x0; x <= x1; ++x) {
                        const float cx = float(x) + 0.5f - px;
                        float t = (cx * dx + cy * dy) * inv;
                        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
                        const float ex = cx - t * dx, ey = cy - t * dy;
                        const float e2 = ex * ex + ey * ey;
                        const bool nearer = e2 < rowD2[x];
                        const bool onLine = e2 < 1e-12f;
                        rowVx[x] = nearer ? (onLine ? nx : ex) : rowVx[x];
                        rowVy[x] = nearer ? (onLine ? ny : ey) : rowVy[x];
                        rowD2[x] = nearer ? e2 : rowD2[x];
                    }
                }
            }
        }
    }
    const float inner = float(halfWidth - kHalfDiagonal), outer = float(halfWidth + kHalfDiagonal);
    const float inner2 = inner > 0 ? inner * inner : -1.0f, outer2 = outer * outer;
    // Both edges of a line thinner than a pixel can cross one square.
    const bool thin = halfWidth < kHalfDiagonal;
    for (std::size_t at = 0; at < count; ++at) {
        const float e2 = d2[at];
        if (!(e2 < outer2)) continue;
        if (e2 <= inner2) {
            out[at] = 1;
            continue;
        }
        const double d = std::sqrt(double(e2));
        const double len = std::sqrt(double(vx[at]) * vx[at] + double(vy[at]) * vy[at]);
        const double nx = len > 0 ? vx[at] / len : 0, ny = len > 0 ? vy[at] / len : 1;
        double c = edgeCoverage(halfWidth - d, nx, ny);
        if (thin) c -= edgeCoverage(-halfWidth - d, nx, ny);
        out[at] = float(std::clamp(c, 0.0, 1.0));
    }
    return out;
}

}  // namespace qelvane::gfx
