/*
 * Places the Overview cards on absolute rectangles and gives a moved card a delayed spring.
 * `bentoPlaced` sizes a card and wraps it in a node that keeps its rectangle and delay;
 * `bentoGrid` splits the children into parallel lists for one `BentoLayout`. On an update the node
 * compares its rectangle with the older one and marks itself if they differ; `modify` hands that
 * mark to `bentoTransaction`.
 */
#include "UI/Screens/Overview/BentoLayout.h"

#include "Toolkit/Views/AnimationModifier.h"
#include "Toolkit/Views/Node.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"

namespace qelvane {

using namespace views;

Size BentoLayout::sizeThatFits(const Proposal& proposal, const std::vector<LayoutSubview>&) const
{
    // A missing or infinite width offer falls back to the grid's own width, so the canvas never
    // reports an infinite size.
    const double width = proposal.width && std::isfinite(*proposal.width) ? *proposal.width : GridMetrics::gridWidth;
    return {width, m_height};
}

void BentoLayout::placeSubviews(const Rect& bounds, const std::vector<LayoutSubview>& subviews) const
{
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        if (i < m_rects.size()) {
            const GridFrame& r = m_rects[i];
            subviews[i].place({bounds.x + r.x, bounds.y + r.y}, UnitPoint::topLeading(), Proposal{r.width, r.height});
        } else {
            subviews[i].place({bounds.x, bounds.y}, UnitPoint::topLeading(), Proposal{bounds.width, bounds.height});
        }
    }
}

bool BentoLayout::sameAs(const Layout& other) const
{
    const auto* o = dynamic_cast<const BentoLayout*>(&other);
    return o && o->m_height == m_height && o->m_rects == m_rects;
}

View bentoGrid(double height, std::vector<BentoChild> children)
{
    std::vector<GridFrame> rects;
    std::vector<View> views;
    rects.reserve(children.size());
    views.reserve(children.size());
    for (BentoChild& c : children) {
        // Rectangle and view are appended in the same step because `placeSubviews` pairs them by
        // index.
        rects.push_back(c.rect);
        views.push_back(std::move(c.view));
    }
    return CustomLayout(std::make_shared<const BentoLayout>(height, std::move(rects)), Children(std::move(views)));
}

namespace {

// Edits the transaction below it in updates where the rectangle changed.
class BentoPlacedDesc final : public ViewDesc, public TransactionModifier {
public:
    BentoPlacedDesc(View content, GridFrame rect, double delay)
        : m_content{std::move(content)}, m_rect(rect), m_delay(delay)
    {}
    std::span<const View> children() const override { return m_content; }
    // The size comes from the frame set in `bentoPlaced` and the position from `BentoLayout`, so
    // this wrapper has no layout change of its own to report.
    bool sameLayout(const ViewDesc&) const override { return true; }
    // Its rectangle is measured from the grid's top-left corner: while the grid's height animates, it
    // stays there rather than keeping its centre's share of the passing height (a lifted card would leave
    // the pointer, a card that does not move would drift).
    bool standsAtLayout() const override { return true; }
    void didUpdateNode(const ViewDesc& older, Node& node) const override
    {
        // `modify` reads this mark in the same update. A new delay with an unchanged rectangle
        // does not set it.
        const auto* o = dynamic_cast<const BentoPlacedDesc*>(&older);
        if (o && !(o->m_rect == m_rect))
            views::detail::markValueChanged(node);
    }
    void modify(const Node& node, Transaction& t) const override
    {
        t = bentoTransaction(t, views::detail::valueChangedInThisUpdate(node), m_delay);
    }

private:
    View m_content[1];
    GridFrame m_rect;
    double m_delay;
};

} // namespace

Transaction bentoTransaction(const Transaction& incoming, bool rectChanged, double delay)
{
    // With delay 0.05, a card that moves under an animation gets past this test; with delay 0, or
    // in a change without animation, it keeps the incoming transaction.
    if (!rectChanged || delay <= 0 || !incoming.animates())
        return incoming;
    Transaction t = incoming;
    t.animation = FrozenAnimation::whileCapturing(Theme::Motion::reflow().delay(delay));
    return t;
}

View bentoPlaced(View view, const GridFrame& rect, double delay)
{
    return View(std::make_shared<const BentoPlacedDesc>(view.frame(rect.width, rect.height), rect, delay));
}

} // namespace qelvane
