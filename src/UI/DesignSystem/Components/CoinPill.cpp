#include "UI/DesignSystem/Components/CoinPill.h"

#include "Core/Util/Format.h"
#include "Platform/Views/Shape.h"
#include "Platform/Views/Stack.h"
#include "Platform/Views/Text.h"
#include "UI/DesignSystem/Components/FishCoin.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "Platform/Views/EnvironmentKeys.h"
#include "Platform/Views/Transaction.h"
#include "Core/Runtime/Clocks.h"

namespace qelvane {

using namespace views;

View CoinPill::body(Ctx& cx, Local& local) const
{
    MainLoop* loop = cx.env<UIRuntimeKey>().resolvedLoop();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    if (local.lastBump && *local.lastBump != bump && !reduceMotion && loop) {
        // The pop runs from the loop, after this update: up on a soft spring, then back on a bouncier one.
        Local* l = &local;
        local.rise = loop->postAfter(Duration::zero(), Duration::zero(), [l] {
            withAnimation(Animation::springDuration(0.5, 0.15), [l] { l->popped.set(true); });
        });
        local.fall = loop->postAfter(durationFromSeconds(popRise), Duration::zero(), [l] {
            withAnimation(Animation::springDuration(0.5, 0.3), [l] { l->popped.set(false); });
        });
    }
    local.lastBump = bump;
    Ticker ticker;
    ticker.parts = {Format::grouped(balance), "", static_cast<double>(balance)};
    ticker.size = 13;
    ticker.weight = gfx::FontWeight::semibold;
    ticker.design = gfx::FontDesign::rounded;
    ticker.color = Theme::Coin::ink();
    ticker.unitSpacing = 0;
    ticker.rolls = true;
    ticker.duration = rollDuration;
    const Theme::ShadowStyle& shadow = Theme::Shadow::raised();
    return HStack(VAlign::center, 5, {View(FishCoin{14}), View(ticker)})
        .padding(EdgeInsets{0, 6, 0, 9})
        .frame(std::nullopt, height)
        .background(ZStack({
            Shape::capsule().fill(Theme::Surface::raisedFill()).shadow(shadow.color, shadow.radius, 0, shadow.y),
            Shape::capsule().strokeBorder(Style(Theme::Coin::face()).opacity(0.35), 0.5),
        }))
        .fixedSize()
        .scaleEffect(local.popped.get() ? popScale : 1)
        .animation(Theme::Motion::bouncy(), balance)
        .accessibilityElement()
        .accessibilityLabel(Format::grouped(balance) + " Fish");
}

View CoinAmountPill::body(Ctx&) const
{
    const Style ink = dimmed ? Style(Hierarchy::secondary) : Style(Theme::Coin::ink());
    return HStack(VAlign::center, 4, {
               View(FishCoin{12}),
               Text(Format::grouped(amount)).font(Theme::Typography::pill()).monospacedDigit().foregroundStyle(ink),
           })
        .padding(EdgeInsets::horizontal(8))
        .frame(std::nullopt, height)
        .background(Shape::capsule().fill(Style(Theme::Coin::face()).opacity(0.18)))
        .fixedSize();
}

} // namespace qelvane
