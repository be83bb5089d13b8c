#include "Toolkit/Views/DrawCx.h"

#include "Toolkit/Views/DrawingCacheState.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/HostHooks.h"
#include "Toolkit/Views/Node.h"
#include "Toolkit/Views/StackDesc.h"
#include "Toolkit/Views/ZOrder.h"

#include "Toolkit/Graphics/BoundsRecordingCanvas.h"

#include <algorithm>
#include <cmath>

namespace qelvane::views {

namespace {

// One axis of followParent: a child against the leading edge stays there, one against the
// trailing edge keeps its distance to it, and one in between keeps its centre's relative place.
double followAxis(double pos, double size, double model, double drawn)
{
    constexpr double kTouch = 1e-6;
    if (std::abs(pos) <= kTouch)
        return pos;
    if (std::abs(pos + size - model) <= kTouch)
        return drawn - size;
    const double k = model > 0 ? drawn / model : 1;
    return pos * k + (size * k - size) / 2;
}

// While a parent is drawn at a size other than its laid-out one (its frame animates), a
// child that filled it fills the drawn size, and others keep their place along each edge. A
// stack's children keep the places it gave them along its axis: a bar between a header and a
// growing page stays under the header.
Rect followParent(const Rect& f, Size model, Size drawn, std::optional<Axis> sequence)
{
    if (model == drawn)
        return f;
    if (f.x == 0 && f.y == 0 && f.size() == model)
        return rectOf({}, drawn);
    return {sequence == Axis::horizontal ? f.x : followAxis(f.x, f.width, model.width, drawn.width),
            sequence == Axis::vertical ? f.y : followAxis(f.y, f.height, model.height, drawn.height), f.width,
            f.height};
}

} // namespace

void DrawCx::drawNode(const Node& node)
{
    // A departing child is drawn where it stood, under whatever took its place, whichever
    // way the parent orders its children.
    if (const Node* p = node.parent(); p && !p->departing().empty()) {
        const auto& siblings = p->children();
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() != &node)
                continue;
            for (const auto& d : p->departing())
                if (d.index == i || (i + 1 == siblings.size() && d.index > i))
                    drawPresent(*d.node, true);
        }
    }
    drawPresent(node, false);
}

void DrawCx::setSplit(const Node& node, Part part)
{
    m_split = Split{};
    m_split.node = &node;
    m_split.part = part;
    m_splitPath.clear();
    for (const Node* n = node.parent(); n; n = n->parent())
        m_splitPath.push_back(n);
}

bool DrawCx::onSplitPath(const Node& node) const
{
    return m_split.part != Part::all &&
        (&node == m_split.node || std::find(m_splitPath.begin(), m_splitPath.end(), &node) != m_splitPath.end());
}

Rect DrawCx::standInRect(const Node& node)
{
    const double out = node.desc().inkOverflow() + kEdgeSlack;
    return rectOf({}, node.size()).insetBy(-out, -out);
}

void DrawCx::drawOwn(const Node& node)
{
    HostHooks(node.host()).countDraw(node);
    node.desc().draw(*this, node);
}

void DrawCx::drawPresent(const Node& node, bool departing)
{
    if (node.desc().isEmptyPlaceholder())
        return;
    if (m_split.part != Part::all) {
        if (m_split.passed && m_split.part != Part::over)
            return;
        // Before the view, only the views it lies in are walked: they set where and how it is drawn.
        if (m_split.part == Part::over && !m_split.passed && &node != m_split.node &&
            std::find(m_splitPath.begin(), m_splitPath.end(), &node) == m_splitPath.end())
            return;
    }
    Rect f = node.presentedFrame();
    // A departing child's frame belongs to the parent's old layout, not to the size the parent is
    // heading for: it stays where it stood. A child on its own way (a linked view in flight) is
    // already shown where it should be in its parent.
    const bool inFlight = node.hasAnimations() && [&] {
        const auto track = node.animations().get(AnimationSlot::frame);
        return track && !track->finished(m_time);
    }();
    // One that asked to stand where its layout puts it keeps its frame (a tab page coming in while the page
    // area changes height).
    if (node.parent() && !departing && !inFlight && !node.desc().standsAtLayout())
        if (node.parent()->m_frame.size() != node.parent()->size()) {
            const auto* stack = dynamic_cast<const StackDesc*>(&node.parent()->desc());
            f = followParent(f, node.parent()->m_frame.size(), node.parent()->size(),
                             stack ? std::optional<Axis>(stack->axis()) : std::nullopt);
        }
    const double out = node.desc().inkOverflow() + kEdgeSlack;
    // A view is skipped only when neither it nor anything below it reaches the clip: a child's shadow may
    // fall beyond its container's frame, and a repaint of just that edge must draw it.
    // One animating may draw beyond its frame (a text cross-fading from a longer one).
    Rect ink = f;
    if (node.hasAnimations())
        ink = ink.united(node.desc().animatedBounds(node).offsetBy(f.x, f.y));
    // A split pass must reach its view even when the clip misses it (a picture redrawn only where a label
    // changed): the views after it are drawn only once it has been passed.
    if (const Rect clip = m_canvas.clipBoundingBox(); !onSplitPath(node) && !intersects(ink.insetBy(-out, -out), clip) &&
        (node.children().empty() || !intersects(reach(node).offsetBy(f.x, f.y), clip)))
        return;
    if (node.m_hiddenForExit)
        return;
    double fade = 1;
    if (node.hasAnimations())
        if (auto track = node.animations().get(AnimationSlot::transitionOpacity))
            fade = track->value(m_time).v[0];
    if (fade <= 0)
        return;
    const double alpha = m_canvas.alpha();
    if (fade < 1)
        m_canvas.setAlpha(alpha * fade);
    if (f.size() != node.m_frame.size())
        node.m_drawSize = f.size();
    m_canvas.translate(f.x, f.y);
    if (m_measuring && node.children().empty() && node.departing().empty()) {
        m_canvas.fillRect(rectOf({}, node.size()).insetBy(-out, -out), gfx::Color::black());
    } else if (m_split.part != Part::all && &node == m_split.node) {
        m_split.passed = true;
        m_split.transform = m_canvas.transform();
        m_split.clip = m_canvas.clipBoundingBox();
        m_split.alpha = m_canvas.alpha();
        m_split.plainBlend = m_canvas.blendMode() == gfx::BlendMode::normal;
        if (m_split.part == Part::through)
            m_canvas.fillRect(standInRect(node), standInColor());
    } else {
        if (!m_measuring)
            HostHooks(node.host()).countDraw(node);
        node.desc().draw(*this, node);
    }
    m_canvas.translate(-f.x, -f.y);
    node.m_drawSize.reset();
    if (fade < 1)
        m_canvas.setAlpha(alpha);
}

Rect DrawCx::reach(const Node& node) const
{
    // Worked out once per state of the tree, and per moment where the subtree animates: a frame of a small
    // repaint skips most of the tree without walking it.
    const std::uint64_t serial = node.host().treeSerial();
    if (node.m_reachSerial == serial && (!node.m_reachTimed || node.m_reachTime == m_time))
        return node.m_reach;
    const double out = node.desc().inkOverflow() + kEdgeSlack;
    Rect r = rectOf({}, node.size());
    if (const Rect drawn = node.desc().animatedBounds(node); drawn != r)
        r = r.united(drawn);
    r = r.insetBy(-out, -out);
    // Whether a bitmap is kept changes as frames are drawn.
    bool timed = node.hasAnimations() || node.m_cachesDrawing || node.m_drawSize.has_value();
    const auto keep = [&](const Rect& reach) {
        node.m_reach = reach;
        node.m_reachSerial = serial;
        node.m_reachTime = m_time;
        node.m_reachTimed = timed;
        return reach;
    };
    // A kept drawing cache's subtree draws within its bitmap's ink: a card kept whole is not walked.
    if (node.m_cachesDrawing && node.hasLocal())
        if (const auto& state = node.local<DrawingCacheState>(); state.holdsDrawing(node.frame().size()))
            return keep(r.united(state.ink.insetBy(-kEdgeSlack, -kEdgeSlack)));
    const auto own = node.desc().childTransform(node);
    const auto childReach = [&](const Node& c) {
        Rect cr = reach(c);
        timed = timed || c.m_reachTimed;
        // Where it is laid out and where it is shown on its way there.
        const Rect at = c.presentedFrame();
        cr = cr.offsetBy(at.x, at.y).united(cr.offsetBy(c.frame().x, c.frame().y));
        r = r.united(own ? own->mapRect(cr) : cr);
    };
    for (const auto& c : node.children())
        childReach(*c);
    for (const auto& d : node.departing()) {
        timed = true;
        childReach(*d.node);
    }
    return keep(r);
}

Rect DrawCx::repaintedArea() const
{
    const auto back = m_canvas.transform().inverted();
    if (!back || m_repainted.isNull())
        return m_repainted;
    return m_start.then(*back).mapRect(m_repainted);
}

Rect DrawCx::measureChildren(const Node& node, double pixelScale) const
{
    gfx::BoundsRecordingCanvas bounds(Rect::infinite(), gfx::CanvasOrientation::yDown);
    if (pixelScale > 0)
        bounds.concat(gfx::AffineTransform::scaling(pixelScale, pixelScale));
    DrawCx measure(bounds, m_shadows, m_time);
    measure.setMeasuring(true);
    measure.drawChildren(node);
    const Rect px = bounds.bounds();
    if (pixelScale <= 0)
        return px;
    if (px.isEmpty())
        return Rect::null();
    const double x0 = std::floor(px.minX()), y0 = std::floor(px.minY());
    return Rect{x0 / pixelScale, y0 / pixelScale, (std::ceil(px.maxX()) - x0) / pixelScale,
                (std::ceil(px.maxY()) - y0) / pixelScale};
}

void DrawCx::drawChildren(const Node& node)
{
    if (const std::vector<const Node*> order = paintOrder(node); !order.empty()) {
        for (const Node* c : order)
            drawNode(*c);
    } else {
        for (const auto& c : node.children())
            drawNode(*c);
    }
    if (node.children().empty())
        for (const auto& d : node.departing())
            drawPresent(*d.node, true);
}

} // namespace qelvane::views
