#include "Toolkit/Views/ScrollView.h"

#include "Toolkit/Views/DrawCx.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/InputModifiers.h"
#include "Toolkit/Views/ModifierDesc.h"

namespace qelvane::views {

namespace {

// Qt::Key_* codes.
constexpr int kKeySpace = 0x20, kKeyHome = 0x01000010, kKeyEnd = 0x01000011, kKeyPageUp = 0x01000016,
              kKeyPageDown = 0x01000017;
// One line of a wheel notch or an arrow of a scroll bar.
constexpr double kLineStep = 20;

} // namespace

class ScrollViewDesc final : public ModifierDesc, public WheelResponder {
public:
    ScrollViewDesc(Axis axis, View content, ScrollController* controller)
        : ModifierDesc(std::move(content)), m_axis(axis), m_controller(controller)
    {}

    // The content finds the controller (edge scrolling during a drag).
    Env environment(const Env& inherited) const override
    {
        return m_controller ? inherited.with<EnclosingScrollKey>(m_controller) : inherited;
    }
    bool sameLayout(const ViewDesc& o) const override
    {
        const auto* d = dynamic_cast<const ScrollViewDesc*>(&o);
        return d && d->m_axis == m_axis && d->m_controller == m_controller;
    }
    // Offered both lengths, it takes them whatever the content's size.
    bool sizeNeedsChildren(const Proposal& p) const override { return !p.width || !p.height; }
    Size sizeThatFits(const Proposal& p, Node& node) const override
    {
        return p.replacingUnspecified(content(node).sizeThatFits(contentProposal(p)));
    }
    void placeChildren(Node& node) const override
    {
        ScrollController& ctl = controller(node);
        ctl.m_host = &node.host();
        ctl.m_nodeId = node.id();
        ctl.m_viewportFrame = node.windowFrame();
        Node& c = content(node);
        const Size cs = c.sizeThatFits(contentProposal(Proposal::of(node.size())));
        const auto put = [&] {
            if (m_axis == Axis::vertical)
                c.place({(node.size().width - cs.width) / 2, -ctl.offset(), cs.width, cs.height});
            else
                c.place({-ctl.offset(), (node.size().height - cs.height) / 2, cs.width, cs.height});
        };
        put(); // places the content's children, so a keyed target can be found
        ctl.resolve(c, along(cs, m_axis), along(node.size(), m_axis), m_axis, node.env().get<ScrollRevealInsetKey>());
        put();
    }
    // The wheel moves the content along the axis; a scroll view already at its end lets
    // the delta go on to an outer one.
    bool wheel(Node& node, const InputEvent& e) const override
    {
        const double delta = m_axis == Axis::vertical ? e.wheelDelta.y : e.wheelDelta.x;
        if (delta == 0)
            return false;
        ScrollController& ctl = controller(node);
        const double before = ctl.offset();
        ctl.scrollBy(delta);
        return ctl.offset() != before;
    }
    // As a scroll area does: a page less one line for Page Up/Down and Space (Shift+Space back),
    // the ends for Home and End.
    bool scrollKey(Node& node, const InputEvent& e) const override
    {
        if (m_axis != Axis::vertical || (e.modifiers & ~InputEvent::shift))
            return false;
        ScrollController& ctl = controller(node);
        const double page = std::max(kLineStep, ctl.viewportLength() - kLineStep);
        const bool shift = e.has(InputEvent::shift);
        double to = ctl.offset();
        switch (e.key) {
        case kKeyPageUp: to -= page; break;
        case kKeyPageDown: to += page; break;
        case kKeySpace: to += shift ? -page : page; break;
        case kKeyHome: to = 0; break;
        case kKeyEnd: to = ctl.maxOffset(); break;
        default: return false;
        }
        if (shift && e.key != kKeySpace)
            return false;
        const double before = ctl.offset();
        ctl.setOffset(to);
        return ctl.offset() != before;
    }
    Point reveal(Node& node, const Rect& r) const override
    {
        ScrollController& ctl = controller(node);
        const Rect v = node.presentedWindowFrame();
        const bool vertical = m_axis == Axis::vertical;
        const double start = vertical ? r.y : r.x, length = vertical ? r.height : r.width;
        const double viewStart = vertical ? v.y : v.x;
        const double viewLength = (vertical ? v.height : v.width) - node.env().get<ScrollRevealInsetKey>();
        // A margin of a line, so the ring around the view shows too.
        double delta = 0;
        if (start + length > viewStart + viewLength)
            delta = start + length + kLineStep / 2 - (viewStart + viewLength);
        if (start + delta < viewStart)
            delta = start - kLineStep / 2 - viewStart;
        const double before = ctl.offset();
        ctl.setOffset(before + delta);
        const double moved = ctl.offset() - before;
        return vertical ? Point{0, moved} : Point{moved, 0};
    }
    std::optional<Point> pointForChildren(const Node& node, Point p) const override
    {
        if (!rectOf({}, node.size()).contains(p))
            return std::nullopt;
        return p;
    }
    void draw(DrawCx& cx, const Node& node) const override
    {
        gfx::CanvasStateSaver saver(cx.canvas());
        cx.canvas().clipToRect(rectOf({}, node.size()));
        cx.drawChildren(node);
    }

private:
    Proposal contentProposal(const Proposal& p) const
    {
        return m_axis == Axis::vertical ? Proposal{p.width, std::nullopt} : Proposal{std::nullopt, p.height};
    }
    ScrollController& controller(Node& node) const
    {
        return m_controller ? *m_controller : node.local<ScrollController>();
    }

    Axis m_axis;
    ScrollController* m_controller;
};

void ScrollController::scrollTo(Key key, UnitPoint anchor)
{
    m_request = Request{std::move(key), anchor};
    needsPlacement();
}

void ScrollController::reveal(Key key)
{
    m_request = Request{std::move(key), UnitPoint::top()};
    m_request->reveal = true;
    needsPlacement();
}

void ScrollController::setOffsetAfterLayout(double offset)
{
    m_request = Request{Key(std::string()), UnitPoint::top(), offset};
    needsPlacement();
}

void ScrollController::needsPlacement()
{
    if (!m_host)
        return;
    if (Node* n = m_host->find(m_nodeId))
        n->setNeedsPlacement();
}

void ScrollController::setOffset(double offset)
{
    // A scroll of the user's own ends a wait for an offset to fit.
    if (m_request && m_request->offset)
        m_request.reset();
    const double v = clamp(offset);
    if (v == m_offset)
        return;
    m_offset = v;
    needsPlacement();
}

double ScrollController::clamp(double v) const
{
    return std::clamp(v, 0.0, std::max(0.0, m_contentLength - m_viewportLength));
}

namespace {

// Frame of the first descendant with the key, relative to `root`'s content origin.
std::optional<Rect> findKeyed(const Node& node, const Key& key, Point origin)
{
    for (const auto& c : node.children()) {
        const Point o{origin.x + c->frame().x, origin.y + c->frame().y};
        if (c->key() == key)
            return rectOf(o, c->frame().size());
        if (auto r = findKeyed(*c, key, o))
            return r;
    }
    return std::nullopt;
}

} // namespace

void ScrollController::resolve(const Node& content, double contentLength, double viewportLength, Axis axis,
                               double hiddenEnd)
{
    m_contentLength = contentLength;
    m_viewportLength = viewportLength;
    if (m_request && m_request->offset) {
        // A page coming back may grow to its length over a few layouts (its parts arrive, the window springs
        // open): the offset is held until it fits, for a while.
        m_offset = *m_request->offset;
        if (clamp(m_offset) == m_offset || ++m_request->tries >= Request::maxTries)
            m_request.reset();
    } else if (m_request) {
        if (auto r = findKeyed(content, m_request->key, {})) {
            const double start = axis == Axis::vertical ? r->y : r->x;
            const double length = axis == Axis::vertical ? r->height : r->width;
            const double a = axis == Axis::vertical ? m_request->anchor.y : m_request->anchor.x;
            if (m_request->reveal) {
                const double shown = std::max(0.0, viewportLength - hiddenEnd);
                if (start < m_offset)
                    m_offset = start;
                else if (start + length > m_offset + shown)
                    m_offset = std::min(start, start + length - shown);
            } else {
                m_offset = start - a * (viewportLength - length);
            }
        }
        m_request.reset();
    }
    m_offset = clamp(m_offset);
}

View ScrollView(Axis axis, View content, ScrollController* controller)
{
    return View(std::make_shared<const ScrollViewDesc>(axis, std::move(content), controller));
}

} // namespace qelvane::views
