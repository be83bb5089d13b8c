#include "Platform/Views/DrawCx.h"

#include "Platform/Views/Node.h"

namespace qelvane::views {

void DrawCx::drawNode(const Node& node) {
    const Rect& f = node.frame();
    if (node.desc().isEmptyPlaceholder()) return;
    const double out = node.desc().inkOverflow() + kEdgeSlack;
    if (!intersects(f.insetBy(-out, -out), m_canvas.clipBoundingBox())) return;
    m_canvas.translate(f.x, f.y);
    node.desc().draw(*this, node);
    m_canvas.translate(-f.x, -f.y);
}

void DrawCx::drawChildren(const Node& node) {
    for (const auto& c : node.children()) drawNode(*c);
}

} // namespace qelvane::views
