#include "UI/DesignSystem/Components/AreaCoverage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <utility>

namespace qelvane {

AreaCoverage::AreaCoverage(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_stride(m_width + 2),
      m_runs((m_stride + kRun - 1) / kRun), m_cells(new float[std::size_t(m_stride) * std::size_t(m_height)]()),
      m_swept(new std::uint8_t[std::size_t(m_runs) * std::size_t(m_height)]())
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
        std::uint8_t* swept = m_swept.get() + std::size_t(y) * std::size_t(m_runs);
        for (int r = x0i / kRun; r <= (x1i + 1) / kRun; ++r)
            swept[r] = 1;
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

std::array<float, 4> AreaCoverage::gradientColour(const gfx::Gradient& gradient, double t)
{
    const auto premultiplied = [](const gfx::Color& c) {
        const double a = std::clamp(c.a, 0.0, 1.0);
        return std::array<double, 4>{std::round(std::clamp(c.r, 0.0, 1.0) * a * 255),
                                     std::round(std::clamp(c.g, 0.0, 1.0) * a * 255),
                                     std::round(std::clamp(c.b, 0.0, 1.0) * a * 255), std::round(a * 255)};
    };
    const auto out = [](const std::array<double, 4>& c) {
        return std::array<float, 4>{float(c[0]), float(c[1]), float(c[2]), float(c[3])};
    };
    const std::vector<gfx::GradientStop>& stops = gradient.stops;
    if (stops.empty())
        return {0, 0, 0, 0};
    if (t <= stops.front().location)
        return out(premultiplied(stops.front().color));
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t > stops[i].location)
            continue;
        const double span = stops[i].location - stops[i - 1].location;
        const double f = span > 0 ? (t - stops[i - 1].location) / span : 1;
        const std::array<double, 4> from = premultiplied(stops[i - 1].color), to = premultiplied(stops[i].color);
        return out({from[0] + (to[0] - from[0]) * f, from[1] + (to[1] - from[1]) * f, from[2] + (to[2] - from[2]) * f,
                    from[3] + (to[3] - from[3]) * f});
    }
    return out(premultiplied(stops.back().color));
}

std::optional<gfx::Image> AreaCoverage::shade(std::span<const std::vector<gfx::Point>> polygons, int width, int height,
                                              double scale, const std::function<std::array<float, 4>(int row)>& rowColour)
{
    if (width < 1 || height < 1)
        return std::nullopt;
    AreaCoverage coverage{width, height};
    for (const std::vector<gfx::Point>& polygon : polygons)
        coverage.addPolygon(polygon);
    // Whole pixels (most of them, inside the outline) are one word each; the bytes keep their RGBA order.
    // Coverage is summed along each row as its pixels are written, and every pixel is written.
    const std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[std::size_t(width) * std::size_t(height)]);
    for (int y = 0; y < height; ++y) {
        const std::array<float, 4> shade = rowColour(y);
        std::array<std::uint8_t, 4> whole{};
        for (std::size_t k = 0; k < 4; ++k)
            whole[k] = std::uint8_t(shade[k] + 0.5f);
        std::uint32_t wholeWord = 0;
        std::memcpy(&wholeWord, whole.data(), 4);
        const std::span<const float> sweeps = coverage.sweeps(y);
        std::uint32_t* out = pixels.get() + std::size_t(y) * std::size_t(width);
        const auto word = [&](float c) {
            if (c >= 1)
                return wholeWord;
            if (!(c > 0))
                return std::uint32_t(0);
            std::array<std::uint8_t, 4> part{};
            for (std::size_t k = 0; k < 4; ++k)
                part[k] = std::uint8_t(shade[k] * c + 0.5f);
            std::uint32_t w = 0;
            std::memcpy(&w, part.data(), 4);
            return w;
        };
        float sum = 0;
        for (int x0 = 0; x0 < width; x0 += kRun) {
            const int x1 = std::min(width, x0 + kRun);
            // A run no edge reached holds the coverage it starts with: filled with one word.
            if (!coverage.swept(x0 / kRun, y)) {
                std::fill(out + x0, out + x1, word(std::min(std::abs(sum), 1.0f)));
                continue;
            }
            for (int x = x0; x < x1; ++x) {
                sum += sweeps[std::size_t(x)];
                out[x] = word(std::min(std::abs(sum), 1.0f));
            }
        }
    }
    return gfx::Image::fromPremultipliedRGBA(
        width, height,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(pixels.get()),
                                      std::size_t(width) * std::size_t(height) * 4),
        scale);
}

} // namespace qelvane
