/*
 * Collapses a card into a single accessibility element with one label, and gives it a button's
 * trait, hint and action when it has a detail. The action goes through the same openDetail as a
 * click.
 */
#include "UI/Screens/Common/OverviewCardAccessibility.h"

#include "Model/AppModel.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/MetricDetailNames.h"
#include "UI/Screens/Common/OverviewCard.h"

namespace qelvane {

using namespace views;

std::string OverviewCardAccessibility::hint(std::optional<MetricDetail> metric)
{
    return metric ? "Shows " + std::string(detailTitle(*metric)) + " details" : std::string();
}

View OverviewCardAccessibility::body(Ctx& cx) const
{
    View element = content.accessibilityElement(AccessibilityChildren::ignore).accessibilityLabel(label);
    // A card without a detail stops here, so it is never announced as a button that does nothing.
    if (!metric)
        return element;
    AppModel* model = cx.env<AppModelKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    return element.accessibilityAddTraits(AccessibilityTraits::isButton)
        .accessibilityHint(hint(metric))
        // The element's default action; a click never reaches it, since the card's own button lies deeper.
        .onTapGesture([model, m = *metric, reduceMotion] {
            if (model)
                openDetail(m, *model, reduceMotion);
        });
}

} // namespace qelvane
