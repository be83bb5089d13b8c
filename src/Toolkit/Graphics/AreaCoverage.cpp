#include "Toolkit/Graphics/AreaCoverage.h"

#include "Toolkit/Graphics/ImageRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qelvane::gfx {

struct AreaCoverage::Scratch {
    std::unique_ptr<float[]> cells;
    std::size_t cellCount = 0;
    std::unique_ptr<std::uint8_t[]> swept;
    std::size_t sweptCount = 0;
};

std::vector<std::unique_ptr<AreaCoverage::Scratch>>& AreaCoverage::spareScratches()
{
    thread_local std::vector<std::unique_ptr<Scratch>> spare;
    return spare;
}

namespace {
// Scratch larger than this (a detail chart's) goes back to the heap rather than stay with the thread.
constexpr std::size_t kAreaCoverageKeptCells = std::size_t(1) << 20;
constexpr std::size_t kAreaCoverageSpares = 4;
} // namespace

AreaCoverage::AreaCoverage(int width, int height) : AreaCoverage(width, height, 0) {}

AreaCoverage::AreaCoverage(int width, int height, int firstRow)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_firstRow(std::max(firstRow, 0)),
      m_stride(m_width + 2), m_runs((m_stride + kRun - 1) / kRun)
{
    const std::size_t cells = std::size_t(m_stride) * std::size_t(m_height);
    const std::size_t runs = std::size_t(m_runs) * std::size_t(m_height);
    auto& spare = spareScratches();
    if (!spare.empty()) {
        m_scratch = std::move(spare.back());
        spare.pop_back();
    } else {
        m_scratch = std::make_unique<Scratch>();
    }
    if (m_scratch->cellCount < cells) {
        m_scratch->cells.reset(new float[cells]());
        m_scratch->cellCount = cells;
    }
    if (m_scratch->sweptCount < runs) {
        m_scratch->swept.reset(new std::uint8_t[runs]());
        m_scratch->sweptCount = runs;
    }
    m_cells = m_scratch->cells.get();
    m_swept = m_scratch->swept.get();
}

AreaCoverage::~AreaCoverage()
{
    // Back to zeroes: every cell after `resolve`, else the runs an edge swept (no edge writes outside them).
    const std::size_t runs = std::size_t(m_runs) * std::size_t(m_height);
    if (m_resolved) {
        std::memset(m_cells, 0, sizeof(float) * std::size_t(m_stride) * std::size_t(m_height));
    } else {
        for (int y = 0; y < m_height; ++y) {
            const std::uint8_t* swept = m_swept + std::size_t(y) * std::size_t(m_runs);
            float* cells = m_cells + std::size_t(y) * std::size_t(m_stride);
            for (int r = 0; r < m_runs; ++r)
                if (swept[r])
                    std::fill(cells + r * kRun, cells + std::min(m_stride, (r + 1) * kRun), 0.0f);
        }
    }
    std::memset(m_swept, 0, runs);
    auto& spare = spareScratches();
    if (m_scratch->cellCount <= kAreaCoverageKeptCells && spare.size() < kAreaCoverageSpares)
        spare.push_back(std::move(m_scratch));
}

void AreaCoverage::addEdge(Point p0, Point p1)
{
    if (!(p0.y != p1.y) || !std::isfinite(p0.x) || !std::isfinite(p0.y) || !std::isfinite(p1.x) || !std::isfinite(p1.y))
        return;
    // An edge across the grid's left or right side is cut where it crosses: the part beyond it moves onto
    // the side whole, not row by row (a row's piece that straddles the side would cover the wrong share).
    for (const double side : {0.0, double(m_width)}) {
        if ((p0.x < side && p1.x > side) || (p0.x > side && p1.x < side)) {
            const Point m{side, p0.y + (side - p0.x) / (p1.x - p0.x) * (p1.y - p0.y)};
            addEdge(p0, m);
            addEdge(m, p1);
            return;
        }
    }
    // Right of the grid an edge covers none of its pixels, nor one that ends above the band.
    if (p0.x >= double(m_width) && p1.x >= double(m_width))
        return;
    if (std::max(p0.y, p1.y) <= double(m_firstRow))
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
    const int end = m_firstRow + m_height;
    const double bottom = std::min(p1.y, double(end));
    const double right = double(m_width);
    for (int y = int(std::floor(top)); y < end && double(y) < bottom; ++y) {
        const double dy = std::min(double(y + 1), bottom) - std::max(double(y), top);
        const double xNext = x + dxdy * dy;
        // Rows above a band are stepped through as the whole grid would be, so that its rows get the same x.
        if (y < m_firstRow) {
            x = xNext;
            continue;
        }
        const double d = dy * dir;
        const double x0 = std::clamp(std::min(x, xNext), 0.0, right);
        const double x1 = std::clamp(std::max(x, xNext), 0.0, right);
        x = xNext;
        const std::size_t local = std::size_t(y - m_firstRow);
        float* cells = m_cells + local * std::size_t(m_stride);
        // Both lie within 0...width: a truncation is their floor.
        const int x0i = int(x0);
        const double x0floor = double(x0i);
        const int x1i = int(x1) + (double(int(x1)) < x1 ? 1 : 0);
        const double x1ceil = double(x1i);
        std::uint8_t* swept = m_swept + local * std::size_t(m_runs);
        // Mostly one run or two: marked without a call to memset.
        const int r0 = x0i / kRun, r1 = (x1i + 1) / kRun;
        swept[r0] = 1;
        swept[r1] = 1;
        for (int r = r0 + 1; r < r1; ++r)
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

void AreaCoverage::addPolygon(std::span<const Point> points)
{
    if (points.size() < 2)
        return;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        addEdge(points[i], points[i + 1]);
    addEdge(points.back(), points.front());
}

void AreaCoverage::resolve()
{
    m_resolved = true;
    for (int y = 0; y < m_height; ++y) {
        float* cells = m_cells + std::size_t(y) * std::size_t(m_stride);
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
    return {m_cells + std::size_t(y) * std::size_t(m_stride), std::size_t(m_width)};
}

namespace {

std::array<double, 4> areaCoveragePremultiplied(const Color& c)
{
    const double a = std::clamp(c.a, 0.0, 1.0);
    return {std::round(std::clamp(c.r, 0.0, 1.0) * a * 255), std::round(std::clamp(c.g, 0.0, 1.0) * a * 255),
            std::round(std::clamp(c.b, 0.0, 1.0) * a * 255), std::round(a * 255)};
}

} // namespace

AreaCoverage::GradientColours::GradientColours(const Gradient& gradient)
{
    m_locations.reserve(gradient.stops.size());
    m_colours.reserve(gradient.stops.size());
    for (const GradientStop& stop : gradient.stops) {
        m_locations.push_back(stop.location);
        m_colours.push_back(areaCoveragePremultiplied(stop.color));
    }
}

std::array<float, 4> AreaCoverage::GradientColours::at(double t) const
{
    const auto out = [](const std::array<double, 4>& c) {
        return std::array<float, 4>{float(c[0]), float(c[1]), float(c[2]), float(c[3])};
    };
    if (m_locations.empty())
        return {0, 0, 0, 0};
    if (t <= m_locations.front())
        return out(m_colours.front());
    for (std::size_t i = 1; i < m_locations.size(); ++i) {
        if (t > m_locations[i])
            continue;
        const double span = m_locations[i] - m_locations[i - 1];
        const double f = span > 0 ? (t - m_locations[i - 1]) / span : 1;
        const std::array<double, 4>& from = m_colours[i - 1];
        const std::array<double, 4>& to = m_colours[i];
        return out({from[0] + (to[0] - from[0]) * f, from[1] + (to[1] - from[1]) * f, from[2] + (to[2] - from[2]) * f,
                    from[3] + (to[3] - from[3]) * f});
    }
    return out(m_colours.back());
}

namespace {

// Each edge of `path`'s subpaths, mapped and closed, its curves cut into straight pieces, to `addEdge(from, to)`.
template<class EdgeSink>
void forEachPathEdge(const Path& path, double scale, Point offset, double tolerance, EdgeSink&& addEdge)
{
    const auto map = [&](Point p) { return Point{p.x * scale + offset.x, p.y * scale + offset.y}; };
    const double tol = std::max(tolerance, 1e-6);
    // Pieces of a curve, evenly spaced in t: a piece strays from its curve by at most h²/8 times the curve's
    // largest second derivative, h being its share of t.
    const auto pieces = [&](double secondDerivative) {
        const double n = std::ceil(std::sqrt(secondDerivative / (8 * tol)));
        return n >= 256 ? 256 : (n >= 1 ? int(n) : 1);
    };
    const auto length = [](Point v) { return std::sqrt(v.x * v.x + v.y * v.y); };
    Point start{}, current{};
    bool open = false;
    for (const Path::Element& e : path.elements()) {
        // A line or curve with no move of its own starts a subpath where the pen stands.
        if (!open && e.verb != Path::Verb::move && e.verb != Path::Verb::close) {
            start = current;
            open = true;
        }
        switch (e.verb) {
        case Path::Verb::move:
            if (open)
                addEdge(current, start);
            start = current = map(e.points[0]);
            open = true;
            break;
        case Path::Verb::line: {
            const Point p = map(e.points[0]);
            addEdge(current, p);
            current = p;
            break;
        }
        case Path::Verb::quad: {
            const Point p0 = current, c = map(e.points[0]), p1 = map(e.points[1]);
            const int n = pieces(2 * length({p0.x - 2 * c.x + p1.x, p0.y - 2 * c.y + p1.y}));
            for (int i = 1; i <= n; ++i) {
                const double t = double(i) / n, u = 1 - t;
                const Point p = i == n ? p1
                                       : Point{u * u * p0.x + 2 * u * t * c.x + t * t * p1.x,
                                               u * u * p0.y + 2 * u * t * c.y + t * t * p1.y};
                addEdge(current, p);
                current = p;
            }
            break;
        }
        case Path::Verb::cubic: {
            const Point p0 = current, c1 = map(e.points[0]), c2 = map(e.points[1]), p1 = map(e.points[2]);
            const double bend = std::max(length({p0.x - 2 * c1.x + c2.x, p0.y - 2 * c1.y + c2.y}),
                                         length({c1.x - 2 * c2.x + p1.x, c1.y - 2 * c2.y + p1.y}));
            const int n = pieces(6 * bend);
            for (int i = 1; i <= n; ++i) {
                const double t = double(i) / n, u = 1 - t;
                const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                const Point p = i == n
                    ? p1
                    : Point{a * p0.x + b * c1.x + c * c2.x + d * p1.x, a * p0.y + b * c1.y + c * c2.y + d * p1.y};
                addEdge(current, p);
                current = p;
            }
            break;
        }
        case Path::Verb::close:
            if (open)
                addEdge(current, start);
            current = start;
            open = false;
            break;
        }
    }
    if (open)
        addEdge(current, start);
}

} // namespace

void AreaCoverage::addPath(const Path& path, double scale, Point offset, double tolerance)
{
    forEachPathEdge(path, scale, offset, tolerance, [this](Point from, Point to) { addEdge(from, to); });
}

void AreaCoverage::pathEdges(const Path& path, double scale, Point offset, double tolerance, std::vector<Edge>& edges)
{
    forEachPathEdge(path, scale, offset, tolerance, [&edges](Point from, Point to) { edges.push_back({from, to}); });
}

std::optional<Image> AreaCoverage::shade(std::span<const std::vector<Point>> polygons, int width, int height,
                                         double scale, const std::function<std::array<float, 4>(int row)>& rowColour)
{
    if (width < 1 || height < 1)
        return std::nullopt;
    AreaCoverage coverage{width, height};
    for (const std::vector<Point>& polygon : polygons)
        coverage.addPolygon(polygon);
    return coverage.image(scale, rowColour);
}

std::optional<Image> AreaCoverage::shade(const Path& path, Point offset, double tolerance, int width, int height,
                                         double scale, const std::function<std::array<float, 4>(int row)>& rowColour)
{
    if (width < 1 || height < 1)
        return std::nullopt;
    for (const Path::Element& e : path.elements())
        for (const Point& p : e.points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return std::nullopt;
    AreaCoverage coverage{width, height};
    coverage.addPath(path, scale, offset, tolerance);
    return coverage.image(scale, rowColour);
}

std::optional<Image> AreaCoverage::image(double scale,
                                         const std::function<std::array<float, 4>(int row)>& rowColour) const
{
    // Whole pixels (most of them, inside the outline) are one word each, written straight into the bitmap.
    // Coverage is summed along each row as its pixels are written, and every pixel is written.
    const auto pack = [](float r, float g, float b, float a) {
        return std::uint32_t(std::uint8_t(a + 0.5f)) << 24 | std::uint32_t(std::uint8_t(r + 0.5f)) << 16 |
            std::uint32_t(std::uint8_t(g + 0.5f)) << 8 | std::uint32_t(std::uint8_t(b + 0.5f));
    };
    return imageFromPremultipliedARGBRows(m_width, m_height, scale, [&](int y, std::span<std::uint32_t> row) {
        const std::array<float, 4> shade = rowColour(y);
        const std::uint32_t wholeWord = pack(shade[0], shade[1], shade[2], shade[3]);
        const std::span<const float> sweeps = this->sweeps(y);
        std::uint32_t* out = row.data();
#if defined(__SSE2__)
        // An edge pixel's four products rounded at once: the same single-precision sums as one at a time.
        const __m128 shadeBGRA = _mm_setr_ps(shade[2], shade[1], shade[0], shade[3]);
        const __m128 half = _mm_set1_ps(0.5f);
        const auto scaled = [&](float c) {
            __m128i v = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(shadeBGRA, _mm_set1_ps(c)), half));
            v = _mm_packs_epi32(v, v);
            return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
        };
#else
        const auto scaled = [&](float c) { return pack(shade[0] * c, shade[1] * c, shade[2] * c, shade[3] * c); };
#endif
        const auto word = [&](float c) {
            if (c >= 1)
                return wholeWord;
            if (!(c > 0))
                return std::uint32_t(0);
            return scaled(c);
        };
        float sum = 0;
        for (int x0 = 0; x0 < m_width; x0 += kRun) {
            const int x1 = std::min(m_width, x0 + kRun);
            // A run no edge reached holds the coverage it starts with: filled with one word.
            if (!swept(x0 / kRun, y)) {
                std::fill(out + x0, out + x1, word(std::min(std::abs(sum), 1.0f)));
                continue;
            }
            // Most of a run's pixels lie between edges, where the coverage goes on as it was.
            std::uint32_t w = word(std::min(std::abs(sum), 1.0f));
            for (int x = x0; x < x1; ++x) {
                if (const float s = sweeps[std::size_t(x)]; s != 0) {
                    sum += s;
                    w = word(std::min(std::abs(sum), 1.0f));
                }
                out[x] = w;
            }
        }
    });
}

} // namespace qelvane::gfx
