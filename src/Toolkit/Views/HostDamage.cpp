#include "Toolkit/Views/HostDamage.h"

#include "Toolkit/Views/DrawCx.h"
#include "Toolkit/Views/DrawingCacheState.h"
#include "Toolkit/Views/Host.h"

#include <cmath>
#include <optional>
#include <utility>

namespace qelvane::views {

Rect HostDamage::rootFrame() const { return m_host.m_root ? m_host.m_root->frame() : Rect{}; }

void HostDamage::mounted(const Node& node)
{
    m_changed.emplace_back(node.id(), false);
    m_mounted.insert(node.id());
}

void HostDamage::updated(const Node& node, const ViewDesc& older, bool subtree)
{
    // Where it was drawn before, and (after layout) where it is drawn now.
    if (node.m_placedOnce) {
        const HostCompositor::OwnChangeScope own(m_host.m_compositor, node);
        const Rect w = node.windowFrame();
        if (subtree)
            damageSubtree(node, w);
        else
            damage(node, w);
        // Where the old description moved, scaled or turned it to.
        if (const Rect drawn = older.animatedBounds(node); drawn != rectOf({}, node.size())) {
            add(drawn.offsetBy(w.x, w.y).insetBy(-kEdgeSlack, -kEdgeSlack));
            invalidateDrawingCaches(node, [&] { return drawn.insetBy(-kEdgeSlack, -kEdgeSlack); });
        }
    }
    m_changed.emplace_back(node.id(), subtree);
}

void HostDamage::unmounting(const Node& node)
{
    const HostCompositor::OwnChangeScope own(m_host.m_compositor, node, true);
    damageSubtree(node, node.windowFrame());
}

Rect HostDamage::ringToDraw() const
{
    const Node* n = m_host.focusRingShown() ? m_host.find(m_host.focusedNode()) : nullptr;
    return n ? HostCompositor::focusRingRect(*n) : Rect::null();
}

void HostDamage::damageOwnParts(const Node& node, std::span<const Rect> parts, const ToWindow& w)
{
    const Rect root = rootFrame();
    const double out = node.desc().inkOverflow();
    const Rect reach = rectOf({}, node.size()).insetBy(-out, -out);
    for (const Rect& part : parts) {
        const Rect r = part.intersected(reach);
        if (r.isEmpty())
            continue;
        add(w.transformed ? w.map.then(gfx::AffineTransform::translation(root.x, root.y)).mapRect(r)
                                : r.offsetBy(w.plain.x + root.x, w.plain.y + root.y));
    }
}

void HostDamage::damage(const Node& node, const Rect& windowRect)
{
    invalidateDrawingCaches(node, [&] { return changeOf(node, windowRect); });
    damageNode(node, windowRect);
}

HostDamage::ToWindow HostDamage::toWindow(const Node& node) const
{
    ToWindow w;
    double px = 0, py = 0;
    for (const Node* n = &node; n->parent(); n = n->parent()) {
        // A translation after the map only moves it: the same sums `then` would make, without its products
        // (nodes lie some fifty deep, and a sample damages dozens of them).
        w.map.tx += n->frame().x, w.map.ty += n->frame().y;
        px += n->frame().x, py += n->frame().y;
        if (auto c = n->parent()->desc().childTransform(*n->parent())) {
            w.map = w.map.then(*c);
            w.transformed = true;
        }
    }
    w.plain = {px, py};
    return w;
}

void HostDamage::damageNode(const Node& node, const Rect& windowRect)
{
    if (m_damageAll)
        return; // the whole tree is taken as damage anyway: nothing to measure
    const ToWindow w = toWindow(node);
    const Rect root = rootFrame();
    damageMapped(node, windowRect, w, {windowRect.x - w.plain.x - root.x, windowRect.y - w.plain.y - root.y});
}

void HostDamage::damageMapped(const Node& node, const Rect& windowRect, const ToWindow& w, Point shift)
{
    const double out = node.desc().inkOverflow() + kEdgeSlack;
    // In the node's own space: its rectangle, and what it draws beyond it when it moves, scales or turns
    // its content (an offset, a jiggle).
    Rect r = rectOf({}, windowRect.size());
    if (const Rect drawn = node.desc().animatedBounds(node); drawn != rectOf({}, node.size()))
        r = r.united(drawn);
    r = r.insetBy(-out, -out);
    if (!w.transformed) {
        add(r.offsetBy(windowRect.x, windowRect.y));
        return;
    }
    // Into the window through the offsets, scales and turns of the views around it; `windowRect` may
    // stand elsewhere than the frames put the node now (where it was), which shifts it.
    const Rect root = rootFrame();
    add(w.map.then(gfx::AffineTransform::translation(root.x, root.y)).mapRect(r.offsetBy(shift.x, shift.y)));
}

void HostDamage::invalidateDrawingCaches(const Node& node, const std::function<Rect()>& change)
{
    // Only caches strictly above: a cache that moves or turns as a whole keeps its bitmap.
    if (m_drawingCaches == 0)
        return;
    // Most changes have no cache above that keeps a bitmap to patch (a card's body is cached beside its
    // readings, not above them): then the walk that bumps the generations is all, and the change is not mapped.
    bool placed = false;
    for (const Node* n = &node; n->parent(); n = n->parent()) {
        Node* p = n->parent();
        if (!p->m_cachesDrawing)
            continue;
        ++p->m_drawingGeneration;
        const auto& state = p->local<DrawingCacheState>();
        placed = placed || (state.image && !state.changedUnknown);
    }
    if (!placed)
        return;
    std::optional<Rect> own;
    gfx::AffineTransform map; // the node's space into that of the ancestor reached
    for (const Node* n = &node; n->parent(); n = n->parent()) {
        Node* p = n->parent();
        map = map.then(gfx::AffineTransform::translation(n->frame().x, n->frame().y));
        if (auto c = p->desc().childTransform(*p))
            map = map.then(*c);
        if (!p->m_cachesDrawing)
            continue;
        auto& state = p->local<DrawingCacheState>();
        // A cache that will draw its bitmap anew anyway needs no place: measuring a subtree's change
        // costs a walk of it, and a frame damages many subtrees.
        if (!state.image || state.changedUnknown)
            continue;
        if (!own)
            own = change();
        state.noteChange(own->isNull() ? Rect::null() : map.mapRect(*own));
    }
}

namespace {
// A node's rectangle with what it draws beyond it when it moves, scales or turns its content, as the
// window's damage counts it (in its own space).
Rect hostDrawnRect(const Node& node, Size size)
{
    Rect r = rectOf({}, size);
    if (const Rect drawn = node.desc().animatedBounds(node); drawn != rectOf({}, node.size()))
        r = r.united(drawn);
    const double out = node.desc().inkOverflow() + kEdgeSlack;
    return r.insetBy(-out, -out);
}

Rect hostSubtreeRect(const Node& node, Size size, const gfx::AffineTransform& map, Point shift)
{
    Rect r = map.mapRect(hostDrawnRect(node, size).offsetBy(shift.x, shift.y));
    const auto own = node.desc().childTransform(node);
    for (const auto& c : node.children()) {
        gfx::AffineTransform cm = gfx::AffineTransform::translation(c->frame().x, c->frame().y);
        if (own)
            cm = cm.then(*own);
        r = r.united(hostSubtreeRect(*c, c->frame().size(), cm.then(map), shift));
    }
    return r;
}
} // namespace

namespace {
// What a drawing cache's subtree draws, in the cache's space, while its bitmap is kept at this size with
// whatever changed below lying within it (a jiggling card whose gauge moves): all of it lies within, so damage
// needs no walk of the subtree. A slack around it for a stamp that stands up to half a pixel off the drawing.
std::optional<Rect> hostCachedInk(const Node& node)
{
    if (!node.hasLocal())
        return std::nullopt;
    const auto& state = node.local<DrawingCacheState>();
    if (!state.holdsDrawing(node.frame().size()))
        return std::nullopt;
    return state.ink.insetBy(-kEdgeSlack, -kEdgeSlack);
}
} // namespace

Rect HostDamage::changeOf(const Node& node, const Rect& windowRect) const
{
    const Rect now = node.windowFrame();
    return hostDrawnRect(node, windowRect.size()).offsetBy(windowRect.x - now.x, windowRect.y - now.y);
}

Rect HostDamage::subtreeChangeOf(const Node& node, const Rect& windowRect) const
{
    const Rect now = node.windowFrame();
    return hostSubtreeRect(node, windowRect.size(), {}, {windowRect.x - now.x, windowRect.y - now.y});
}

Rect HostDamage::subtreeReach(const Node& node) const { return hostSubtreeRect(node, node.frame().size(), {}, {0, 0}); }

void HostDamage::add(Rect r)
{
    if (!r.isEmpty())
        m_host.m_compositor.noteDamage(r, m_damageAll);
    if (r.isEmpty() || m_damageAll)
        return;
    // A composited view's own frame is repainted as its own area (see takeRegion), not merged into a
    // box with other changes around it, which would be walked.
    if (m_host.m_compositor.composingFrame())
        return;
    m_region.add(r);
}

void HostDamage::damageSubtree(const Node& node, const Rect& windowRect)
{
    invalidateDrawingCaches(node, [&] { return subtreeChangeOf(node, windowRect); });
    damageTree(node, windowRect);
}

void HostDamage::damageTree(const Node& node, const Rect& windowRect)
{
    if (m_damageAll)
        return;
    const ToWindow w = toWindow(node);
    const Rect root = rootFrame();
    damageTreeMapped(node, windowRect, w, {windowRect.x - w.plain.x - root.x, windowRect.y - w.plain.y - root.y});
}

void HostDamage::damageTreeMapped(const Node& node, const Rect& windowRect, const ToWindow& w, Point shift)
{
    damageMapped(node, windowRect, w, shift);
    // A still drawing cache answers for its subtree with what its bitmap holds (a sliding page's thousands
    // of views are not walked on every frame).
    if (node.m_cachesDrawing)
        if (const auto ink = hostCachedInk(node)) {
            if (!w.transformed) {
                add(ink->offsetBy(windowRect.x, windowRect.y));
            } else {
                const Rect root = rootFrame();
                add(w.map.then(gfx::AffineTransform::translation(root.x, root.y))
                              .mapRect(ink->offsetBy(shift.x, shift.y)));
            }
            return;
        }
    const auto own = node.desc().childTransform(node);
    for (const auto& c : node.children()) {
        ToWindow cw;
        cw.map = gfx::AffineTransform::translation(c->frame().x, c->frame().y);
        if (own)
            cw.map = cw.map.then(*own);
        cw.map = cw.map.then(w.map);
        cw.transformed = w.transformed || own.has_value();
        const Rect cr = c->frame().offsetBy(windowRect.x, windowRect.y);
        if (m_boundsPass && damageHolds(*c, cr, cw, shift))
            continue;
        damageTreeMapped(*c, cr, cw, shift);
    }
}

HostDamage::SubtreeBound HostDamage::subtreeBound(const Node& node)
{
    if (const auto it = m_subtreeBounds.find(&node); it != m_subtreeBounds.end())
        return it->second;
    SubtreeBound b{hostDrawnRect(node, node.frame().size()), false};
    if (node.m_cachesDrawing)
        if (const auto ink = hostCachedInk(node)) {
            b.rect = b.rect.united(*ink);
            m_subtreeBounds.emplace(&node, b);
            return b;
        }
    const auto own = node.desc().childTransform(node);
    if (own && (own->a != 1 || own->b != 0 || own->c != 0 || own->d != 1))
        b.turns = true;
    for (const auto& c : node.children()) {
        const SubtreeBound cb = subtreeBound(*c);
        gfx::AffineTransform m = gfx::AffineTransform::translation(c->frame().x, c->frame().y);
        if (own)
            m = m.then(*own);
        b.rect = b.rect.united(m.mapRect(cb.rect));
        b.turns = b.turns || cb.turns;
    }
    m_subtreeBounds.emplace(&node, b);
    return b;
}

// Whether every rectangle damageTreeMapped would add for the subtree lies inside one the damage holds
// already (each would then add nothing).
bool HostDamage::damageHolds(const Node& node, const Rect& windowRect, const ToWindow& w, Point shift)
{
    if (m_region.empty())
        return false;
    const SubtreeBound b = subtreeBound(node);
    // The shift is applied in each view's own space: through a scale or a turn inside, the bound misses it.
    if (b.turns && (shift.x != 0 || shift.y != 0))
        return false;
    Rect box;
    if (!w.transformed) {
        box = b.rect.offsetBy(windowRect.x, windowRect.y);
    } else {
        const Rect root = rootFrame();
        box = w.map.then(gfx::AffineTransform::translation(root.x, root.y)).mapRect(b.rect.offsetBy(shift.x, shift.y));
    }
    return m_region.holds(box);
}

void HostDamage::collect()
{
    const BoundsPass pass(*this);
    for (const auto& [id, subtree] : m_changed)
        if (Node* n = m_host.find(id)) {
            // A new subtree (a page coming in) is damaged once from its top, in one walk, rather than
            // view by view, each mapped into the window on its own.
            if (m_mounted.contains(id)) {
                if (!n->parent() || !m_mounted.contains(n->parent()->id())) {
                    const HostCompositor::OwnChangeScope own(m_host.m_compositor, *n, true);
                    damageSubtree(*n, n->windowFrame());
                }
                continue;
            }
            const HostCompositor::OwnChangeScope own(m_host.m_compositor, *n);
            if (subtree)
                damageSubtree(*n, n->windowFrame());
            else
                damage(*n, n->windowFrame());
        }
    for (const auto& [id, old] : m_moved)
        if (Node* n = m_host.find(id); n && n->frame() != old) {
            // A view that moved takes everything inside it along, at both places; one that
            // only changed size repaints itself, and the children it moved speak for themselves.
            const Rect parent = n->parent() ? n->parent()->windowFrame() : Rect{};
            const bool moved = n->frame().x != old.x || n->frame().y != old.y;
            const HostCompositor::OwnChangeScope own(m_host.m_compositor, *n, true);
            for (const Rect& r : {n->windowFrame(), old.offsetBy(parent.x, parent.y)}) {
                if (moved)
                    damageSubtree(*n, r);
                else
                    damage(*n, r);
            }
        }
    m_changed.clear();
    m_moved.clear();
    m_mounted.clear();
}

Rect HostDamage::take()
{
    Rect r = Rect::null();
    for (const Rect& d : takeRegion())
        r = r.united(d);
    return r;
}

std::vector<Rect> HostDamage::takeRegion()
{
    // The ring is drawn over the tree, so it repaints where it was and where it goes on its own.
    const Rect ring = ringToDraw();
    if (ring != m_ringDrawn) {
        if (!m_ringDrawn.isNull())
            add(m_ringDrawn.insetBy(-2, -2)); // the halo's edge and its antialiasing
        if (!ring.isNull())
            add(ring.insetBy(-2, -2));
        m_ringDrawn = ring;
    }
    if (std::exchange(m_damageAll, false) && m_host.m_root) {
        m_host.m_compositor.dropAll();
        damageSubtree(*m_host.m_root, m_host.m_root->frame());
    }
    const std::vector<Rect> own = m_host.m_compositor.takeFrames(m_region);
    std::vector<Rect> region = m_region.take();
    region.insert(region.end(), own.begin(), own.end());
    return region;
}

} // namespace qelvane::views
