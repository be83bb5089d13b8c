#include "UI/Screens/Overview/OverviewCardViews.h"

#include "UI/Screens/Overview/CardHeader.h"
#include "UI/Screens/Overview/MetricDetailNames.h"
#include "UI/Screens/Overview/OverviewCard.h"
#include "UI/Screens/Overview/OverviewCardAccessibility.h"
#include "UI/Screens/Overview/OverviewCardColors.h"

namespace qelvane::OverviewCardViews {

using namespace views;

View make(const OverviewCardKind& face, const CardContext& context)
{
    const auto& table = factories();
    if (auto it = table.find(face.id); it != table.end() && it->second)
        return it->second(face, context);
    return placeholder(face, context);
}

View placeholder(const OverviewCardKind& face, const CardContext& context)
{
    const std::optional<MetricDetail> metric = detailForCard(face.id);
    View header = CardHeader{.metric = metric,
                             .symbol = face.symbol,
                             .title = face.title,
                             .color = &overviewCardColor(face.color),
                             .status = std::nullopt,
                             .hideOkDot = false};
    View card = OverviewCard{.metric = metric,
                             .rank = context.rank,
                             .playEntrance = context.playEntrance,
                             .alert = std::nullopt,
                             .content = std::move(header)};
    return overviewCardAccessibility(std::move(card), metric, face.title);
}

} // namespace qelvane::OverviewCardViews
