#include "Toolkit/Views/Node.h"

#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/HostHooks.h"
#include "Toolkit/Views/LiveViewCount.h"

#include <atomic>

namespace qelvane::views {

namespace {
std::atomic<std::size_t> liveNodes{0};
}

std::size_t LiveViewCount::nodes() { return liveNodes.load(std::memory_order_relaxed); }

Node::Node(Host& host, Node* parent, NodeId id, std::type_index tag, std::optional<Key> key)
    : m_host(host), m_parent(parent), m_id(id), m_tag(tag), m_key(std::move(key)),
      m_depth(parent ? parent->m_depth + 1 : 0)
{
    liveNodes.fetch_add(1, std::memory_order_relaxed);
}

Node::~Node()
{
    liveNodes.fetch_sub(1, std::memory_order_relaxed);
    m_tracking.cancel();
    m_paintTracking.cancel();
    HostHooks(m_host).nodeDestroyed(*this);
}

Size Node::sizeThatFits(const Proposal& proposal)
{
    for (int i = 0; i < m_cacheCount; ++i)
        if (m_cache[i].proposal == proposal)
            return m_cache[i].size;
    HostHooks(m_host).countMeasure(*this);
    const Size s = m_desc->sizeThatFits(proposal, *this);
    m_cache[m_cacheNext] = {proposal, s};
    m_cacheNext = (m_cacheNext + 1) % static_cast<int>(m_cache.size());
    m_cacheCount = std::min<int>(m_cacheCount + 1, static_cast<int>(m_cache.size()));
    return s;
}

void Node::place(const Rect& frameInParent)
{
    const bool resized = frameInParent.size() != m_frame.size();
    if (frameInParent != m_frame)
        m_host.noteTreeChanged();
    if (frameInParent != m_frame && m_placedOnce) {
        HostHooks(m_host).nodeMoved(*this, m_frame);
        m_host.animate(*this, AnimationSlot::frame, Animatable<Rect>::toVector(m_frame),
                       Animatable<Rect>::toVector(frameInParent), Animatable<Rect>::epsilon);
    }
    m_frame = frameInParent;
    m_placedOnce = true;
    // Children sit in this node's own space, so moving it alone leaves them where they are.
    if (!m_placed || resized) {
        m_desc->placeChildren(*this);
        m_placed = true;
    }
}

void Node::placeToMeasure(const Rect& frameInParent)
{
    const bool first = !m_placedOnce;
    place(frameInParent);
    if (first)
        m_placedOnce = false;
}

void Node::invalidateLayout()
{
    // Climb until an ancestor that is already invalid: everything above it is too.
    const Node* boundary = m_host.layoutBoundary();
    for (Node* n = this; n && n != boundary; n = n->m_parent) {
        if (!boundary && n != this && n->m_cacheCount > 0 && n->sizesStandAlone()) {
            // Its sizes hold whatever its children now measure: from here up, placement alone.
            n->setNeedsPlacement();
            return;
        }
        const bool wasValid = n->m_placed || n->m_cacheCount > 0;
        n->m_cacheCount = 0;
        n->m_cacheNext = 0; // entries are filled from the front again
        n->m_placed = false;
        if (!wasValid && n != this)
            break;
    }
    if (!boundary)
        HostHooks(m_host).setNeedsLayout();
}

void Node::noteEnvRead(EnvKeyId key)
{
    for (const auto& k : m_envReads)
        if (k == key)
            return;
    m_envReads.push_back(key);
}

bool Node::sizesStandAlone() const
{
    for (int i = 0; i < m_cacheCount; ++i)
        if (m_desc->sizeNeedsChildren(m_cache[i].proposal))
            return false;
    return true;
}

void Node::setNeedsPlacement()
{
    for (Node* n = this; n && n->m_placed; n = n->m_parent)
        n->m_placed = false;
    HostHooks(m_host).setNeedsLayout();
}

Rect Node::presentedFrame() const
{
    if (!m_animations)
        return m_frame;
    if (auto v = m_host.presented(*this, AnimationSlot::frame))
        return Animatable<Rect>::fromVector(*v);
    return m_frame;
}

Rect Node::presentedWindowFrame() const
{
    Rect r = presentedFrame();
    for (const Node* n = m_parent; n; n = n->m_parent) {
        const Rect p = n->presentedFrame();
        r = r.offsetBy(p.x, p.y);
    }
    return r;
}

bool Node::inMotion(double now) const
{
    // Drawn after an update the host's serial is one past it; during one, it is that update's.
    const std::uint64_t serial = m_host.updateSerial();
    for (const Node* n = this; n; n = n->m_parent) {
        if (n->hasAnimations() && n->animations().running(now))
            return true;
        if (n->m_transformChangedBefore != 0 && n->m_transformChangedIn + 1 >= serial &&
            n->m_transformChangedBefore + 1 == n->m_transformChangedIn)
            return true;
    }
    return false;
}

void Node::noteTransformChanged()
{
    const std::uint64_t serial = m_host.updateSerial();
    if (m_transformChangedIn == serial)
        return;
    m_transformChangedBefore = m_transformChangedIn;
    m_transformChangedIn = serial;
}

Rect Node::windowFrame() const
{
    Rect r = m_frame;
    for (const Node* n = m_parent; n; n = n->m_parent)
        r = r.offsetBy(n->m_frame.x, n->m_frame.y);
    return r;
}

} // namespace qelvane::views
