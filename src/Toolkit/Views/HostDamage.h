#pragma once

#include "Toolkit/Graphics/AffineTransform.h"
#include "Toolkit/Views/DamageRegion.h"
#include "Toolkit/Views/Geometry.h"
#include "Toolkit/Views/Node.h"

#include <functional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qelvane::views {

class Host;
class ViewDesc;

// A host's damage: what changed since the last repaint, in window points, as a `DamageRegion`. It hears of the
// views mounted, changed and moved by an update and damages them after layout, where they stood and where they
// stand; it maps a view's damage into the window through the offsets, scales and turns above it, tells the
// drawing caches above what went stale, and hands each rectangle to the host's compositor on its way in. Owned
// by its host.
class HostDamage {
public:
    explicit HostDamage(Host& host) : m_host(host) {}
    HostDamage(const HostDamage&) = delete;
    HostDamage& operator=(const HostDamage&) = delete;

    // Everything is damage until the next repaint (a new environment, a first paint): nothing is measured.
    void damageAll() { m_damageAll = true; }
    bool damagesAll() const { return m_damageAll; }

    // What an update did, damaged once it has laid out (collect).
    void mounted(const Node& node);
    // A description that paints differently: where the node was drawn, now and after layout.
    void updated(const Node& node, const ViewDesc& older, bool subtree);
    // Only the first move of a layout counts: stacks place children once to read their baselines.
    void moved(const Node& node, const Rect& oldFrame) { m_moved.emplace(node.id(), oldFrame); }
    void unmounting(const Node& node);
    void collect();
    void drawingCacheMounted() { ++m_drawingCaches; }
    void drawingCacheGone() { --m_drawingCaches; }

    // The window area that changed since the last call, as Host::takeDamage and takeDamageRegion hand it out.
    Rect take();
    std::vector<Rect> takeRegion();

    // How a node's space reaches the window (the root's frame aside): through its ancestors' frames and
    // the offsets, scales and turns they draw their children with.
    struct ToWindow {
        gfx::AffineTransform map;
        bool transformed = false; // some view above moves, scales or turns what it draws
        Point plain; // the frames' sum alone
    };
    ToWindow toWindow(const Node& node) const;

    void damage(const Node& node, const Rect& windowRect);
    void damageSubtree(const Node& node, const Rect& windowRect);
    void damageMapped(const Node& node, const Rect& windowRect, const ToWindow& w, Point shift);
    // The rectangles of `node`'s own space that its own frames changed, into the window.
    void damageOwnParts(const Node& node, std::span<const Rect> parts, const ToWindow& w);
    // Into the damage, past what composites make of it.
    void add(Rect windowRect);

    // Within one pass over a still tree (the damage after a layout, an animation frame), what each subtree
    // draws is measured once, so a subtree already inside the damage is not walked again: a frame of a
    // sliding page damages the page through several animating views around it, and each would walk it.
    struct SubtreeBound {
        Rect rect = Rect::null(); // what the subtree's views cover, as the damage counts them, in its space
        bool turns = false; // some view inside scales or turns its children
    };
    SubtreeBound subtreeBound(const Node& node);
    class BoundsPass {
    public:
        explicit BoundsPass(HostDamage& damage) : m_damage(damage) { m_damage.m_boundsPass = true; }
        ~BoundsPass()
        {
            m_damage.m_boundsPass = false;
            m_damage.m_subtreeBounds.clear();
        }
        BoundsPass(const BoundsPass&) = delete;
        BoundsPass& operator=(const BoundsPass&) = delete;

    private:
        HostDamage& m_damage;
    };

    // Something at `node` changed how it looks over `change` (in its own space, asked only when a cache
    // is above): every drawing cache above it is stale there.
    void invalidateDrawingCaches(const Node& node, const std::function<Rect()>& change);
    // What a node standing at `windowRect` (maybe where it stood) covers in its own space, as the window's
    // damage counts it.
    Rect changeOf(const Node& node, const Rect& windowRect) const;
    // What a node's subtree reaches in its own space, as the damage counts it.
    Rect subtreeReach(const Node& node) const;

private:
    // The same as damage and damageSubtree without telling caches above (the parts of a subtree whose top is
    // damaged).
    void damageNode(const Node& node, const Rect& windowRect);
    void damageTree(const Node& node, const Rect& windowRect);
    void damageTreeMapped(const Node& node, const Rect& windowRect, const ToWindow& w, Point shift);
    bool damageHolds(const Node& node, const Rect& windowRect, const ToWindow& w, Point shift);
    Rect subtreeChangeOf(const Node& node, const Rect& windowRect) const;
    Rect rootFrame() const;
    // Where the focus ring is to be drawn now (null: none).
    Rect ringToDraw() const;

    Host& m_host;
    DamageRegion m_region;
    bool m_damageAll = true;
    bool m_boundsPass = false;
    std::unordered_map<const Node*, SubtreeBound> m_subtreeBounds;
    std::vector<std::pair<NodeId, bool>> m_changed; // damaged (with or without their subtree) after layout
    std::unordered_map<NodeId, Rect> m_moved; // where they were before this layout
    std::unordered_set<NodeId> m_mounted; // mounted since the last layout
    std::size_t m_drawingCaches = 0;
    Rect m_ringDrawn = Rect::null(); // where the focus ring was last damaged for
};

} // namespace qelvane::views
