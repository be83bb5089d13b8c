#pragma once

#include "Platform/Graphics/Canvas.h"
#include "Platform/Views/Geometry.h"

namespace qelvane::views {

class Node;
class RenderCache;

// The drawing pass: walks placed nodes and lets each description draw itself in its own
// space (origin at its top-left corner, y down) on the canvas.
class DrawCx {
public:
    DrawCx(gfx::Canvas& canvas, RenderCache& cache) : m_canvas(canvas), m_cache(cache) {}

    gfx::Canvas& canvas() { return m_canvas; }
    RenderCache& cache() { return m_cache; }

    void drawNode(const Node& node);
    void drawChildren(const Node& node);

private:
    gfx::Canvas& m_canvas;
    RenderCache& m_cache;
};

} // namespace qelvane::views
