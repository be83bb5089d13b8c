#pragma once

#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Views/AnimationClock.h"
#include "Toolkit/Views/DrawCx.h"
#include "Toolkit/Views/HostAnimations.h"
#include "Toolkit/Views/HostCompositor.h"
#include "Toolkit/Views/HostDamage.h"
#include "Toolkit/Views/InputRouter.h"
#include "Toolkit/Views/MatchedGeometryRegistry.h"
#include "Toolkit/Views/Node.h"
#include "Toolkit/Views/Reconciler.h"
#include "Toolkit/Views/ShadowCache.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/View.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <span>
#include <unordered_set>
#include <vector>

namespace qelvane::views {

// Owns a retained view tree and runs its update: re-run the bodies that must (parents
// first), lay out with cached measurements, then fire geometry callbacks; and draws it.
// ImageRenderer and HostWidget put it on an image or a window.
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

    // Draws the laid-out tree with its top-left corner at the canvas origin (y down). Views
    // outside the canvas's clip are skipped, so a clip to the damage repaints just that.
    void draw(gfx::Canvas& canvas) { m_compositor.draw(canvas); }
    // Draws once per rectangle, clipped to it: what a damage region needs repainted.
    void draw(gfx::Canvas& canvas, std::span<const Rect> region) { draw(canvas, region, region); }
    // The same for `pieces` that cover `asked` (a few boxes around the many bands of a window's region):
    // what lies in a piece but outside every asked rectangle is not drawn where it costs a walk of the tree.
    // `first` runs before, on the thread that draws (a window's background under the views).
    void draw(gfx::Canvas& canvas, std::span<const Rect> pieces, std::span<const Rect> asked,
              const std::function<void()>& first = {})
    {
        m_compositor.draw(canvas, pieces, asked, first);
    }
    // The window area that changed since the last call (null when nothing did), including room
    // for shadows. A new environment damages everything.
    Rect takeDamage() { return m_damage.take(); }
    // The same area as a few rectangles apart from each other (empty when nothing changed): two
    // small changes at opposite corners repaint two small areas, not all that lies between. The area a
    // composited view's own frames changed comes as a rectangle of its own, which may touch the others.
    std::vector<Rect> takeDamageRegion() { return m_damage.takeRegion(); }

    Node* root() const { return m_root.get(); }
    Node* find(NodeId id) const;
    bool needsUpdate() const { return m_needsUpdate || m_repaintDue; }

    // Called when something a component's body read has changed.
    void setNeedsBuild(Node& component);
    // Called once per batch of changes (the live host repaints from here).
    void setOnNeedsUpdate(std::function<void()> fn) { m_onNeedsUpdate = std::move(fn); }

    // Reconciles views made during layout (GeometryReader content) under `node`, whose own
    // size does not depend on them, so measurements above it stay valid.
    void reconcileInLayout(Node& node, std::span<const View> views);
    const Node* layoutBoundary() const { return m_layoutBoundary; }
    // Runs `fn` for `node` during layout and places the node again after any observable it
    // read changes.
    void trackLayoutReads(Node& node, const std::function<void()>& fn);
    // Runs `fn` while drawing `node` and repaints the node after any observable it read changes.
    void trackPaintReads(const Node& node, const std::function<void()>& fn);

    // Runs `fn` once the current update (or the next one) has finished its layout.
    void afterUpdate(std::function<void()> fn);

    // Input in the host's space (points): pointer, wheel and keys. True when a view took it.
    bool handle(const InputEvent& event) { return m_input.handle(event); }
    // The deepest view at a point, following the drawn frames, clips, content shapes and
    // views that take no hits; and that view with its ancestors.
    Node* hitTest(Point p) const { return m_input.hitTest(p); }
    std::vector<Node*> hitPath(Point p) const { return m_input.hitPath(p); }
    // The focused view (0: none). Keys go to it, then to its ancestors.
    NodeId focusedNode() const { return m_input.focused(); }
    void setFocus(NodeId id) { m_input.setFocus(id); }
    // Whether the focused view shows the ring (focus that came from the keyboard).
    bool focusRingShown() const { return m_input.focusVisible(); }
    // The keyboard moved focus: the ring leaves one view and goes round the next.
    void focusRingMoved(NodeId before, NodeId after);
    // Where the ring around a view is drawn, in window points.
    static Rect focusRingRect(const Node& node) { return HostCompositor::focusRingRect(node); }
    // The tooltip of the view at a point, and where that view is.
    std::optional<std::string> helpAt(Point p, Rect* frame = nullptr) const { return m_input.helpAt(p, frame); }
    // Shows context menus (the live host a menu; tests record). The last request is kept.
    void setContextMenuPresenter(std::function<void(const ContextMenuRequest&)> presenter)
    {
        m_input.setContextMenuPresenter(std::move(presenter));
    }
    const std::optional<ContextMenuRequest>& lastContextMenu() const { return m_input.lastContextMenu(); }
    // Opens a menu button's menu, as a press on it does.
    bool openMenu(NodeId id) { return m_input.openMenuOf(id); }
    bool capturingPointer() const { return m_input.capturing(); }

    // Animation. Time is the clock's, in seconds; frames come from it only while something
    // moves, and each repaints (no build, no layout) what moves.
    void setClock(std::shared_ptr<AnimationClock> clock);
    AnimationClock& clock() const { return *m_clock; }
    double time() const { return m_clock->now(); }
    bool isAnimating() const { return m_animations.isAnimating(); }
    // The transaction a change of `node` in the current update runs under.
    Transaction transactionFor(const Node& node) const;
    // A property of `node` changed: it animates from what is shown now when the
    // transaction does, else it snaps and any motion it had ends.
    void animate(const Node& node, AnimationSlot slot, const AnimatableVector& oldModel,
                 const AnimatableVector& newModel, double epsilon);
    void animate(const Node& node, AnimationSlot slot, const AnimatableVector& oldModel,
                 const AnimatableVector& newModel, double epsilon, const Transaction& transaction)
    {
        m_animations.animate(node, slot, oldModel, newModel, epsilon, transaction);
    }
    std::optional<AnimatableVector> presented(const Node& node, AnimationSlot slot) const
    {
        return m_animations.presented(node, slot);
    }
    // Runs `fn` inside the current update with `transaction` in place of the update's own.
    void withUpdateTransaction(const Transaction& transaction, const std::function<void()>& fn)
    {
        m_animations.withUpdateTransaction(transaction, fn);
    }
    // Counts updates; a change seen in one is stamped with its number.
    std::uint64_t updateSerial() const { return m_updateSerial; }
    // Counts changes to the tree's shape, frames, descriptions or animations; what is worked out from them
    // alone (where a subtree draws) stands while it stays.
    std::uint64_t treeSerial() const { return m_treeSerial; }
    void noteTreeChanged() { ++m_treeSerial; }
    MatchedGeometryRegistry& matchedGeometry() { return m_matched; }

    // Counters for tests and benchmarks.
    struct Stats {
        std::size_t bodies = 0;
        std::size_t mounts = 0;
        std::size_t measures = 0;
        std::size_t layoutPasses = 0; // updates that built, measured and placed (not those that had nothing to do)
        std::size_t compositeRepairs = 0; // kept pictures redrawn where other damage fell, not made anew
        std::size_t compositesMade = 0; // kept pictures made whole
        std::size_t compositesDropped = 0;
    };
    const Stats& stats() const { return m_stats; }
    const ShadowCache& shadowCache() const { return m_shadows; }
    void resetStats() { m_stats = {}; }
    // Told of each body run and each measurement the counters count, with the node doing it: what a test
    // asks of "which views did this change touch".
    // With `draws`, each view drawn is told too (Work::draw).
    enum class Work { body, measure, draw };
    void setWorkProbe(std::function<void(Work, const Node&)> probe, bool draws = false)
    {
        m_workProbe = std::move(probe);
        m_probesDraws = draws;
    }

    // Frames of a view that repaints on its own frames alone (ViewDesc::composesOwnFrames) drawn over kept
    // pictures of what lies under and over it, for tests.
    std::size_t compositedFrames() const { return m_compositor.compositedFrames(); }
    // Since launch, in every host: areas drawn by walking the tree, and composed frames. What a repaint costs
    // depends on which way it went, so the live probe reports both.
    static std::uint64_t walkedAreasSinceLaunch() { return HostCompositor::walkedAreasSinceLaunch(); }
    static std::uint64_t composedFramesSinceLaunch() { return HostCompositor::composedFramesSinceLaunch(); }
    // Since launch, in every host: views drawn (into the window or a drawing cache's bitmap), and of them the
    // leaves, which draw content of their own (text, shapes, canvases); the rest only set how those are drawn.
    static std::uint64_t viewsDrawnSinceLaunch();
    static std::uint64_t leavesDrawnSinceLaunch();
    bool keepsComposite() const { return m_compositor.keepsPictures(); }

private:
    friend class HostAnimations;
    friend class HostCompositor;
    friend class HostDamage;
    friend class HostHooks;
    // A measured node is about to take a description that lays out differently: what it answered so far is
    // kept, to be asked again at layout (remeasureChanged), so that a change that keeps its size and
    // baselines measures nothing around it. Not inside a layout, nor for a node never measured.
    bool canDeferRelayout(const Node& node) const;
    void noteRelayout(Node& node);
    void build();
    Size layOut(const Proposal& proposal, std::optional<Size> placedSize);
    void remeasureChanged();
    struct Relayout {
        NodeId id = 0;
        std::size_t depth = 0;
        std::vector<std::pair<Proposal, Size>> answers;
        std::optional<double> firstBaseline, lastBaseline;
        // What else stacks ask of a child: a new one changes how they share their room.
        double priority = 0;
        std::optional<double> spacerWidth, spacerHeight;
        bool empty = false;
        bool operator==(const Relayout&) const = default;
    };
    static Relayout answersOf(const Node& node);
    std::vector<Relayout> m_relayouts;
    bool m_followsResize = false; // this layout follows a new window size alone
    void runPostLayoutHooks();
    void requestUpdate();
    // Only a repaint: the next update takes the damage without a layout pass.
    void requestRepaint();
    void noteTransaction() { m_animations.noteTransaction(); }

    Env m_env;
    View m_rootView;
    Reconciler m_reconciler;
    std::unique_ptr<Node> m_root;
    std::unordered_map<NodeId, Node*> m_nodes;
    std::unordered_set<Node*> m_dirty;
    std::unordered_set<Node*> m_hooked;
    std::vector<std::function<void()>> m_afterUpdate;
    std::vector<std::unique_ptr<Node>> m_retired;
    const Node* m_layoutBoundary = nullptr;
    std::function<void()> m_onNeedsUpdate;
    ShadowCache m_shadows;
    bool m_needsUpdate = true;
    bool m_repaintDue = false;
    bool m_inUpdate = false;
    Stats m_stats;
    std::function<void(Work, const Node&)> m_workProbe;
    bool m_probesDraws = false;

    std::shared_ptr<AnimationClock> m_clock;
    HostAnimations m_animations;
    HostCompositor m_compositor{*this};
    HostDamage m_damage{*this};
    std::uint64_t m_updateSerial = 1;
    std::uint64_t m_treeSerial = 1;
    std::size_t m_transactionModifiers = 0;
    MatchedGeometryRegistry m_matched;
    InputRouter m_input{*this};
};

} // namespace qelvane::views
