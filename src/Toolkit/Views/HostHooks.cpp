/*
 * Keeps a host's tables and counters in step with the life of its nodes. Mounting enters a node in
 * the id table and, by what its description can do, in the hook set, the counters and the matched
 * geometry; forget and nodeDestroyed undo this. Running a body ties the node to the state it read,
 * so that a later change marks it for building. A departing node stays in the id table but stops
 * observing, until it is revived or destroyed.
 */
#include "Toolkit/Views/HostHooks.h"

#include "Toolkit/Views/PostLayoutHook.h"
#include "Toolkit/Views/TransactionModifier.h"

#include <atomic>
#include <utility>

namespace qelvane::views {

namespace {
// Frames are drawn on pool threads.
std::atomic<std::uint64_t> viewsDrawnCount{0};
std::atomic<std::uint64_t> leavesDrawnCount{0};
} // namespace

View HostHooks::evaluateBody(Node& node, Ctx& cx)
{
    ++m_host.m_stats.bodies;
    if (m_host.m_workProbe)
        m_host.m_workProbe(Host::Work::body, node);
    // Cleared before the body runs, so that a mark set while it runs is not wiped out.
    m_host.m_dirty.erase(&node);
    View result;
    // Whatever observable state the body reads re-runs it after the first change.
    node.m_tracking.cancel();
    node.m_tracking = withObservationTracking([&] { result = node.desc().body(cx); },
                                              [&host = m_host, id = node.id()] {
                                                  // The id is captured, not the node, since the change
                                                  // may come after the node is gone: find then gives
                                                  // null and nothing is built.
                                                  if (Node* n = host.find(id))
                                                      host.setNeedsBuild(*n);
                                              });
    return result;
}

void HostHooks::nodeMounted(Node& node)
{
    ++m_host.m_stats.mounts;
    m_host.noteTreeChanged();
    // A later node with the same id takes over the entry, which is why forget compares the pointer
    // too.
    m_host.m_nodes[node.id()] = &node;
    m_host.m_damage.mounted(node);
    if (dynamic_cast<const PostLayoutHook*>(&node.desc()))
        m_host.m_hooked.insert(&node);
    if (dynamic_cast<const TransactionModifier*>(&node.desc())) {
        // Remembered on the node, so that nodeDestroyed lowers the count exactly when it was
        // raised here, whatever description the node holds by then.
        node.m_modifiesTransaction = true;
        ++m_host.m_transactionModifiers;
    }
    if (node.desc().cachesDrawing()) {
        node.m_cachesDrawing = true;
        m_host.m_damage.drawingCacheMounted();
    }
    if (node.desc().composesFramesTogether())
        m_host.m_compositor.frameGroupMounted();
    if (const auto* m = dynamic_cast<const MatchedGeometryMember*>(&node.desc()))
        m_host.m_matched.memberMounted(node, m->matchedGeometry(), m_host.m_updateSerial);
}

void HostHooks::nodeUpdated(Node& node, const ViewDesc& older, bool envChanged)
{
    // A new environment may recolour the node (its children hear of it themselves); a new
    // way of drawing an effect changes everything below it.
    const bool subtree = !node.desc().samePaint(older);
    // With the same paint and the same environment nothing is damaged; with only a new environment
    // the node is damaged without its subtree.
    if (!subtree && !envChanged)
        return;
    m_host.m_damage.updated(node, older, subtree);
}

void HostHooks::forget(Node& node)
{
    m_host.noteTreeChanged();
    // Runs twice for a retired node, here and again from nodeDestroyed: the second time the entry
    // is gone, so input, animations and matched geometry hear of it once. An entry that now
    // belongs to another node is left alone.
    if (auto it = m_host.m_nodes.find(node.id()); it != m_host.m_nodes.end() && it->second == &node) {
        m_host.m_nodes.erase(it);
        m_host.m_input.nodeGone(node.id());
        m_host.m_animations.forget(node.id());
        if (dynamic_cast<const MatchedGeometryMember*>(&node.desc()))
            m_host.m_matched.memberDestroyed(node);
    }
    m_host.m_dirty.erase(&node);
    m_host.m_hooked.erase(&node);
}

void HostHooks::forgetSubtree(Node& node)
{
    forget(node);
    for (const auto& c : node.children())
        forgetSubtree(*c);
    // Children still playing their exit are held apart from the others and would otherwise stay
    // findable by id.
    for (const auto& d : node.departing())
        forgetSubtree(*d.node);
}

void HostHooks::retire(std::unique_ptr<Node> node)
{
    // The counters are not lowered here but in nodeDestroyed, or they would fall twice.
    forgetSubtree(*node);
    m_host.m_retired.push_back(std::move(node));
}

void HostHooks::nodeDestroyed(Node& node)
{
    forget(node);
    if (node.m_modifiesTransaction)
        --m_host.m_transactionModifiers;
    if (node.m_cachesDrawing)
        m_host.m_damage.drawingCacheGone();
    if (node.desc().composesFramesTogether())
        m_host.m_compositor.frameGroupGone();
    m_host.m_dirty.erase(&node);
    m_host.m_hooked.erase(&node);
}

void HostHooks::nodeDeparting(Node& parent, Node& child)
{
    m_host.m_animations.departing(parent, child);
    stopObserving(child);
    m_host.m_matched.memberDeparting(child, m_host.m_updateSerial);
}

void HostHooks::stopObserving(Node& node)
{
    // A leaving view only plays its exit: it neither rebuilds nor reports geometry.
    node.m_tracking.cancel();
    node.m_paintTracking.cancel();
    m_host.m_dirty.erase(&node);
    m_host.m_hooked.erase(&node);
    for (const auto& c : node.children())
        stopObserving(*c);
}

void HostHooks::nodeRevived(Node& child)
{
    m_host.m_animations.revived(child);
    m_host.m_matched.memberRevived(child);
    resumeObserving(child);
}

void HostHooks::resumeObserving(Node& node)
{
    // What stopObserving ended, for the whole subtree: its hooks report again, and content built in layout is
    // built again, watching its reads. Components build afresh (Reconciler::rebuildSubtree).
    if (dynamic_cast<const PostLayoutHook*>(&node.desc()))
        m_host.m_hooked.insert(&node);
    if (node.desc().buildsChildrenInLayout())
        node.setNeedsPlacement();
    for (const auto& c : node.children())
        resumeObserving(*c);
}

void HostHooks::countDraw(const Node& node)
{
    // Relaxed order is enough for bare totals that guard no other data. A parent and its two
    // leaves add three here and two to the leaves.
    viewsDrawnCount.fetch_add(1, std::memory_order_relaxed);
    if (node.children().empty())
        leavesDrawnCount.fetch_add(1, std::memory_order_relaxed);
    // Unlike bodies and measures, draws need a second flag besides the probe, which is called on
    // the thread that draws.
    if (m_host.m_probesDraws && m_host.m_workProbe)
        m_host.m_workProbe(Host::Work::draw, node);
}

std::uint64_t HostHooks::viewsDrawnSinceLaunch() { return viewsDrawnCount.load(std::memory_order_relaxed); }

std::uint64_t HostHooks::leavesDrawnSinceLaunch() { return leavesDrawnCount.load(std::memory_order_relaxed); }

} // namespace qelvane::views
