#pragma once

#include "Toolkit/Views/Host.h"

#include <cstdint>
#include <memory>

namespace qelvane::views {

// What the nodes of a host's tree and its reconciler tell the host: bodies run, views mounted, given new
// descriptions, moved, leaving, back and gone, and the measures and draws its counters count. For the view
// machinery alone (Node, Reconciler, DrawCx); a view's own code goes through Host.
class HostHooks {
public:
    explicit HostHooks(Host& host) : m_host(host) {}

    View evaluateBody(Node& node, Ctx& cx);
    void nodeMounted(Node& node);
    void nodeUpdated(Node& node, const ViewDesc& older, bool envChanged);
    void nodeMoved(Node& node, const Rect& oldFrame) { m_host.m_damage.moved(node, oldFrame); }
    void nodeUnmounting(const Node& node) { m_host.m_damage.unmounting(node); }
    // A removed child stays under its parent until its exit has played.
    void nodeDeparting(Node& parent, Node& child);
    void nodeRevived(Node& child);
    void nodeDestroyed(Node& node);
    // A view removed without an exit to play: out of every table at once, freed once the update's queued
    // actions have run (its disappear actions may still reach its state).
    void retire(std::unique_ptr<Node> node);
    void setNeedsLayout() { m_host.requestUpdate(); }
    // A measured node is about to take a description that lays out differently: what it answered so far is
    // kept, to be asked again at layout, so that a change that keeps its size and baselines measures nothing
    // around it. Not inside a layout, nor for a node never measured.
    bool canDeferRelayout(const Node& node) const { return m_host.canDeferRelayout(node); }
    void noteRelayout(Node& node) { m_host.noteRelayout(node); }
    void countMeasure(const Node& node)
    {
        ++m_host.m_stats.measures;
        if (m_host.m_workProbe)
            m_host.m_workProbe(Host::Work::measure, node);
    }
    void countDraw(const Node& node);

    // Since launch, in every host: views drawn, and of them the leaves (see Host::viewsDrawnSinceLaunch).
    static std::uint64_t viewsDrawnSinceLaunch();
    static std::uint64_t leavesDrawnSinceLaunch();

private:
    void stopObserving(Node& node);
    void resumeObserving(Node& node);
    void forget(Node& node);
    void forgetSubtree(Node& node);

    Host& m_host;
};

} // namespace qelvane::views
