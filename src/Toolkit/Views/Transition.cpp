#include "Toolkit/Views/Transition.h"

#include "Toolkit/Views/Animated.h"
#include "Toolkit/Views/DrawCx.h"
#include "Toolkit/Views/ModifierDesc.h"
#include "Toolkit/Views/TransitionDesc.h"

namespace qelvane::views {

namespace {

// Shifts its content by a fraction of its own size towards an edge (a move transition).
class EdgeMoveDesc final : public ModifierDesc {
public:
    EdgeMoveDesc(View content, Edge edge, double fraction)
        : ModifierDesc(std::move(content)), m_edge(edge), m_fraction(fraction)
    {}
    bool sameLayout(const ViewDesc& o) const override { return typeid(o) == typeid(*this); }
    bool samePaint(const ViewDesc& o) const override
    {
        return sameAs(*this, o, [](auto& d) { return std::pair(d.m_edge, d.m_fraction); });
    }
    void didUpdateNode(const ViewDesc& older, Node& node) const override
    {
        animateChange(node, AnimationSlot::effect, vec(static_cast<const EdgeMoveDesc&>(older).m_fraction),
                      vec(m_fraction), 0.001);
    }
    void draw(DrawCx& cx, const Node& node) const override
    {
        const Point d = shift(node);
        cx.canvas().translate(d.x, d.y);
        cx.drawChildren(node);
        cx.canvas().translate(-d.x, -d.y);
    }
    Rect animatedBounds(const Node& node) const override
    {
        const Point d = shift(node);
        return rectOf(d, node.size());
    }

private:
    Point shift(const Node& node) const
    {
        const double f = presentedOr(node, AnimationSlot::effect, vec(m_fraction)).v[0];
        const Size s = node.size();
        switch (m_edge) {
        case Edge::top: return {0, -s.height * f};
        case Edge::bottom: return {0, s.height * f};
        case Edge::leading: return {-s.width * f, 0};
        case Edge::trailing: return {s.width * f, 0};
        }
        return {};
    }

    Edge m_edge;
    double m_fraction;
};

bool active(TransitionPhase p) { return p != TransitionPhase::identity; }

} // namespace

Transition Transition::custom(Body body)
{
    Transition t;
    t.m_body = std::move(body);
    return t;
}

Transition Transition::identity()
{
    return custom([](View content, TransitionPhase) { return content; });
}

Transition Transition::opacity()
{
    return custom([](View content, TransitionPhase p) { return content.opacity(active(p) ? 0 : 1); });
}

Transition Transition::scale(double scale, UnitPoint anchor)
{
    return custom([=](View content, TransitionPhase p) { return content.scaleEffect(active(p) ? scale : 1, anchor); });
}

Transition Transition::offset(double x, double y)
{
    return custom(
        [=](View content, TransitionPhase p) { return active(p) ? content.offset(x, y) : content.offset(0, 0); });
}

Transition Transition::move(Edge edge)
{
    return custom([=](View content, TransitionPhase p) {
        return View(std::make_shared<const EdgeMoveDesc>(std::move(content), edge, active(p) ? 1.0 : 0.0));
    });
}

Transition Transition::push(Edge from)
{
    const Edge to = [from] {
        switch (from) {
        case Edge::top: return Edge::bottom;
        case Edge::bottom: return Edge::top;
        case Edge::leading: return Edge::trailing;
        case Edge::trailing: return Edge::leading;
        }
        return Edge::top;
    }();
    return asymmetric(move(from).combined(opacity()), move(to).combined(opacity()));
}

Transition Transition::asymmetric(Transition insertion, Transition removal)
{
    // Both are always applied, each at rest outside its own half, so the structure of the
    // view never changes between phases.
    Transition t = custom([ins = insertion, rem = removal](View content, TransitionPhase p) {
        const auto outPhase = p == TransitionPhase::didDisappear ? p : TransitionPhase::identity;
        const auto inPhase = p == TransitionPhase::willAppear ? p : TransitionPhase::identity;
        return ins.apply(rem.apply(std::move(content), outPhase), inPhase);
    });
    t.m_insertionAnimation = insertion.m_insertionAnimation;
    t.m_removalAnimation = removal.m_removalAnimation;
    return t;
}

Transition Transition::combined(Transition other) const
{
    const bool stands = m_standsAtLayout || other.m_standsAtLayout;
    Transition t = custom([a = *this, b = std::move(other)](View content, TransitionPhase p) {
        return a.apply(b.apply(std::move(content), p), p);
    });
    t.m_insertionAnimation = m_insertionAnimation;
    t.m_removalAnimation = m_removalAnimation;
    t.m_standsAtLayout = stands;
    return t;
}

Transition Transition::animation(Animation animation) const
{
    Transition t = *this;
    t.m_insertionAnimation = animation;
    t.m_removalAnimation = std::move(animation);
    return t;
}

Transition Transition::standingAtLayout() const
{
    Transition t = *this;
    t.m_standsAtLayout = true;
    return t;
}

View Transition::apply(View content, TransitionPhase phase) const
{
    return m_body ? m_body(std::move(content), phase) : content;
}

View View::transition(Transition transition) const
{
    return View(std::make_shared<const TransitionDesc>(*this, std::move(transition)));
}

} // namespace qelvane::views
