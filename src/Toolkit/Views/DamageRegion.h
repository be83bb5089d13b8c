#pragma once

#include "Toolkit/Views/Geometry.h"

#include <cstddef>
#include <span>
#include <vector>

namespace qelvane::views {

// The window area a repaint must cover, as a few rectangles apart from each other: two small changes at
// opposite corners repaint two small areas, not all that lies between. A rectangle added swallows those it
// touches (or comes within kMergeGap of); past kMaxRects the pair whose union grows least is joined.
class DamageRegion {
public:
    // A dozen rectangles: a panel of cards changes in a few places on each, and the walks of the tree the
    // rectangles cost are far less than repainting what lies between them.
    static constexpr std::size_t kMaxRects = 12;
    // Rectangles closer than this are repainted as one: each rectangle costs a walk of the tree.
    static constexpr double kMergeGap = 2;

    DamageRegion() = default;

    // Empty and null rectangles add nothing.
    void add(Rect r);
    // Every rectangle of `other` added to this one.
    void unite(const DamageRegion& other);
    DamageRegion united(const DamageRegion& other) const;
    // Whether some rectangle of the region overlaps `r` (touching edges do not).
    bool intersects(const Rect& r) const;
    // Whether one rectangle of the region holds all of `r`.
    bool holds(const Rect& r) const;
    // The smallest rectangle around the region (null when empty).
    Rect bounds() const;
    bool empty() const { return m_rects.empty(); }
    void clear() { m_rects.clear(); }
    DamageRegion translated(double dx, double dy) const;

    std::span<const Rect> rects() const { return m_rects; }
    // The rectangles, leaving the region empty.
    std::vector<Rect> take();

    bool operator==(const DamageRegion&) const = default;

private:
    std::vector<Rect> m_rects; // apart from each other, at most kMaxRects
};

} // namespace qelvane::views
