#include "Toolkit/Views/DrawCx.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/TransitionDesc.h"
#include "Toolkit/Views/TransactionModifier.h"
#include "Toolkit/Views/PostLayoutHook.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace qelvane::views {

// The animation half of the host: transactions, tracks, frames and departing views.

void Host::setClock(std::shared_ptr<AnimationClock> clock)
{
    m_frames.reset();
    m_clock = clock ? std::move(clock) : systemAnimationClock();
    refreshAnimations(time());
}

void Host::withUpdateTransaction(const Transaction& transaction, const std::function<void()>& fn)
{
    const Transaction outer = std::exchange(m_activeTransaction, transaction);
    fn();
    m_activeTransaction = outer;
}

Transaction Host::transactionFor(const Node& node) const
{
    Transaction t = m_activeTransaction;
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
    if (m_transactionModifiers == 0 && !m_activeTransaction.animates() && !node.hasAnimations())
        return;
    animate(node, slot, oldModel, newModel, epsilon, transactionFor(node));
}

void Host::animate(const Node& node, AnimationSlot slot, const AnimatableVector& oldModel,
                   const AnimatableVector& newModel, double epsilon, const Transaction& transaction)
{
    AnimationSlots& slots = node.animations();
    auto running = slots.get(slot);
    const double now = time();
    if (!transaction.animates()) {
        // A frame on its way that a new window size moves keeps moving, from the moved place: it stays in
        // step with whatever still moves around it (as additive animations do).
        if (m_followsResize && running && slot == AnimationSlot::frame && !running->finished(now)) {
            slots.set(slot, AnimationTrack::shifted(running, newModel - oldModel));
            noteTreeChanged();
            return;
        }
        if (running)
            slots.clear(slot);
        return;
    }
    const AnimatableVector from = running && !running->finished(now) ? running->value(now) : oldModel;
    if (running && running->finished(now))
        running.reset();
    slots.set(slot, AnimationTrack::start(from, newModel, now, *transaction.animation, epsilon, running));
    // Where the view and those around it draw now depends on the moment.
    noteTreeChanged();
    m_animating.try_emplace(node.id(), Rect::null());
}

std::optional<AnimatableVector> Host::presented(const Node& node, AnimationSlot slot) const
{
    if (!node.hasAnimations())
        return std::nullopt;
    const auto track = node.animations().get(slot);
    if (!track)
        return std::nullopt;
    return track->value(time());
}

Rect Host::animatedBounds(const Node& node) const
{
    const Rect w = node.presentedWindowFrame();
    Rect local = node.desc().animatedBounds(node);
    // A frame whose size is on its way is drawn at the size shown, not at the one it is heading for.
    if (w.size() != node.size())
        local = local.united(rectOf({}, w.size()));
    return local.offsetBy(w.x, w.y);
}

void Host::tick()
{
    refreshAnimations(time());
    requestUpdate();
}

void Host::refreshAnimations(double now)
{
    std::optional<BoundsPass> pass(std::in_place, *this);
    // What a node's whole subtree draws where it is shown now (a frame on its way), in the window, as the
    // damage counts it.
    const auto drawnSubtree = [this](const Node& node) {
        const SubtreeBound b = subtreeBound(node);
        const ToWindow w = toWindow(node);
        const Rect root = m_root ? m_root->frame() : Rect{};
        const Rect shown = node.presentedWindowFrame();
        const Rect r = b.rect.offsetBy(shown.x - w.plain.x - root.x, shown.y - w.plain.y - root.y);
        return w.map.then(gfx::AffineTransform::translation(root.x, root.y)).mapRect(r);
    };
    // A frame looks twice at the same moment (its tick, then its update): a view shown where the first look
    // found it has had both its places damaged then, and what changed in between was damaged by the update.
    const bool again = m_refreshedAt == now;
    m_refreshedAt = now;
    for (auto it = m_animating.begin(); it != m_animating.end();) {
        Node* n = find(it->first);
        if (!n) {
            it = m_animating.erase(it);
            continue;
        }
        // Where it was drawn last frame and where it is drawn now.
        const OwnChangeScope own(*this, *n, true);
        const Rect r = animatedBounds(*n);
        if (again && r == it->second) {
            if (!n->animations().prune(now))
                it = m_animating.erase(it);
            else
                ++it;
            continue;
        }
        if (!it->second.isNull())
            damageSubtree(*n, it->second);
        damageSubtree(*n, r);
        // The walks above place its subtree through the offsets and turns it draws with now: what it draws
        // beyond its own frame (a badge, a shadow) would be missed where it was. All that its subtree draws
        // now, and the same moved back to where it stood last frame, are repainted too.
        const Rect drawn = drawnSubtree(*n);
        addDamage(drawn);
        if (!it->second.isNull())
            addDamage(drawn.offsetBy(it->second.x - r.x, it->second.y - r.y));
        if (!n->animations().prune(now)) {
            it = m_animating.erase(it);
        } else {
            it->second = r;
            ++it;
        }
    }
    pass.reset(); // departures finishing change the tree
    finishDepartures(now);
    if (isAnimating() && !m_frames.isActive())
        m_frames = m_clock->subscribe([this] { tick(); });
    if (!isAnimating())
        m_frames.reset();
}

bool Host::subtreeRunning(const Node& node, double now) const
{
    if (node.hasAnimations() && node.animations().running(now))
        return true;
    for (const auto& c : node.children())
        if (subtreeRunning(*c, now))
            return true;
    for (const auto& d : node.departing())
        if (subtreeRunning(*d.node, now))
            return true;
    return false;
}

void Host::nodeDeparting(Node& parent, Node& child)
{
    m_departures.emplace_back(parent.id(), child.id());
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
    std::erase_if(m_departures, [&](const auto& d) { return d.second == child.id(); });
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

void Host::finishDepartures(double now)
{
    for (std::size_t i = 0; i < m_departures.size();) {
        const auto [parentId, childId] = m_departures[i];
        Node* parent = find(parentId);
        auto it = parent ? std::find_if(parent->m_departing.begin(), parent->m_departing.end(),
                                        [id = childId](const Node::Departing& d) { return d.node->id() == id; })
                         : std::vector<Node::Departing>::iterator{};
        if (!parent || it == parent->m_departing.end()) {
            m_departures.erase(m_departures.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (subtreeRunning(*it->node, now)) {
            ++i;
            continue;
        }
        {
            const OwnChangeScope own(*this, *it->node, true);
            damageSubtree(*it->node, it->node->presentedWindowFrame());
        }
        auto gone = std::move(it->node);
        parent->m_departing.erase(it);
        m_departures.erase(m_departures.begin() + static_cast<std::ptrdiff_t>(i));
        gone.reset();
    }
}

} // namespace qelvane::views
