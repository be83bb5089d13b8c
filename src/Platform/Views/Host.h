#pragma once

#include "Platform/Views/Node.h"
#include "Platform/Views/Reconciler.h"
#include "Platform/Views/View.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace qelvane::views {

// Owns a retained view tree and runs its update: re-run the bodies that must (deepest
// last), lay out with cached measurements, then fire geometry callbacks. Drawing and the
// window live in ViewPainter, ImageRenderer and HostWidget.
class Host {
public:
    explicit Host(View root, Env env = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    void setRoot(View root);
    void setEnvironment(Env env);
    const Env& environment() const { return m_env; }

    // Builds what is pending and lays the tree out for the proposal; the root is placed at
    // the origin at the size it chose. Returns that size.
    Size update(const Proposal& proposal);
    // Same, but the root is placed at exactly this size (a window's content).
    void update(Size size);

    Node* root() const { return m_root.get(); }
    Node* find(NodeId id) const;
    bool needsUpdate() const { return m_needsUpdate; }

    // Called when something a component's body read has changed.
    void setNeedsBuild(Node& component);
    // Called once per batch of changes (the live host repaints from here).
    void setOnNeedsUpdate(std::function<void()> fn) { m_onNeedsUpdate = std::move(fn); }

    // Geometry callbacks run after layout when a node's window frame changed.
    using GeometryCallback = std::function<void(const Rect& windowFrame)>;
    void watchGeometry(Node& node, GeometryCallback fn);

    // Counters for tests and benchmarks.
    struct Stats {
        std::size_t bodies = 0;
        std::size_t mounts = 0;
        std::size_t measures = 0;
    };
    const Stats& stats() const { return m_stats; }
    void resetStats() { m_stats = {}; }

    // Hooks for the nodes and the reconciler.
    View evaluateBody(Node& node, Ctx& cx);
    void nodeMounted(Node& node);
    void nodeUpdated(Node& node);
    void nodePlaced(Node& node);
    void nodeDestroyed(Node& node);
    void setNeedsLayout();
    void countMeasure() { ++m_stats.measures; }

private:
    void build();
    void runGeometryCallbacks();
    void requestUpdate();

    Env m_env;
    View m_rootView;
    Reconciler m_reconciler;
    std::unique_ptr<Node> m_root;
    std::unordered_map<NodeId, Node*> m_nodes;
    std::unordered_set<Node*> m_dirty;
    struct Watch {
        GeometryCallback fn;
        std::optional<Rect> last;
    };
    std::unordered_map<Node*, Watch> m_watches;
    std::function<void()> m_onNeedsUpdate;
    bool m_needsUpdate = true;
    bool m_inUpdate = false;
    Stats m_stats;
};

} // namespace qelvane::views
