#include "Platform/Views/DrawCx.h"

#include "Platform/Views/Node.h"

namespace qelvane::views {

namespace {
// Room for what a view may draw beyond its frame (shadows, halos) before it is culled.
constexpr double kInkMargin = 48;
} // namespace

void DrawCx::drawNode(const Node& node) {
    const Rect& f = node.frame();
    if (node.desc().isEmptyPlaceholder()) return;
    if (!intersects(f.insetBy(-kInkMargin, -kInkMargin), m_canvas.clipBoundingBox())) return;
    m_canvas.translate(f.x, f.y);
    node.desc().draw(*this, node);
    m_canvas.translate(-f.x, -f.y);
}

void DrawCx::drawChildren(const Node& node) {
    for (const auto& c : node.children()) drawNode(*c);
}

} // namespace qelvane::views
