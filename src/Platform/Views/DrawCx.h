#pragma once

#include "Platform/Graphics/Canvas.h"
#include "Platform/Views/Geometry.h"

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
        : m_canvas(canvas), m_shadows(shadows), m_time(timeSeconds) {}

    gfx::Canvas& canvas() { return m_canvas; }
    ShadowCache& shadows() { return m_shadows; }
    double time() const { return m_time; }

    void drawNode(const Node& node);
    void drawChildren(const Node& node);

private:
    void drawPresent(const Node& node, bool departing);

    gfx::Canvas& m_canvas;
    ShadowCache& m_shadows;
    double m_time; // the moment animations are drawn at
};

} // namespace qelvane::views
