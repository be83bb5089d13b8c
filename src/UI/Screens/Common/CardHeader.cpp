#include "UI/Screens/Common/CardHeader.h"

#include "Toolkit/Graphics/Font.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/MatchedGeometryRegistry.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/Components/CardBackground.h"
#include "UI/DesignSystem/Components/QelCardButton.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Common/MetricDetailNames.h"
#include "UI/Screens/Common/ReturnReveal.h"
#include "UI/Screens/Common/HeroModifier.h"

namespace qelvane {

using namespace views;

bool CardHeader::showsDot(std::optional<StatusLevel> status, bool hideOkDot)
{
    if (!status)
        return false;
    return !(*status == StatusLevel::ok && hideOkDot);
}

View CardHeader::body(Ctx& cx) const
{
    const bool hovered = cx.env<CardHoveredKey>();
    const MetricColor& colors = color ? *color : Theme::Palette::cpu();

    // The title before the spacer: it truncates only when the card is too narrow for it.
    View titleText = Text(title)
                         .font(Theme::Typography::label())
                         .foregroundStyle(Hierarchy::secondary)
                         .lineLimit(1)
                         .layoutPriority(1);
    if (metric)
        titleText = hero(std::move(titleText), "title." + detailKey(*metric), true, MatchedProperties::position, true);

    const bool chevron = metric && hovered;
    View row = HStack(
                   VAlign::center, 5,
                   {Symbol(symbol)
                        .font(Theme::Typography::symbol(11, gfx::FontWeight::semibold))
                        .foregroundStyle(colors.base)
                        .frame(14, std::nullopt),
                    std::move(titleText), Spacer(0),
                    when(showsDot(status, hideOkDot), status ? View(StatusDot{statusColor(*status), dotSize}) : View()),
                    when(chevron,
                         Symbol("chevron.right")
                             .font(Theme::Typography::symbol(9, gfx::FontWeight::bold))
                             .foregroundStyle(Hierarchy::tertiary)
                             .transition(Transition::opacity().combined(Transition::offset(-3, 0))))})
                   .frame(std::nullopt, height);
    return returnReveal(std::move(row))
        .animation(hovered ? Theme::Motion::hover() : Theme::Motion::hoverOut(), hovered);
}

} // namespace qelvane
