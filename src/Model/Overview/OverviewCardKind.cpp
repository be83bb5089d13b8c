/*
 * Answers how many cells a card covers and which face it wears. A span override wins over the
 * standard table. The face for given metrics goes through isStandingIn() to the bool overload,
 * which edits a copy, so the kind itself stays unchanged.
 */
#include "Model/Overview/OverviewCardKind.h"

#include <algorithm>

namespace qelvane {

GridSpan OverviewCardKind::standardSpan(CardSize size)
{
    switch (size) {
    case CardSize::small: return {2, 4};
    case CardSize::medium: return {3, 6};
    case CardSize::wide: return {6, 3};
    case CardSize::large: return {6, 8};
    }
    return {2, 4};
}

GridSpan OverviewCardKind::span(CardSize size) const
{
    if (const auto found = spanOverrides.find(size); found != spanOverrides.end())
        return found->second;
    return standardSpan(size);
}

bool OverviewCardKind::supports(CardSize size) const { return std::ranges::find(sizes, size) != sizes.end(); }

OverviewCardKind OverviewCardKind::face(bool standingIn) const
{
    if (!standingIn || !standIn)
        return *this;
    OverviewCardKind copy = *this;
    copy.title = standIn->title;
    copy.symbol = standIn->symbol;
    copy.color = standIn->color;
    copy.trayCaption = standIn->trayCaption;
    // A preview left in place would draw the replaced card's history under the substitute's title.
    copy.trayPreview.reset();
    return copy;
}

bool OverviewCardKind::isStandingIn(const MetricsStore& metrics) const
{
    // Calling an empty std::function throws, so `isActive` is tested before it is asked.
    return standIn && standIn->isActive && standIn->isActive(metrics);
}

OverviewCardKind OverviewCardKind::face(const MetricsStore& metrics) const { return face(isStandingIn(metrics)); }

} // namespace qelvane
