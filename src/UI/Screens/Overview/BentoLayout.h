#pragma once

#include "Platform/Views/Containers.h"
#include "Platform/Views/Transaction.h"
#include "UI/Screens/Overview/Layout/GridGeometry.h"

#include <optional>

namespace qelvane {

// The Overview grid's canvas: as wide as offered (352 pt without an offer) and exactly `height` high;
// every child gets the whole canvas and places itself with `bentoPlaced`.
class BentoLayout final : public views::Layout {
public:
    explicit BentoLayout(double height) : m_height(height) {}
    views::Size sizeThatFits(const views::Proposal& proposal, const std::vector<views::LayoutSubview>& subviews) const override;
    void placeSubviews(const views::Rect& bounds, const std::vector<views::LayoutSubview>& subviews) const override;
    bool sameAs(const views::Layout& other) const override;

private:
    double m_height;
};

views::View bentoGrid(double height, views::Children children);

// `view` sized to `rect` and centred on its midpoint in the grid's canvas. In a change that moves the
// rectangle under an animation, a positive `delay` swaps that animation for the reflow spring starting
// `delay` seconds later (frozen while hero frames are captured); otherwise the change keeps its own.
views::View bentoPlaced(views::View view, const GridFrame& rect, double delay);

// The transaction a card sees in a change: `incoming` edited as above when `rectChanged`.
views::Transaction bentoTransaction(const views::Transaction& incoming, bool rectChanged, double delay);

} // namespace qelvane
