#include "UI/Screens/Shop/ShopEarnCards.h"

#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Shop/State/DistanceStats.h"
#include "Shop/State/Shop.h"
#include "UI/DesignSystem/Components/CardBackground.h"
#include "UI/DesignSystem/Components/FishCoin.h"
#include "UI/DesignSystem/Components/ShopRing.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Shop/ShopEarnParts.h"

#include <algorithm>

namespace qelvane {

using namespace views;

namespace {
const views::ColorPair kRingGold{gfx::Color{1.0, 0xD6 / 255.0, 0x66 / 255.0, 1}};
} // namespace

View earnSmallCard(View content)
{
    return CardSurface{12, false}
        .apply(content.frame(ShopNextFishCard::contentWidth, std::nullopt, Alignment::topLeading())
                   .frame(View::Flex{.maxHeight = kInfinity, .alignment = Alignment::topLeading()}))
        .frame(ShopNextFishCard::cardWidth, std::nullopt);
}

ShopNextFishCard::Form ShopNextFishCard::form(const NextFishProgress& next)
{
    if (next.isCapped)
        return Form::capped;
    if (next.isPaused)
        return Form::paused;
    return Form::running;
}

std::string ShopNextFishCard::title(const NextFishProgress& next)
{
    return form(next) == Form::running ? "Next fish in" : "Next fish";
}

std::string ShopNextFishCard::rateLine(const NextFishProgress& next)
{
    if (next.multiplier > 1)
        return "1 Fish every 10 min, +10% from Ruvadi";
    return "1 Fish every 10 min while you're at your computer";
}

View ShopNextFishCard::body(Ctx&) const
{
    const NextFishProgress next = read.shop.economy().passiveIncome().nextFish();
    View lines;
    switch (form(next)) {
    case Form::capped:
        lines = VStack(HAlign::leading, 0,
                       {Text("Full").font(Theme::Typography::cardNumberSmall()),
                        Text("Back tomorrow").font(Theme::Typography::micro()).foregroundStyle(Hierarchy::secondary)});
        break;
    case Form::paused:
        lines = VStack(
            HAlign::leading, 0,
            {Text("Paused").font(Theme::Typography::cardNumberSmall()),
             Text("while you're away").font(Theme::Typography::micro()).foregroundStyle(Hierarchy::secondary)});
        break;
    case Form::running: {
        const int minutes = read.minutesToNextFish();
        lines = VStack(HAlign::leading, 0,
                       {HStack(VAlign::firstTextBaseline, 0,
                               {Text(std::to_string(minutes))
                                    .font(Theme::Typography::cardNumberSmall())
                                    .contentTransition(ContentTransition::numericText(false)),
                                Text(" min")
                                    .font(Theme::Typography::cardNumberSmallUnit())
                                    .foregroundStyle(Hierarchy::secondary)}),
                        Text("of active use")
                            .font(Theme::Typography::micro())
                            .foregroundStyle(Hierarchy::secondary)
                            .fixedSize()})
                    // One sentence to a reader, not three labels.
                    .accessibilityElement(AccessibilityChildren::ignore)
                    .accessibilityLabel(std::to_string(minutes) + " min of active use");
        break;
    }
    }
    View ring = ShopRing{.value = next.fraction,
                         .colors = {kRingGold, Theme::Coin::edge()},
                         .track = Theme::Coin::face().opacity(0.18),
                         .diameter = 46,
                         .lineWidth = 5,
                         .center = [] { return View(FishCoin{.size = 20}); }};
    return earnSmallCard(
        VStack(HAlign::leading, 8,
               {Text(title(next)).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary),
                HStack(VAlign::center, 8, {ring, lines}),
                Text(rateLine(next))
                    .font(Theme::Typography::micro())
                    .foregroundStyle(Hierarchy::tertiary)
                    .fixedSize(Axes::vertical)}));
}

double ShopTodayCard::barFill(double width, std::int64_t earned, std::int64_t cap)
{
    const double fill = width * static_cast<double>(earned) / static_cast<double>(std::max<std::int64_t>(cap, 1));
    return std::max(fill, 4.0);
}

std::string ShopTodayCard::qelTime(std::int64_t earned, std::int64_t cap)
{
    return std::to_string(earned) + " of " + std::to_string(cap);
}

View ShopTodayCard::statRow(const std::string& symbol, const views::ColorPair& tint, const std::string& title,
                            const std::string& value, bool coin)
{
    std::vector<View> items{
        Symbol(symbol)
            .font(Theme::Typography::symbol(9, gfx::FontWeight::bold))
            .foregroundStyle(tint)
            .frame(14, std::nullopt),
        Text(title).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary).lineLimit(1).fixedSize(),
        Spacer(0),
        Text(value)
            .font(Theme::Typography::pill())
            .monospacedDigit()
            .foregroundStyle(Hierarchy::primary)
            .lineLimit(1)
            .fixedSize()};
    if (coin)
        items.push_back(FishCoin{.size = 10});
    // One line to a reader: "Qel-time, 21 of 48".
    return HStack(VAlign::center, 4, Children(std::move(items))).accessibilityElement(AccessibilityChildren::combine);
}

View ShopTodayCard::body(Ctx&) const
{
    const EconomyEngine& economy = read.shop.economy();
    const NextFishProgress next = economy.passiveIncome().nextFish();
    const GoldenFishStatus golden = economy.goldenFish().status();
    const double meters = economy.days().currentCounters().metersRun;
    const MetricColor& disk = Theme::Palette::disk();

    const std::int64_t earned = next.earnedToday, cap = next.dailyCap;
    View bar = GeometryReader([earned, cap](const GeometryProxy& proxy) {
                   const MetricColor& d = Theme::Palette::disk();
                   return ZStack(
                       Alignment::leading(),
                       {Shape::capsule().fill(d.soft),
                        Shape::capsule()
                            .fill(LinearGradient{evenStops(d.gradient), UnitPoint::leading(), UnitPoint::trailing()})
                            .frame(barFill(proxy.size.width, earned, cap), 4)});
               }).frame(std::nullopt, 4);

    std::vector<View> fish;
    for (std::int64_t i = 0; i < golden.dailyMax; ++i) {
        fish.push_back(
            Symbol("fish.fill")
                .font(Theme::Typography::symbol(9, gfx::FontWeight::bold))
                .foregroundStyle(i < golden.caughtToday ? Style(Theme::Coin::face()) : Style(Hierarchy::quaternary))
                .id(Key("fish." + std::to_string(i))));
    }
    View goldenRow = HStack(VAlign::center, 4,
                            {Symbol("fish.fill")
                                 .font(Theme::Typography::symbol(9, gfx::FontWeight::bold))
                                 .foregroundStyle(Theme::Coin::edge())
                                 .frame(14, std::nullopt),
                             Text("Golden Fish")
                                 .font(Theme::Typography::label())
                                 .foregroundStyle(Hierarchy::secondary)
                                 .lineLimit(1)
                                 .fixedSize(),
                             Spacer(0), HStack(VAlign::center, 2, Children(std::move(fish)))})
                         // The fish drawn are a count: read as one.
                         .accessibilityElement()
                         .accessibilityLabel("Golden Fish, " + std::to_string(golden.caughtToday) + " of " +
                                             std::to_string(golden.dailyMax) + " caught");

    return earnSmallCard(
        VStack(HAlign::leading, 7,
               {Text("Today").font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary),
                statRow("clock.fill", disk.base, "Qel-time", qelTime(earned, cap), true), bar, goldenRow,
                statRow("figure.run", Theme::Palette::cpu().base, "Distance", DistanceStats::format(meters), false)}));
}

} // namespace qelvane
