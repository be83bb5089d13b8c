#include "Mascot/Paint/RecordingCanvas.h"

#include <cmath>
#include <variant>

namespace qelvane::testing {

void RecordingCanvas::restore()
{
    if (m_stack.empty())
        return;
    m_state = m_stack.back();
    m_stack.pop_back();
}

RecordingCanvas::Op RecordingCanvas::make(Kind kind, const gfx::Path& path) const
{
    Op op;
    op.kind = kind;
    op.path = path.transformed(m_state.transform);
    op.blend = m_state.blend;
    op.alpha = m_state.alpha;
    op.clipDepth = m_state.clipDepth;
    return op;
}

void RecordingCanvas::clip(const gfx::Path& path, gfx::FillRule rule)
{
    Op op = make(Kind::clip, path);
    op.rule = rule;
    ops.push_back(op);
    ++m_state.clipDepth;
    // An even-odd clip against a huge square keeps the outside: it bounds nothing.
    if (rule == gfx::FillRule::nonZero)
        m_state.clipBox = m_state.clipBox.intersected(op.bounds());
}

void RecordingCanvas::fillPath(const gfx::Path& path, const gfx::Paint& paint, gfx::FillRule rule)
{
    Op op = make(Kind::fill, path);
    op.rule = rule;
    if (const auto* color = std::get_if<gfx::Color>(&paint))
        op.color = *color;
    ops.push_back(op);
}

void RecordingCanvas::strokePath(const gfx::Path& path, const gfx::Paint& paint, const gfx::StrokeStyle& style)
{
    Op op = make(Kind::stroke, path);
    op.style = style;
    if (const auto* color = std::get_if<gfx::Color>(&paint))
        op.color = *color;
    ops.push_back(op);
}

std::vector<RecordingCanvas::Op> RecordingCanvas::only(Kind kind) const
{
    std::vector<Op> out;
    for (const Op& op : ops)
        if (op.kind == kind)
            out.push_back(op);
    return out;
}

std::vector<RecordingCanvas::Op> RecordingCanvas::paints() const
{
    std::vector<Op> out;
    for (const Op& op : ops)
        if (op.kind != Kind::clip)
            out.push_back(op);
    return out;
}

int RecordingCanvas::firstPaintIn(const gfx::Color& color) const
{
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const Op& op = ops[i];
        if (op.kind == Kind::clip || !op.color)
            continue;
        if (near(op.color->r, color.r) && near(op.color->g, color.g) && near(op.color->b, color.b) &&
            near(op.color->a, color.a))
            return int(i);
    }
    return -1;
}

gfx::Rect RecordingCanvas::inkBounds() const
{
    gfx::Rect all = gfx::Rect::null();
    for (const Op& op : ops) {
        if (op.kind == Kind::clip || op.blend != gfx::BlendMode::normal)
            continue;
        gfx::Rect r = op.bounds();
        if (op.kind == Kind::stroke)
            r = r.insetBy(-op.style.width / 2, -op.style.width / 2);
        all = all.united(r);
    }
    return all;
}

} // namespace qelvane::testing
