#include "Toolkit/Views/HostAnimations.h"

#include "Toolkit/Views/Host.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace qelvane::views {

void HostAnimations::noteTransaction()
{
    if (const Transaction& t = Transaction::current(); !t.isEmpty() && !m_pendingTransaction)
        m_pendingTransaction = t;
}

void HostAnimations::beginUpdate()
{
    if (m_pendingTransaction)
        m_activeTransaction = *std::exchange(m_pendingTransaction, std::nullopt);
}

void HostAnimations::withUpdateTransaction(const Transaction& transaction, const std::function<void()>& fn)
{
    const Transaction outer = std::exchange(m_activeTransaction, transaction);
    fn();
    m_activeTransaction = outer;
}

void HostAnimations::animate(const Node& node, AnimationSlot slot, const AnimatableVector& oldModel,
                             const AnimatableVector& newModel, double epsilon, const Transaction& transaction)
{
    AnimationSlots& slots = node.animations();
    auto running = slots.get(slot);
    const double now = m_host.time();
    if (!transaction.animates()) {
        // A frame on its way that a new window size moves keeps moving, from the moved place: it stays in
        // step with whatever still moves around it (as additive animations do).
        if (m_host.m_followsResize && running && slot == AnimationSlot::frame && !running->finished(now)) {
            slots.set(slot, AnimationTrack::shifted(running, newModel - oldModel));
            m_host.noteTreeChanged();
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
    m_host.noteTreeChanged();
    m_animating.try_emplace(node.id(), Rect::null());
}

std::optional<AnimatableVector> HostAnimations::presented(const Node& node, AnimationSlot slot) const
{
    if (!node.hasAnimations())
        return std::nullopt;
    const auto track = node.animations().get(slot);
    if (!track)
        return std::nullopt;
    return track->value(m_host.time());
}

Rect HostAnimations::animatedBounds(const Node& node) const
{
    const Rect w = node.presentedWindowFrame();
    Rect local = node.desc().animatedBounds(node);
    // A frame whose size is on its way is drawn at the size shown, not at the one it is heading for.
    if (w.size() != node.size())
        local = local.united(rectOf({}, w.size()));
    return local.offsetBy(w.x, w.y);
}

void HostAnimations::tick()
{
    refresh(m_host.time());
    m_host.requestUpdate();
}

void HostAnimations::refresh(double now)
{
    Host& host = m_host;
    std::optional<HostDamage::BoundsPass> pass(std::in_place, host.m_damage);
    // What a node's whole subtree draws where it is shown now (a frame on its way), in the window, as the
    // damage counts it.
    const auto drawnSubtree = [&host](const Node& node) {
        const HostDamage::SubtreeBound b = host.m_damage.subtreeBound(node);
        const HostDamage::ToWindow w = host.m_damage.toWindow(node);
        const Rect root = host.m_root ? host.m_root->frame() : Rect{};
        const Rect shown = node.presentedWindowFrame();
        const Rect r = b.rect.offsetBy(shown.x - w.plain.x - root.x, shown.y - w.plain.y - root.y);
        return w.map.then(gfx::AffineTransform::translation(root.x, root.y)).mapRect(r);
    };
    // A frame looks twice at the same moment (its tick, then its update): a view shown where the first look
    // found it has had both its places damaged then, and what changed in between was damaged by the update.
    const bool again = m_refreshedAt == now;
    m_refreshedAt = now;
    for (auto it = m_animating.begin(); it != m_animating.end();) {
        Node* n = host.find(it->first);
        if (!n) {
            it = m_animating.erase(it);
            continue;
        }
        // Where it was drawn last frame and where it is drawn now.
        const HostCompositor::OwnChangeScope own(host.m_compositor, *n, true);
        const Rect r = animatedBounds(*n);
        if (again && r == it->second) {
            if (!n->animations().prune(now))
                it = m_animating.erase(it);
            else
                ++it;
            continue;
        }
        if (!it->second.isNull())
            host.m_damage.damageSubtree(*n, it->second);
        host.m_damage.damageSubtree(*n, r);
        // The walks above place its subtree through the offsets and turns it draws with now: what it draws
        // beyond its own frame (a badge, a shadow) would be missed where it was. All that its subtree draws
        // now, and the same moved back to where it stood last frame, are repainted too.
        const Rect drawn = drawnSubtree(*n);
        host.m_damage.add(drawn);
        if (!it->second.isNull())
            host.m_damage.add(drawn.offsetBy(it->second.x - r.x, it->second.y - r.y));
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
        m_frames = host.m_clock->subscribe([this] { tick(); });
    if (!isAnimating())
        m_frames.reset();
}

bool HostAnimations::subtreeRunning(const Node& node, double now) const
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

void HostAnimations::revived(const Node& child)
{
    std::erase_if(m_departures, [&](const auto& d) { return d.second == child.id(); });
}

void HostAnimations::finishDepartures(double now)
{
    for (std::size_t i = 0; i < m_departures.size();) {
        const auto [parentId, childId] = m_departures[i];
        Node* parent = m_host.find(parentId);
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
            const HostCompositor::OwnChangeScope own(m_host.m_compositor, *it->node, true);
            m_host.m_damage.damageSubtree(*it->node, it->node->presentedWindowFrame());
        }
        auto gone = std::move(it->node);
        parent->m_departing.erase(it);
        m_departures.erase(m_departures.begin() + static_cast<std::ptrdiff_t>(i));
        gone.reset();
    }
}

} // namespace qelvane::views
