#pragma once

#include "Core/Runtime/Observation.h"
#include "Toolkit/Views/AnimationSlots.h"
#include "Toolkit/Views/Env.h"
#include "Toolkit/Views/Key.h"
#include "Toolkit/Views/ViewDesc.h"

#include <array>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <vector>

namespace qelvane::views {

class Host;

// The retained object a View becomes. It keeps what must survive re-evaluation: identity,
// per-view state, measurements and the placed frame. Frames are in the parent's space.
class Node {
public:
    Node(Host& host, Node* parent, NodeId id, std::type_index tag, std::optional<Key> key);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Host& host() const { return m_host; }
    Node* parent() const { return m_parent; }
    NodeId id() const { return m_id; }
    std::type_index tag() const { return m_tag; }
    const std::optional<Key>& key() const { return m_key; }
    const ViewDesc& desc() const { return *m_desc; }
    const std::shared_ptr<const ViewDesc>& descPtr() const { return m_desc; }
    const std::vector<std::unique_ptr<Node>>& children() const { return m_children; }
    Node* child(std::size_t i) const { return i < m_children.size() ? m_children[i].get() : nullptr; }
    std::size_t depth() const { return m_depth; }

    // The environment this node sees, and the one its children see.
    const Env& env() const { return m_env; }
    const Env& childEnv() const { return m_childEnv; }

    // Layout. Answers are cached per proposal until the node or a descendant changes.
    Size sizeThatFits(const Proposal& proposal);
    void place(const Rect& frameInParent);
    // Placed only to be measured (a baseline read before its row places it): a view placed for the first
    // time this way takes its real place after without flying there from this one.
    void placeToMeasure(const Rect& frameInParent);
    const Rect& frame() const { return m_frame; }
    // While drawing a frame that animates its size, the size it is drawn at.
    Size size() const { return m_drawSize ? *m_drawSize : m_frame.size(); }
    double layoutPriority() const { return m_desc->layoutPriority(*this); }
    std::optional<double> baseline(VAlign which) const { return m_desc->baseline(*this, which); }
    void invalidateLayout();
    // Children must be placed again (not measured): a scroll offset changed.
    void setNeedsPlacement();
    bool layoutValid() const { return m_placed; }

    // This node's frame in window (root) coordinates.
    Rect windowFrame() const;

    // Animation: the frame shown now (layout's frame unless it is on its way there), the
    // tracks of its animated properties, and removed children still playing their exit.
    Rect presentedFrame() const;
    Rect presentedWindowFrame() const;
    AnimationSlots& animations() const
    {
        if (!m_animations)
            m_animations = std::make_unique<AnimationSlots>();
        return *m_animations;
    }
    bool hasAnimations() const { return m_animations && !m_animations->empty(); }
    // Whether this node or one around it animates at `now`: whatever it shows is on its way somewhere. A
    // scale, turn or offset that a clock or the pointer drives update after update (changed in the last two)
    // counts too.
    bool inMotion(double now) const;
    // Its scale, turn or offset changed in the update under way.
    void noteTransformChanged();
    struct Departing {
        std::unique_ptr<Node> node;
        std::size_t index; // its place among the children when it left, for drawing order
    };
    const std::vector<Departing>& departing() const { return m_departing; }
    // Not drawn for the rest of its exit: the other end of its matched-geometry link shows instead. Brought
    // back, it is drawn again.
    void setHiddenForExit(bool hidden) const { m_hiddenForExit = hidden; }
    bool hiddenForExit() const { return m_hiddenForExit; }

    // Per-view state of a given type, created on first use, destroyed with the node. Also
    // reachable from a const node, for caches the drawing pass fills.
    template<class T>
    T& local() const
    {
        if (!m_local)
            m_local = std::make_shared<T>();
        return *static_cast<T*>(m_local.get());
    }
    bool hasLocal() const { return static_cast<bool>(m_local); }

    // A component's body read this environment key (it re-runs when the value changes).
    void noteEnvRead(EnvKeyId key);

    // For a view that caches its children's drawing: changes whenever something below it changes
    // how it looks (not when the view itself only moves).
    std::uint64_t drawingGeneration() const { return m_drawingGeneration; }

private:
    friend class Reconciler;
    friend class Host;
    friend class DrawCx;
    friend class HostAnimations;
    friend class HostCompositor;
    friend class HostDamage;
    friend class HostHooks;
    // Every size it has measured was answered without its children.
    bool sizesStandAlone() const;
    struct CacheEntry {
        Proposal proposal;
        Size size;
    };

    Host& m_host;
    Node* m_parent;
    mutable bool m_hiddenForExit = false;
    NodeId m_id;
    std::type_index m_tag;
    std::optional<Key> m_key;
    std::size_t m_depth = 0;
    std::shared_ptr<const ViewDesc> m_desc;
    std::vector<std::unique_ptr<Node>> m_children;
    Env m_env;
    Env m_childEnv;
    mutable std::shared_ptr<void> m_local;
    mutable std::unique_ptr<AnimationSlots> m_animations;
    std::vector<Departing> m_departing;
    mutable std::optional<Size> m_drawSize;

    std::array<CacheEntry, 8> m_cache{};
    int m_cacheCount = 0;
    int m_cacheNext = 0;
    bool m_placed = false;
    bool m_placedOnce = false;
    Rect m_frame;

    // Component bookkeeping: environment keys read by body, and whether it must re-run.
    std::vector<EnvKeyId> m_envReads;
    bool m_needsBuild = false;
    ObservationTracking m_tracking;
    mutable ObservationTracking m_paintTracking; // reads made while drawing
    bool m_cachesDrawing = false;
    // The nearest view above that composes the frames below it together, as of the host's count of such views
    // mounted (a node's ancestors never change; a group coming or going changes the count).
    mutable const Node* m_frameGroup = nullptr;
    mutable std::uint64_t m_frameGroupSerial = 0;
    bool m_modifiesTransaction = false; // a transaction modifier (its kind never changes)
    std::uint64_t m_drawingGeneration = 0;
    // Where the subtree draws in the node's own space (frame, ink and children's reach), and the update and
    // moment it was worked out for: the drawing pass asks it of views it would skip.
    mutable Rect m_reach;
    mutable std::uint64_t m_reachSerial = 0;
    mutable double m_reachTime = 0;
    // Whether it depends on the moment too (something in the subtree animates or keeps a bitmap): else it
    // stands until the tree changes.
    mutable bool m_reachTimed = true;
    // The host's updates in which its transform changed last and the time before.
    std::uint64_t m_transformChangedIn = 0;
    std::uint64_t m_transformChangedBefore = 0;
};

} // namespace qelvane::views
