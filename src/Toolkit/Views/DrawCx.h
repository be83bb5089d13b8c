#pragma once

#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Views/Geometry.h"

#include <vector>

namespace qelvane::views {

class Node;

// Slack for antialiasing at the edges of frames when culling and damaging.
inline constexpr double kEdgeSlack = 1;
class ShadowCache;

// The drawing pass: walks placed nodes and lets each description draw itself in its own
// space (origin at its top-left corner, y down) on the canvas.
class DrawCx {
public:
    DrawCx(gfx::Canvas& canvas, ShadowCache& shadows, double timeSeconds = 0)
        : m_canvas(canvas), m_shadows(shadows), m_time(timeSeconds), m_start(canvas.transform()),
          m_repainted(canvas.clipBoundingBox())
    {}

    gfx::Canvas& canvas() { return m_canvas; }
    ShadowCache& shadows() { return m_shadows; }
    double time() const { return m_time; }
    // A measuring pass finds where a subtree draws: effects and containers draw as usual (on a
    // bounds-recording canvas) while each leaf only marks its frame and ink overflow.
    bool measuring() const { return m_measuring; }
    // The area this pass repaints (the canvas's clip when it began), in the current user space.
    Rect repaintedArea() const;
    void setMeasuring(bool on) { m_measuring = on; }

    // A pass that draws only part of the tree around one view, for a host that keeps what lies under and over
    // it as pictures: `under` draws what comes before the view and stops there, noting the canvas state the
    // view would be drawn in; `over` draws only what comes after it; `through` draws up to it and a stand-in
    // for it (its area filled half through), to tell whether the state noted draws it as the pass would.
    enum class Part { all, under, over, through };
    struct Split {
        const Node* node = nullptr;
        Part part = Part::all;
        bool passed = false; // the view was reached
        gfx::AffineTransform transform; // the canvas state it was reached in (under)
        Rect clip = Rect::null();
        double alpha = 1;
        bool plainBlend = true;
    };
    void setSplit(const Node& node, Part part);
    const Split& split() const { return m_split; }
    // A split pass draws through kept bitmaps (a card's drawing cache holds the view's frame of its moment).
    bool splitting() const { return m_split.part != Part::all; }
    // Whether the node is the split view or holds it: only such a node's kept bitmap shows the view itself.
    bool onSplitPath(const Node& node) const;
    static Rect standInRect(const Node& node);
    static gfx::Color standInColor() { return gfx::Color{1, 0, 1, 0.5}; }
    // Draws the view alone in the canvas's current state, as the drawing pass would.
    void drawOwn(const Node& node);

    void drawNode(const Node& node);
    void drawChildren(const Node& node);
    // Where the node's children draw, in its own space, by a measuring pass. With a pixel scale the area
    // is grown to whole device pixels at that scale, and is null when nothing is drawn.
    Rect measureChildren(const Node& node, double pixelScale = 0) const;

private:
    void drawPresent(const Node& node, bool departing);
    // What the node and everything below it draw, in its own space: its rectangle with ink, moved and
    // turned content and the children's reach (a card's shadow beyond its container).
    Rect reach(const Node& node) const;

    gfx::Canvas& m_canvas;
    ShadowCache& m_shadows;
    double m_time; // the moment animations are drawn at
    bool m_measuring = false;
    gfx::AffineTransform m_start;
    Rect m_repainted;
    Split m_split;
    std::vector<const Node*> m_splitPath; // the split view's ancestors
};

} // namespace qelvane::views
