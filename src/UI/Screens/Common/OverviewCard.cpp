/*
 * Builds a card from the inside out: content goes into CardChrome, a card with a metric wraps that
 * in a button, and the entrance and return effects are applied around the result. Two environment
 * values steer the way back from a detail, one choosing the effects and the other the keyboard
 * focus. A click leads to openDetail, which changes the navigation state inside an animation.
 */
#include "UI/Screens/Common/OverviewCard.h"

#include "Model/AppModel.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/Components/CardBackground.h"
#include "UI/DesignSystem/Components/QelCardButton.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/MetricDetailNames.h"
#include "UI/Screens/Common/OverviewCardKeys.h"
#include "UI/Screens/Common/AppearOnce.h"
#include "UI/Screens/Common/HeroModifier.h"

namespace qelvane {

using namespace views;

bool OverviewCard::isReturning(std::optional<MetricDetail> metric, std::optional<MetricDetail> returning,
                               bool reduceMotion)
{
    // The leading check matters because two empty optionals compare equal: without it, a card
    // lacking a detail would count as returning whenever no return is under way.
    return metric && metric == returning && !reduceMotion;
}

bool OverviewCard::playsReturnSettle(std::optional<MetricDetail> metric, std::optional<MetricDetail> returning,
                                     bool reduceMotion)
{
    // A card without a detail counts as another card.
    return returning && metric != returning && !reduceMotion;
}

View OverviewCard::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const std::optional<MetricDetail> returning = cx.env<OverviewReturningKey>();

    View card;
    if (metric) {
        const MetricDetail m = *metric;
        card = View(QelCardButton{.label = CardChrome{detailKey(m), alert, content},
                                  .action =
                                      [model, m, reduceMotion] {
                                          // The model comes from the environment and may be null,
                                          // in which case a click does nothing.
                                          if (model)
                                              openDetail(m, *model, reduceMotion);
                                      }})
                   .focused(local.focused);
        // Back from this card's detail: the focus comes home to the card that opened it.
        if (cx.env<OverviewFocusReturnKey>() == m)
            card = card.onAppear([focused = &local.focused] { focused->set(true); });
    } else {
        // No key is passed, so the surface has neither a hero identity nor a hover highlight.
        card = CardChrome{std::nullopt, alert, content};
    }
    // Set inside the entrance and reveal wrappers, so the chrome and content below can read
    // whether this card is the one returned from.
    card = card.environment<CardReturningKey>(isReturning(metric, returning, reduceMotion));
    card = CardAppear::entrance(std::move(card), static_cast<int>(rank), playEntrance, reduceMotion);
    return CardAppear::returnReveal(std::move(card), playsReturnSettle(metric, returning, reduceMotion) && returning,
                                    reduceMotion);
}

View CardChrome::body(Ctx& cx) const
{
    const bool hovered = cx.env<CardHoveredKey>();
    const bool fitProbe = cx.env<CardFitProbeKey>();
    // A minimum of 0 lets the frame shrink below its content to fit the cell. During the fit probe
    // the minimum is absent, so content that is too large makes the card visibly larger.
    const std::optional<double> minimum = fitProbe ? std::nullopt : std::optional<double>(0);
    // The body holds still while the card's readings change under it: stamped from a bitmap, not filled, edged
    // and shadowed again wherever a sample repaints the card.
    View surface = id
        ? hero(View(CardBackground{.highlighted = hovered, .radius = radius, .alert = alert}).drawingCache(),
               "card." + *id)
        : View(CardBackground{.highlighted = false, .radius = radius, .alert = alert}).drawingCache();
    // The order matters: padding insets the content, the flexible frame then grows to fill the
    // cell, and the background comes last so that it covers the whole stretched area.
    return content.padding(inset)
        .frame(View::Flex{.minWidth = minimum,
                          .maxWidth = kInfinity,
                          .minHeight = minimum,
                          .maxHeight = kInfinity,
                          .alignment = Alignment::topLeading()})
        .background(std::move(surface));
}

void openDetail(MetricDetail metric, AppModel& model, bool reduceMotion)
{
    const Animation animation = FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade()
                                                                             : Theme::Motion::hero());
    // The detail must be set inside this call for the resulting view change to pick up the
    // animation; set outside, it would not be animated by it.
    withAnimation(animation, [&] { model.navigation().detail.set(metric); });
}

} // namespace qelvane
