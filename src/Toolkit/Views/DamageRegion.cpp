#include "Toolkit/Views/DamageRegion.h"

#include <utility>

namespace qelvane::views {

namespace {
double areaOf(const Rect& r) { return r.isEmpty() ? 0 : r.width * r.height; }

bool holdsRect(const Rect& d, const Rect& r)
{
    return d.minX() <= r.minX() && d.minY() <= r.minY() && d.maxX() >= r.maxX() && d.maxY() >= r.maxY();
}
} // namespace

void DamageRegion::add(Rect r)
{
    if (r.isEmpty())
        return;
    // Most of a damaged subtree lies within its top's rectangle: nothing to add.
    if (holds(r))
        return;
    // Swallow every rectangle it touches (the union may touch more), then keep the count bounded by
    // joining the pair that grows least.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = m_rects.begin(); it != m_rects.end(); ++it)
            if (views::intersects(it->insetBy(-kMergeGap, -kMergeGap), r)) {
                r = r.united(*it);
                m_rects.erase(it);
                merged = true;
                break;
            }
    }
    m_rects.push_back(r);
    while (m_rects.size() > kMaxRects) {
        std::size_t bi = 0, bj = 1;
        double best = kInfinity;
        for (std::size_t i = 0; i < m_rects.size(); ++i)
            for (std::size_t j = i + 1; j < m_rects.size(); ++j) {
                const double growth = areaOf(m_rects[i].united(m_rects[j])) - areaOf(m_rects[i]) - areaOf(m_rects[j]);
                if (growth < best)
                    best = growth, bi = i, bj = j;
            }
        const Rect joined = m_rects[bi].united(m_rects[bj]);
        m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(bj));
        m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(bi));
        // What lies between the two changed nothing that kept pictures show.
        add(joined);
    }
}

void DamageRegion::unite(const DamageRegion& other)
{
    if (&other == this)
        return;
    for (const Rect& r : other.m_rects)
        add(r);
}

DamageRegion DamageRegion::united(const DamageRegion& other) const
{
    DamageRegion out = *this;
    out.unite(other);
    return out;
}

bool DamageRegion::intersects(const Rect& r) const
{
    for (const Rect& d : m_rects)
        if (views::intersects(d, r))
            return true;
    return false;
}

bool DamageRegion::holds(const Rect& r) const
{
    for (const Rect& d : m_rects)
        if (holdsRect(d, r))
            return true;
    return false;
}

Rect DamageRegion::bounds() const
{
    Rect b = Rect::null();
    for (const Rect& d : m_rects)
        b = b.united(d);
    return b;
}

DamageRegion DamageRegion::translated(double dx, double dy) const
{
    DamageRegion out = *this;
    for (Rect& d : out.m_rects)
        d = d.offsetBy(dx, dy);
    return out;
}

std::vector<Rect> DamageRegion::take() { return std::exchange(m_rects, {}); }

} // namespace qelvane::views
