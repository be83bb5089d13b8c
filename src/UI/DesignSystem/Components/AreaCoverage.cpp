#include "UI/DesignSystem/Components/AreaCoverage.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qelvane {

AreaCoverage::AreaCoverage(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_stride(m_width + 2),
      m_cells(new float[std::size_t(m_stride) * std::size_t(m_height)]())
{
}

void AreaCoverage::addEdge(gfx::Point p0, gfx::Point p1)
{
    if (!(p0.y != p1.y) || !std::isfinite(p0.x) || !std::isfinite(p0.y) || !std::isfinite(p1.x) || !std::isfinite(p1.y))
        return;
    // Downward edges add, upward ones take away: inside an outline the sums along a row come to ±1.
    double dir = 1;
    if (p0.y > p1.y) {
        std::swap(p0, p1);
        dir = -1;
    }
    const double dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    double top = p0.y;
    double x = p0.x;
    if (top < 0) {
        x -= top * dxdy;
        top = 0;
    }
    const double bottom = std::min(p1.y, double(m_height));
    const double right = double(m_width);
    for (int y = int(std::floor(top)); y < m_height && double(y) < bottom; ++y) {
        const double dy = std::min(double(y + 1), bottom) - std::max(double(y), top);
        const double xNext = x + dxdy * dy;
        const double d = dy * dir;
        const double x0 = std::clamp(std::min(x, xNext), 0.0, right);
        const double x1 = std::clamp(std::max(x, xNext), 0.0, right);
        x = xNext;
        float* cells = m_cells.get() + std::size_t(y) * std::size_t(m_stride);
        const double x0floor = std::floor(x0);
        const int x0i = int(x0floor);
        const double x1ceil = std::ceil(x1);
        const int x1i = int(x1ceil);
        if (x1i <= x0i + 1) {
            // Within one column: the part of it left of the edge's middle is outside.
            const double middle = 0.5 * (x0 + x1) - x0floor;
            cells[x0i] += float(d - d * middle);
            cells[x0i + 1] += float(d * middle);
            continue;
        }
        // Across columns: the swept trapezoid's area is shared out column by column.
        const double s = 1 / (x1 - x0);
        const double x0f = x0 - x0floor;
        const double first = 0.5 * s * (1 - x0f) * (1 - x0f);
        const double x1f = x1 - x1ceil + 1;
        const double last = 0.5 * s * x1f * x1f;
        cells[x0i] += float(d * first);
        if (x1i == x0i + 2) {
            cells[x0i + 1] += float(d * (1 - first - last));
        } else {
            const double second = s * (1.5 - x0f);
            cells[x0i + 1] += float(d * (second - first));
            for (int xi = x0i + 2; xi < x1i - 1; ++xi)
                cells[xi] += float(d * s);
            const double beforeLast = second + double(x1i - x0i - 3) * s;
            cells[x1i - 1] += float(d * (1 - beforeLast - last));
        }
        cells[x1i] += float(d * last);
    }
}

void AreaCoverage::addPolygon(std::span<const gfx::Point> points)
{
    if (points.size() < 2)
        return;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        addEdge(points[i], points[i + 1]);
    addEdge(points.back(), points.front());
}

void AreaCoverage::resolve()
{
    for (int y = 0; y < m_height; ++y) {
        float* cells = m_cells.get() + std::size_t(y) * std::size_t(m_stride);
        float sum = 0;
        for (int x = 0; x < m_width; ++x) {
            sum += cells[x];
            cells[x] = std::min(std::abs(sum), 1.0f);
        }
    }
}

std::span<const float> AreaCoverage::row(int y) const
{
    if (y < 0 || y >= m_height)
        return {};
    return {m_cells.get() + std::size_t(y) * std::size_t(m_stride), std::size_t(m_width)};
}

} // namespace qelvane
