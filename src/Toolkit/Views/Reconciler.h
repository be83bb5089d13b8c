#pragma once

#include "Toolkit/Views/View.h"

#include <memory>

namespace qelvane::views {

class Host;
class Node;

// Turns fresh View values into updates of the retained Node tree. A child keeps its node
// (and with it its state) while its kind and its key, or its slot among unkeyed
// siblings, stay the same; otherwise the old node goes and a new one mounts.
class Reconciler {
public:
    explicit Reconciler(Host& host) : m_host(host) {}

    std::unique_ptr<Node> mount(Node* parent, const View& view, NodeId id, const Env& inherited);
    void update(Node& node, const View& view, const Env& inherited);
    // Runs a component's body again and reconciles what it returns.
    void rebuild(Node& component);

    void reconcileChildren(Node& node, std::span<const View> views);

    static NodeId childId(NodeId parent, const View& view, std::size_t unkeyedSlot);

private:
    // Removal: at once, or (when the change animates) after the view's exit transition,
    // parked among the parent's departing children until then.
    void unmount(Node& parent, std::unique_ptr<Node> node, std::size_t index);
    void destroy(std::unique_ptr<Node> node);
    // An inserted view plays its entrance when the change animates.
    void beginInsertion(Node& node);
    std::unique_ptr<Node> takeDeparting(Node& parent, NodeId id);
    std::optional<Animation> transitionAnimation(Node& node, Node* transitionNode, bool arriving) const;
    void setPhase(Node& transitionNode, int phase, const std::optional<Animation>& animation);
    void rebuildSubtree(Node& node);
    void notifyUnmount(const Node& node);
    bool readValueChanged(const Node& node, const Env& before) const;

    Host& m_host;
    int m_mountDepth = 0;
};

} // namespace qelvane::views
