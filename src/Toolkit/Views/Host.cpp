#include "Toolkit/Views/Host.h"

#include "Toolkit/Views/DrawCx.h"
#include "Toolkit/Views/DrawingCacheState.h"
#include "Toolkit/Views/LiveViewCount.h"
#include "Toolkit/Views/PostLayoutHook.h"
#include "Toolkit/Views/TransactionModifier.h"
#include "Toolkit/Views/TransitionDesc.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace qelvane::views {

namespace {
std::atomic<std::size_t> liveHosts{0};
// Frames are drawn on pool threads.
std::atomic<std::uint64_t> viewsDrawnCount{0};
std::atomic<std::uint64_t> leavesDrawnCount{0};
} // namespace

std::size_t LiveViewCount::hosts() { return liveHosts.load(std::memory_order_relaxed); }

Host::Host(View root, Env env)
    : m_env(std::move(env)), m_rootView(std::move(root)), m_reconciler(*this), m_clock(systemAnimationClock()), m_animations(*this)
{
    liveHosts.fetch_add(1, std::memory_order_relaxed);
    m_root = m_reconciler.mount(nullptr, m_rootView, Reconciler::childId(0, m_rootView, 0), m_env);
}

Host::~Host()
{
    liveHosts.fetch_sub(1, std::memory_order_relaxed);
    m_animations.stopFrames();
    m_retired.clear();
    m_hooked.clear();
    m_root.reset();
}

void Host::setRoot(View root)
{
    noteTransaction(); // the caller's, for the layout that follows too
    noteTreeChanged();
    m_rootView = std::move(root);
    const NodeId id = Reconciler::childId(0, m_rootView, 0);
    withUpdateTransaction(Transaction::current(), [&] {
        if (m_root && m_root->id() == id) {
            m_reconciler.update(*m_root, m_rootView, m_env);
        } else {
            m_root.reset();
            m_root = m_reconciler.mount(nullptr, m_rootView, id, m_env);
        }
    });
    requestUpdate();
}

void Host::setEnvironment(Env env)
{
    noteTransaction();
    noteTreeChanged();
    m_env = std::move(env);
    m_damageAll = true;
    withUpdateTransaction(Transaction::current(), [&] { m_reconciler.update(*m_root, m_rootView, m_env); });
    requestUpdate();
}

Size Host::update(const Proposal& proposal) { return layOut(proposal, std::nullopt); }

void Host::update(Size size) { layOut(Proposal::of(size), size); }

Size Host::layOut(const Proposal& proposal, std::optional<Size> placedSize)
{
    m_repaintDue = false;
    // Nothing asked for a pass since the last at this size (a canvas that repaints only damages itself, and a
    // paint updates first): the tree stands as that pass left it. It still counts as an update, after which
    // what moved in the one before is at rest.
    if (!m_needsUpdate && !m_animations.transactionPending() && placedSize && m_root && m_root->layoutValid() &&
        m_root->frame().size() == *placedSize && !isAnimating() && m_afterUpdate.empty()) {
        ++m_updateSerial;
        return *placedSize;
    }
    ++m_stats.layoutPasses;
    m_animations.beginUpdate();
    // Only the window's size changed: motions under way go on from where the new layout moves them.
    m_followsResize = placedSize && m_dirty.empty() && !m_animations.activeTransaction().animates() && m_root &&
        m_root->layoutValid() && m_root->frame().size() != *placedSize;
    build();
    const Size size = m_root->sizeThatFits(proposal);
    m_root->place(rectOf({}, placedSize.value_or(size)));
    m_followsResize = false;
    if (!m_matched.empty())
        m_matched.resolve(*this, m_updateSerial);
    collectDamage();
    m_animations.endUpdate();
    ++m_updateSerial;
    noteTreeChanged();
    m_animations.refresh(time());
    runPostLayoutHooks();
    return size;
}

std::uint64_t Host::viewsDrawnSinceLaunch() { return viewsDrawnCount.load(std::memory_order_relaxed); }

std::uint64_t Host::leavesDrawnSinceLaunch() { return leavesDrawnCount.load(std::memory_order_relaxed); }

void Host::countDraw(const Node& node)
{
    viewsDrawnCount.fetch_add(1, std::memory_order_relaxed);
    if (node.children().empty())
        leavesDrawnCount.fetch_add(1, std::memory_order_relaxed);
    if (m_probesDraws && m_workProbe)
        m_workProbe(Work::draw, node);
}

void Host::focusRingMoved(NodeId before, NodeId after)
{
    for (NodeId id : {before, after})
        if (const Node* n = id ? find(id) : nullptr)
            addDamage(HostCompositor::focusRingRect(*n).insetBy(-2, -2));
    requestUpdate();
}

Rect Host::ringToDraw() const
{
    const Node* n = m_input.focusVisible() ? find(m_input.focused()) : nullptr;
    return n ? HostCompositor::focusRingRect(*n) : Rect::null();
}

void Host::build()
{
    m_inUpdate = true;
    // Parents first: a parent's rebuild may rebuild or remove a dirty descendant.
    while (!m_dirty.empty()) {
        Node* next = *std::min_element(m_dirty.begin(), m_dirty.end(),
                                       [](Node* a, Node* b) { return a->depth() < b->depth(); });
        m_dirty.erase(next);
        m_reconciler.rebuild(*next);
    }
    // What the re-measuring asks for is done by this pass, so it schedules no other.
    remeasureChanged();
    m_needsUpdate = false;
    m_inUpdate = false;
}

Node* Host::find(NodeId id) const
{
    auto it = m_nodes.find(id);
    return it == m_nodes.end() ? nullptr : it->second;
}

void Host::setNeedsBuild(Node& component)
{
    if (!component.desc().isComponent())
        return;
    component.m_needsBuild = true;
    m_dirty.insert(&component);
    requestUpdate();
}

void Host::trackLayoutReads(Node& node, const std::function<void()>& fn)
{
    node.m_tracking.cancel();
    node.m_tracking = withObservationTracking(fn, [this, id = node.id()] {
        if (Node* n = find(id))
            n->setNeedsPlacement();
    });
}

void Host::trackPaintReads(const Node& node, const std::function<void()>& fn)
{
    node.m_paintTracking.cancel();
    node.m_paintTracking = withObservationTracking(fn, [this, id = node.id()] {
        if (Node* n = find(id)) {
            // One that composes its own frames inside a group joins the group's (two charts stacked).
            if (const Node* group = m_compositor.frameGroupOf(*n))
                m_compositor.groupFrame(*group, *n);
            else if (n->desc().composesOwnFrames())
                m_compositor.ownFrame(*n);
            else if (const auto parts = n->desc().takeOwnFrameDamage(); parts && !m_damageAll)
                damageOwnParts(*n, *parts, toWindow(*n));
            else
                damage(*n, n->windowFrame());
            requestRepaint();
        }
    });
}

void Host::damageOwnParts(const Node& node, std::span<const Rect> parts, const ToWindow& w)
{
    const Rect root = m_root ? m_root->frame() : Rect{};
    const double out = node.desc().inkOverflow();
    const Rect reach = rectOf({}, node.size()).insetBy(-out, -out);
    for (const Rect& part : parts) {
        const Rect r = part.intersected(reach);
        if (r.isEmpty())
            continue;
        addDamage(w.transformed ? w.map.then(gfx::AffineTransform::translation(root.x, root.y)).mapRect(r)
                                : r.offsetBy(w.plain.x + root.x, w.plain.y + root.y));
    }
}

void Host::reconcileInLayout(Node& node, std::span<const View> views)
{
    const Node* outer = m_layoutBoundary;
    m_layoutBoundary = &node;
    m_reconciler.reconcileChildren(node, views);
    m_layoutBoundary = outer;
}

View Host::evaluateBody(Node& node, Ctx& cx)
{
    ++m_stats.bodies;
    if (m_workProbe)
        m_workProbe(Work::body, node);
    m_dirty.erase(&node);
    View result;
    // Whatever observable state the body reads re-runs it after the first change.
    node.m_tracking.cancel();
    node.m_tracking = withObservationTracking([&] { result = node.desc().body(cx); },
                                              [this, id = node.id()] {
                                                  if (Node* n = find(id))
                                                      setNeedsBuild(*n);
                                              });
    return result;
}

void Host::nodeMounted(Node& node)
{
    ++m_stats.mounts;
    noteTreeChanged();
    m_nodes[node.id()] = &node;
    m_changed.emplace_back(node.id(), false);
    m_mounted.insert(node.id());
    if (dynamic_cast<const PostLayoutHook*>(&node.desc()))
        m_hooked.insert(&node);
    if (dynamic_cast<const TransactionModifier*>(&node.desc())) {
        node.m_modifiesTransaction = true;
        ++m_transactionModifiers;
    }
    if (node.desc().cachesDrawing()) {
        node.m_cachesDrawing = true;
        ++m_drawingCaches;
    }
    if (node.desc().composesFramesTogether())
        m_compositor.frameGroupMounted();
    if (const auto* m = dynamic_cast<const MatchedGeometryMember*>(&node.desc()))
        m_matched.memberMounted(node, m->matchedGeometry(), m_updateSerial);
}

void Host::nodeUpdated(Node& node, const ViewDesc& older, bool envChanged)
{
    // A new environment may recolour the node (its children hear of it themselves); a new
    // way of drawing an effect changes everything below it.
    const bool subtree = !node.desc().samePaint(older);
    if (!subtree && !envChanged)
        return;
    // Where it was drawn before, and (after layout) where it is drawn now.
    if (node.m_placedOnce) {
        const HostCompositor::OwnChangeScope own(m_compositor, node);
        const Rect w = node.windowFrame();
        if (subtree)
            damageSubtree(node, w);
        else
            damage(node, w);
        // Where the old description moved, scaled or turned it to.
        if (const Rect drawn = older.animatedBounds(node); drawn != rectOf({}, node.size())) {
            addDamage(drawn.offsetBy(w.x, w.y).insetBy(-kEdgeSlack, -kEdgeSlack));
            invalidateDrawingCaches(node, [&] { return drawn.insetBy(-kEdgeSlack, -kEdgeSlack); });
        }
    }
    m_changed.emplace_back(node.id(), subtree);
}

// Only the first move of a layout counts: stacks place children once to read their baselines.
void Host::nodeMoved(Node& node, const Rect& oldFrame) { m_moved.emplace(node.id(), oldFrame); }

void Host::nodeUnmounting(const Node& node)
{
    const HostCompositor::OwnChangeScope own(m_compositor, node, true);
    damageSubtree(node, node.windowFrame());
}

void Host::damage(const Node& node, const Rect& windowRect)
{
    invalidateDrawingCaches(node, [&] { return changeOf(node, windowRect); });
    damageNode(node, windowRect);
}

Host::ToWindow Host::toWindow(const Node& node) const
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

void Host::damageNode(const Node& node, const Rect& windowRect)
{
    if (m_damageAll)
        return; // the whole tree is taken as damage anyway: nothing to measure
    const ToWindow w = toWindow(node);
    const Rect root = m_root ? m_root->frame() : Rect{};
    damageMapped(node, windowRect, w, {windowRect.x - w.plain.x - root.x, windowRect.y - w.plain.y - root.y});
}

void Host::damageMapped(const Node& node, const Rect& windowRect, const ToWindow& w, Point shift)
{
    const double out = node.desc().inkOverflow() + kEdgeSlack;
    // In the node's own space: its rectangle, and what it draws beyond it when it moves, scales or turns
    // its content (an offset, a jiggle).
    Rect r = rectOf({}, windowRect.size());
    if (const Rect drawn = node.desc().animatedBounds(node); drawn != rectOf({}, node.size()))
        r = r.united(drawn);
    r = r.insetBy(-out, -out);
    if (!w.transformed) {
        addDamage(r.offsetBy(windowRect.x, windowRect.y));
        return;
    }
    // Into the window through the offsets, scales and turns of the views around it; `windowRect` may
    // stand elsewhere than the frames put the node now (where it was), which shifts it.
    const Rect root = m_root ? m_root->frame() : Rect{};
    addDamage(w.map.then(gfx::AffineTransform::translation(root.x, root.y)).mapRect(r.offsetBy(shift.x, shift.y)));
}

void Host::invalidateDrawingCaches(const Node& node, const std::function<Rect()>& change)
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

Rect Host::changeOf(const Node& node, const Rect& windowRect) const
{
    const Rect now = node.windowFrame();
    return hostDrawnRect(node, windowRect.size()).offsetBy(windowRect.x - now.x, windowRect.y - now.y);
}

Rect Host::subtreeChangeOf(const Node& node, const Rect& windowRect) const
{
    const Rect now = node.windowFrame();
    return hostSubtreeRect(node, windowRect.size(), {}, {windowRect.x - now.x, windowRect.y - now.y});
}

Rect Host::subtreeReach(const Node& node) const { return hostSubtreeRect(node, node.frame().size(), {}, {0, 0}); }

void Host::addDamage(Rect r)
{
    if (!r.isEmpty())
        m_compositor.noteDamage(r, m_damageAll);
    if (r.isEmpty() || m_damageAll)
        return;
    // A composited view's own frame is repainted as its own area (see takeDamageRegion), not merged into a
    // box with other changes around it, which would be walked.
    if (m_compositor.composingFrame())
        return;
    m_damage.add(r);
}

void Host::damageSubtree(const Node& node, const Rect& windowRect)
{
    invalidateDrawingCaches(node, [&] { return subtreeChangeOf(node, windowRect); });
    damageTree(node, windowRect);
}

void Host::damageTree(const Node& node, const Rect& windowRect)
{
    if (m_damageAll)
        return;
    const ToWindow w = toWindow(node);
    const Rect root = m_root ? m_root->frame() : Rect{};
    damageTreeMapped(node, windowRect, w, {windowRect.x - w.plain.x - root.x, windowRect.y - w.plain.y - root.y});
}

void Host::damageTreeMapped(const Node& node, const Rect& windowRect, const ToWindow& w, Point shift)
{
    damageMapped(node, windowRect, w, shift);
    // A still drawing cache answers for its subtree with what its bitmap holds (a sliding page's thousands
    // of views are not walked on every frame).
    if (node.m_cachesDrawing)
        if (const auto ink = hostCachedInk(node)) {
            if (!w.transformed) {
                addDamage(ink->offsetBy(windowRect.x, windowRect.y));
            } else {
                const Rect root = m_root ? m_root->frame() : Rect{};
                addDamage(w.map.then(gfx::AffineTransform::translation(root.x, root.y))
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

Host::SubtreeBound Host::subtreeBound(const Node& node)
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
bool Host::damageHolds(const Node& node, const Rect& windowRect, const ToWindow& w, Point shift)
{
    if (m_damage.empty())
        return false;
    const SubtreeBound b = subtreeBound(node);
    // The shift is applied in each view's own space: through a scale or a turn inside, the bound misses it.
    if (b.turns && (shift.x != 0 || shift.y != 0))
        return false;
    Rect box;
    if (!w.transformed) {
        box = b.rect.offsetBy(windowRect.x, windowRect.y);
    } else {
        const Rect root = m_root ? m_root->frame() : Rect{};
        box = w.map.then(gfx::AffineTransform::translation(root.x, root.y)).mapRect(b.rect.offsetBy(shift.x, shift.y));
    }
    return m_damage.holds(box);
}

void Host::collectDamage()
{
    const BoundsPass pass(*this);
    for (const auto& [id, subtree] : m_changed)
        if (Node* n = find(id)) {
            // A new subtree (a page coming in) is damaged once from its top, in one walk, rather than
            // view by view, each mapped into the window on its own.
            if (m_mounted.contains(id)) {
                if (!n->parent() || !m_mounted.contains(n->parent()->id())) {
                    const HostCompositor::OwnChangeScope own(m_compositor, *n, true);
                    damageSubtree(*n, n->windowFrame());
                }
                continue;
            }
            const HostCompositor::OwnChangeScope own(m_compositor, *n);
            if (subtree)
                damageSubtree(*n, n->windowFrame());
            else
                damage(*n, n->windowFrame());
        }
    for (const auto& [id, old] : m_moved)
        if (Node* n = find(id); n && n->frame() != old) {
            // A view that moved takes everything inside it along, at both places; one that
            // only changed size repaints itself, and the children it moved speak for themselves.
            const Rect parent = n->parent() ? n->parent()->windowFrame() : Rect{};
            const bool moved = n->frame().x != old.x || n->frame().y != old.y;
            const HostCompositor::OwnChangeScope own(m_compositor, *n, true);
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

Rect Host::takeDamage()
{
    Rect r = Rect::null();
    for (const Rect& d : takeDamageRegion())
        r = r.united(d);
    return r;
}

std::vector<Rect> Host::takeDamageRegion()
{
    // The ring is drawn over the tree, so it repaints where it was and where it goes on its own.
    const Rect ring = ringToDraw();
    if (ring != m_ringDrawn) {
        if (!m_ringDrawn.isNull())
            addDamage(m_ringDrawn.insetBy(-2, -2)); // the halo's edge and its antialiasing
        if (!ring.isNull())
            addDamage(ring.insetBy(-2, -2));
        m_ringDrawn = ring;
    }
    if (std::exchange(m_damageAll, false) && m_root) {
        m_compositor.dropAll();
        damageSubtree(*m_root, m_root->frame());
    }
    const std::vector<Rect> own = m_compositor.takeFrames(m_damage);
    std::vector<Rect> region = m_damage.take();
    region.insert(region.end(), own.begin(), own.end());
    return region;
}

void Host::forget(Node& node)
{
    noteTreeChanged();
    if (auto it = m_nodes.find(node.id()); it != m_nodes.end() && it->second == &node) {
        m_nodes.erase(it);
        m_input.nodeGone(node.id());
        m_animations.forget(node.id());
        if (dynamic_cast<const MatchedGeometryMember*>(&node.desc()))
            m_matched.memberDestroyed(node);
    }
    m_dirty.erase(&node);
    m_hooked.erase(&node);
}

void Host::forgetSubtree(Node& node)
{
    forget(node);
    for (const auto& c : node.children())
        forgetSubtree(*c);
    for (const auto& d : node.departing())
        forgetSubtree(*d.node);
}

void Host::retire(std::unique_ptr<Node> node)
{
    forgetSubtree(*node);
    m_retired.push_back(std::move(node));
}

void Host::nodeDestroyed(Node& node)
{
    forget(node);
    if (node.m_modifiesTransaction)
        --m_transactionModifiers;
    if (node.m_cachesDrawing)
        --m_drawingCaches;
    if (node.desc().composesFramesTogether())
        m_compositor.frameGroupGone();
    m_dirty.erase(&node);
    m_hooked.erase(&node);
}

void Host::setNeedsLayout() { requestUpdate(); }

bool Host::canDeferRelayout(const Node& node) const
{
    return !m_layoutBoundary && node.m_cacheCount > 0 && node.m_placed;
}

Host::Relayout Host::answersOf(const Node& node)
{
    Relayout r;
    r.id = node.id();
    r.depth = node.depth();
    r.firstBaseline = node.baseline(VAlign::firstTextBaseline);
    r.lastBaseline = node.baseline(VAlign::lastTextBaseline);
    r.priority = node.layoutPriority();
    r.spacerWidth = node.desc().spacerMinLength(Axis::horizontal);
    r.spacerHeight = node.desc().spacerMinLength(Axis::vertical);
    r.empty = node.desc().isEmptyPlaceholder();
    return r;
}

void Host::noteRelayout(Node& node)
{
    Relayout r = answersOf(node);
    for (int i = 0; i < node.m_cacheCount; ++i)
        r.answers.emplace_back(node.m_cache[static_cast<std::size_t>(i)].proposal,
                               node.m_cache[static_cast<std::size_t>(i)].size);
    m_relayouts.push_back(std::move(r));
    node.m_cacheCount = 0;
    node.m_cacheNext = 0;
    node.m_placed = false;
    setNeedsLayout();
}

void Host::remeasureChanged()
{
    if (m_relayouts.empty())
        return;
    // The deepest first, each asked again what it was asked before. One that answers as before is only placed
    // anew inside; one that answers differently has its parent asked the same way, up to the first view whose
    // answers hold: a text that grew measures the views around it up to where the room it takes stops
    // changing anything, and no further.
    std::vector<Relayout> relayouts = std::move(m_relayouts);
    m_relayouts.clear();
    const auto deeper = [](const Relayout& a, const Relayout& b) { return a.depth < b.depth; };
    std::make_heap(relayouts.begin(), relayouts.end(), deeper);
    std::unordered_set<NodeId> queued;
    for (const Relayout& r : relayouts)
        queued.insert(r.id);
    while (!relayouts.empty()) {
        std::pop_heap(relayouts.begin(), relayouts.end(), deeper);
        const Relayout r = std::move(relayouts.back());
        relayouts.pop_back();
        Node* node = find(r.id);
        if (!node || node->m_placedOnce == false)
            continue;
        bool sameSize = true;
        for (const auto& [proposal, size] : r.answers)
            sameSize = sameSize && node->sizeThatFits(proposal) == size;
        Relayout now = answersOf(*node);
        now.answers = r.answers;
        const bool sameTraits = now == r;
        node->m_placed = true; // so that the climbs below reach the views above
        if (sameSize && sameTraits) {
            node->setNeedsPlacement();
            continue;
        }
        Node* parent = node->m_parent;
        if (!sameTraits || !parent || !canDeferRelayout(*parent) || parent->sizesStandAlone()) {
            node->invalidateLayout();
            continue;
        }
        node->m_placed = false;
        if (queued.insert(parent->id()).second) {
            noteRelayout(*parent);
            relayouts.push_back(std::move(m_relayouts.back()));
            m_relayouts.pop_back();
            std::push_heap(relayouts.begin(), relayouts.end(), deeper);
        }
    }
}

void Host::afterUpdate(std::function<void()> fn)
{
    m_afterUpdate.push_back(std::move(fn));
    requestUpdate();
}

void Host::runPostLayoutHooks()
{
    // Hooks may change state and so the tree: take a stable list of ids first.
    std::vector<NodeId> ids;
    ids.reserve(m_hooked.size());
    for (Node* n : m_hooked)
        ids.push_back(n->id());
    for (NodeId id : ids)
        if (Node* n = find(id))
            if (const auto* hook = dynamic_cast<const PostLayoutHook*>(&n->desc()))
                hook->afterLayout(*n);
    auto queued = std::move(m_afterUpdate);
    m_afterUpdate.clear();
    for (auto& fn : queued)
        fn();
    auto retired = std::move(m_retired);
    m_retired.clear();
    retired.clear();
}

void Host::setClock(std::shared_ptr<AnimationClock> clock)
{
    m_animations.stopFrames();
    m_clock = clock ? std::move(clock) : systemAnimationClock();
    m_animations.refresh(time());
}

Transaction Host::transactionFor(const Node& node) const
{
    Transaction t = m_animations.activeTransaction();
    if (m_transactionModifiers == 0)
        return t;
    // Outermost first, so the modifier nearest the view has the last word. Only the modifiers are kept:
    // this runs for every view a layout moves.
    std::vector<const Node*> modifiers;
    for (const Node* n = &node; n; n = n->parent()) {
        if (TransitionDesc::movingUnderOwnAnimation > 0 && n->hasLocal() &&
            dynamic_cast<const TransitionDesc*>(&n->desc()) && n->local<TransitionDesc::State>().ownAnimation)
            break;
        if (n->m_modifiesTransaction)
            modifiers.push_back(n);
    }
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        if (const auto* m = dynamic_cast<const TransactionModifier*>(&(*it)->desc()))
            m->modify(**it, t);
    return t;
}

void Host::animate(const Node& node, AnimationSlot slot, const AnimatableVector& oldModel,
                   const AnimatableVector& newModel, double epsilon)
{
    // Nothing animates and nothing moves: the common case costs no walk up the tree.
    if (m_transactionModifiers == 0 && !m_animations.activeTransaction().animates() && !node.hasAnimations())
        return;
    m_animations.animate(node, slot, oldModel, newModel, epsilon, transactionFor(node));
}

void Host::nodeDeparting(Node& parent, Node& child)
{
    m_animations.departing(parent, child);
    stopObserving(child);
    m_matched.memberDeparting(child, m_updateSerial);
}

void Host::stopObserving(Node& node)
{
    // A leaving view only plays its exit: it neither rebuilds nor reports geometry.
    node.m_tracking.cancel();
    node.m_paintTracking.cancel();
    m_dirty.erase(&node);
    m_hooked.erase(&node);
    for (const auto& c : node.children())
        stopObserving(*c);
}

void Host::nodeRevived(Node& child)
{
    m_animations.revived(child);
    m_matched.memberRevived(child);
    resumeObserving(child);
}

void Host::resumeObserving(Node& node)
{
    // What stopObserving ended, for the whole subtree: its hooks report again, and content built in layout is
    // built again, watching its reads. Components build afresh (Reconciler::rebuildSubtree).
    if (dynamic_cast<const PostLayoutHook*>(&node.desc()))
        m_hooked.insert(&node);
    if (node.desc().buildsChildrenInLayout())
        node.setNeedsPlacement();
    for (const auto& c : node.children())
        resumeObserving(*c);
}

void Host::requestRepaint()
{
    // Within an update, or with one due, the damage goes with it.
    if (m_inUpdate || m_needsUpdate || m_repaintDue)
        return;
    m_repaintDue = true;
    if (m_onNeedsUpdate)
        m_onNeedsUpdate();
}

void Host::requestUpdate()
{
    noteTransaction();
    if (m_inUpdate || m_needsUpdate) {
        m_needsUpdate = true;
        return;
    }
    m_needsUpdate = true;
    if (m_onNeedsUpdate)
        m_onNeedsUpdate();
}

} // namespace qelvane::views
