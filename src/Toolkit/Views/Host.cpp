#include "Toolkit/Views/Host.h"

#include "Toolkit/Views/HostHooks.h"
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
    m_damage.damageAll();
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
    m_damage.collect();
    m_animations.endUpdate();
    ++m_updateSerial;
    noteTreeChanged();
    m_animations.refresh(time());
    runPostLayoutHooks();
    return size;
}

std::uint64_t Host::viewsDrawnSinceLaunch() { return HostHooks::viewsDrawnSinceLaunch(); }

std::uint64_t Host::leavesDrawnSinceLaunch() { return HostHooks::leavesDrawnSinceLaunch(); }

void Host::focusRingMoved(NodeId before, NodeId after)
{
    for (NodeId id : {before, after})
        if (const Node* n = id ? find(id) : nullptr)
            m_damage.add(HostCompositor::focusRingRect(*n).insetBy(-2, -2));
    requestUpdate();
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
            else if (const auto parts = n->desc().takeOwnFrameDamage(); parts && !m_damage.damagesAll())
                m_damage.damageOwnParts(*n, *parts, m_damage.toWindow(*n));
            else
                m_damage.damage(*n, n->windowFrame());
            requestRepaint();
        }
    });
}

void Host::reconcileInLayout(Node& node, std::span<const View> views)
{
    const Node* outer = m_layoutBoundary;
    m_layoutBoundary = &node;
    m_reconciler.reconcileChildren(node, views);
    m_layoutBoundary = outer;
}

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
    requestUpdate();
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
