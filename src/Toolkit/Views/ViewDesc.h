#pragma once

#include "Toolkit/Graphics/AffineTransform.h"
#include "Toolkit/Views/Env.h"
#include "Toolkit/Views/Proposal.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qelvane::views {

class Ctx;
class DrawCx;
class Host;
class Node;
class View;

// What a view says about itself: an immutable description, shared by the View values that
// screen code builds on every evaluation and by the retained Node it became. Each kind of
// view overrides the steps it takes part in; the defaults pass everything to one child.
class ViewDesc {
public:
    virtual ~ViewDesc() = default;

    // Children given in the description. Components have none here: theirs come from body().
    virtual std::span<const View> children() const { return {}; }
    virtual bool isComponent() const { return false; }
    // Children made while laying out (GeometryReader): reconciliation leaves them alone.
    virtual bool buildsChildrenInLayout() const { return false; }
    virtual View body(Ctx& cx) const;

    // The environment this view's children see.
    virtual Env environment(const Env& inherited) const { return inherited; }
    // Whether an older description of the same kind changes the environment the same way.
    virtual bool sameEnvironmentEffect(const ViewDesc&) const { return true; }

    // Layout: the size for a proposal (may be asked several times), then placement of the
    // children inside the node's own bounds (node.size() is known by then).
    virtual Size sizeThatFits(const Proposal& proposal, Node& node) const;
    virtual void placeChildren(Node& node) const;
    virtual double layoutPriority(const Node& node) const;
    // Whether the size answered for this proposal may depend on the children's sizes. A view that answers
    // without asking them (a frame of fixed width and height) keeps its measurements when something below
    // changes, and only places its children again: a changed text inside a card re-measures the card's
    // views, not the page's.
    virtual bool sizeNeedsChildren(const Proposal&) const { return true; }
    // Distance from the top to a text baseline, for baseline alignment in stacks.
    virtual std::optional<double> baseline(const Node& node, VAlign which) const;
    // A spacer along an axis answers its minimum length; anything else nothing.
    virtual std::optional<double> spacerMinLength(Axis) const { return std::nullopt; }
    // An empty placeholder (a false `when`) takes neither space nor spacing.
    virtual bool isEmptyPlaceholder() const { return false; }

    // Whether an older description of the same kind lays out exactly like this one, so
    // the node keeps its measurements.
    virtual bool sameLayout(const ViewDesc&) const { return false; }

    virtual void draw(DrawCx& cx, const Node& node) const;
    // Whether an older description of the same kind draws exactly like this one, children
    // aside: then a fresh description alone repaints nothing. Views that draw nothing of their
    // own keep this default; every view that draws must compare what it draws.
    virtual bool samePaint(const ViewDesc&) const { return true; }
    // How far this view itself draws beyond its frame (a shadow, half a stroke); children
    // answer for themselves. Culling and damage allow for it.
    virtual double inkOverflow() const { return 0; }
    // Whether the view keeps its children's drawing as a bitmap: the host then tells it (through
    // the node's drawing generation) whenever something below changes how it looks.
    virtual bool cachesDrawing() const { return false; }
    // It repaints only on frames of its own (a live canvas reading a frame counter while drawing), drawing
    // nothing of the views around it: the host may keep what lies under and over it as pictures.
    virtual bool composesOwnFrames() const { return false; }
    // What its own frames changed since it was last asked, in its own space: called once per such frame
    // reaching the host. None: all of it.
    virtual std::optional<std::vector<Rect>> takeOwnFrameDamage() const { return std::nullopt; }
    // The views below that repaint on frames of their own are composed as one: each of their frames draws
    // this subtree alone between kept pictures of what lies under and over it (a row of gauges that settle
    // together after a sample).
    virtual bool composesFramesTogether() const { return false; }
    // Whether, while its parent is drawn at a size other than its laid-out one, the view stands where its
    // layout puts it rather than keeping to the parent's edges.
    virtual bool standsAtLayout() const { return false; }

    // Lifecycle: the node got this description in place of `older` / is about to go.
    virtual void didUpdate(const ViewDesc& /*older*/, Host& /*host*/) const {}
    // The same, with the node: animatable parameters hand their changes to the host here.
    virtual void didUpdateNode(const ViewDesc& /*older*/, Node& /*node*/) const {}
    // What the node draws now in its own space (effects that move or scale reach beyond
    // the frame); an animation frame repaints it.
    virtual Rect animatedBounds(const Node& node) const;
    // How drawing moves, scales or turns the children (from their space into this view's), when it does.
    virtual std::optional<gfx::AffineTransform> childTransform(const Node& /*node*/) const { return std::nullopt; }
    virtual void willUnmount(Host& /*host*/) const {}

    // Hit testing, in the node's own space (origin at its top-left corner). Whether what the
    // view itself draws covers the point (children answer for themselves):
    virtual bool hitsSelf(const Node& /*node*/, Point /*p*/) const { return false; }
    // Where the point lies in the children's space, or nothing when the view keeps its
    // children from being hit there (a clip, hidden, no hit testing).
    virtual std::optional<Point> pointForChildren(const Node& /*node*/, Point p) const { return p; }
    // Whether the last child is drawn on top (a background draws its second child below).
    virtual bool lastChildOnTop() const { return true; }
    // Whether nothing below is shown at all (hidden, fully transparent): it is not read.
    virtual bool hidesContent(const Node& /*node*/) const { return false; }
    // Whether a child is shown at all (one of several alternatives that was not chosen is not).
    virtual bool showsChild(const Node& /*child*/) const { return true; }
    // What the view says when read aloud (a text's string).
    virtual std::optional<std::string> spokenText() const { return std::nullopt; }
};

// Runs `fn` after the current update (callbacks may change state; never in the middle of one).
void queueAfterUpdate(Host& host, std::function<void()> fn);

} // namespace qelvane::views
