#include "Platform/Graphics/Path.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qelvane::gfx {

namespace {

struct Polyline {
    std::vector<Point> points;
};

// Each subpath as an open polyline; a closed subpath ends back at its start.
std::vector<Polyline> polylines(const Path& path) {
    const Rect box = path.controlPointBounds();
    const double size = box.isNull() ? 1 : std::max(box.width, box.height);
    const double step = std::max(size * 2e-3, 1e-9);  // flattening step along the curve
    std::vector<Polyline> out;
    Point cur{}, start{};
    const auto sample = [&](auto at, double lengthEstimate) {
        const int n = std::clamp(int(std::ceil(lengthEstimate / step)), 1, 2048);
        for (int i = 1; i <= n; ++i) out.back().points.push_back(at(double(i) / n));
    };
    for (const Path::Element& e : path.elements()) {
        if (e.verb == Path::Verb::move || out.empty()) {
            out.push_back({{e.verb == Path::Verb::move ? e.points[0] : cur}});
            start = out.back().points.front();
        }
        const auto& p = e.points;
        switch (e.verb) {
        case Path::Verb::move: break;
        case Path::Verb::line: out.back().points.push_back(p[0]); break;
        case Path::Verb::close:
            out.back().points.push_back(start);
            out.push_back({{start}});
            break;
        case Path::Verb::quad: {
            const Point a = cur;
            sample([&](double t) { const double u = 1 - t; return a * (u * u) + p[0] * (2 * u * t) + p[1] * (t * t); },
                   std::hypot(p[0].x - a.x, p[0].y - a.y) + std::hypot(p[1].x - p[0].x, p[1].y - p[0].y));
            break;
        }
        case Path::Verb::cubic: {
            const Point a = cur;
            sample([&](double t) {
                const double u = 1 - t;
                return a * (u * u * u) + p[0] * (3 * u * u * t) + p[1] * (3 * u * t * t) + p[2] * (t * t * t);
            }, std::hypot(p[0].x - a.x, p[0].y - a.y) + std::hypot(p[1].x - p[0].x, p[1].y - p[0].y) +
                   std::hypot(p[2].x - p[1].x, p[2].y - p[1].y));
            break;
        }
        }
        cur = e.verb == Path::Verb::close ? start : e.end();
    }
    std::erase_if(out, [](const Polyline& l) { return l.points.size() < 2; });
    return out;
}

// A straight distance: the points are a path's, far from where hypot's care for overflow would matter.
double segment(Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

double Path::length() const {
    if (m_mayOverlap) return outline().length();
    double total = 0;
    for (const Polyline& l : polylines(*this))
        for (std::size_t i = 1; i < l.points.size(); ++i) total += segment(l.points[i - 1], l.points[i]);
    return total;
}

namespace {

// A path's polylines with each segment's length, and their sum.
struct PathTrimMeasure {
    std::vector<Path::Element> elements;  // what it was measured from
    std::vector<Polyline> lines;
    std::vector<double> lengths;
    double total = 0;
};

void measureForTrim(const Path& path, PathTrimMeasure& m) {
    m.lines = polylines(path);
    m.lengths.clear();
    m.total = 0;
    for (const Polyline& l : m.lines)
        for (std::size_t i = 1; i < l.points.size(); ++i) m.total += m.lengths.emplace_back(segment(l.points[i - 1], l.points[i]));
}

constexpr std::size_t kPathTrimKeptSegments = 1 << 15;

}  // namespace

Path Path::trimmed(double from, double to) const {
    if (m_mayOverlap) return outline().trimmed(from, to);
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
    Path out;
    if (to <= from) return out;
    // The last path trimmed here stays measured: a ring's arc is the same circle trimmed to a new end on every
    // frame of its ease.
    thread_local PathTrimMeasure kept;
    PathTrimMeasure own;
    const PathTrimMeasure* m = &kept;
    if (kept.elements != m_elements) {
        measureForTrim(*this, own);
        if (own.lengths.size() <= kPathTrimKeptSegments) {
            kept = std::move(own);
            kept.elements = m_elements;
        } else {
            kept = {};
            m = &own;
        }
    }
    if (m->total <= 0) return out;
    const double start = from * m->total, end = to * m->total;
    double walked = 0;
    std::size_t k = 0;
    for (const Polyline& l : m->lines) {
        bool open = false;  // whether `out` has a subpath running in this polyline
        for (std::size_t i = 1; i < l.points.size(); ++i) {
            const Point a = l.points[i - 1], b = l.points[i];
            const double len = m->lengths[k++], s0 = walked, s1 = walked + len;
            walked = s1;
            if (s0 > end) return out;  // nothing further is kept
            if (s1 < start || len == 0) continue;
            const auto at = [&](double s) { return a + (b - a) * ((s - s0) / len); };
            if (!open) {
                out.moveTo(at(std::max(start, s0)));
                open = true;
            }
            out.lineTo(at(std::min(end, s1)));
        }
    }
    return out;
}

}  // namespace qelvane::gfx
