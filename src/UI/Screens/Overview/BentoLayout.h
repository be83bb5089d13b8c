#pragma once

#include "Toolkit/Views/Containers.h"
#include "Toolkit/Views/Transaction.h"
#include "Model/Overview/GridGeometry.h"

#include <optional>
#include <vector>

namespace qelvane {

// The Overview grid's canvas: as wide as offered (352 pt without an offer) and exactly `height` high.
// The n-th child is placed on the n-th rectangle at its size; a child without one gets the whole canvas.
// Each child's frame is its own rectangle, so what changes in one card damages that card alone.
class BentoLayout final : public views::Layout {
public:
    explicit BentoLayout(double height, std::vector<GridFrame> rects = {}) : m_height(height), m_rects(std::move(rects))
    {}
    views::Size sizeThatFits(const views::Proposal& proposal,
                             const std::vector<views::LayoutSubview>& subviews) const override;
    void placeSubviews(const views::Rect& bounds, const std::vector<views::LayoutSubview>& subviews) const override;
    bool sameAs(const views::Layout& other) const override;

private:
    double m_height;
    std::vector<GridFrame> m_rects;
};

// One child of the grid: a view made with `bentoPlaced` (and any transition or identity around it) and
// the rectangle it was made for.
struct BentoChild {
    GridFrame rect;
    views::View view;
};

views::View bentoGrid(double height, std::vector<BentoChild> children);

// `view` sized to `rect`, for the grid to place there. In a change that moves the rectangle under an
// animation, a positive `delay` swaps that animation for the reflow spring starting `delay` seconds later
// (frozen while hero frames are captured); otherwise the change keeps its own.
views::View bentoPlaced(views::View view, const GridFrame& rect, double delay);

// The transaction a card sees in a change: `incoming` edited as above when `rectChanged`.
views::Transaction bentoTransaction(const views::Transaction& incoming, bool rectChanged, double delay);

} // namespace qelvane
