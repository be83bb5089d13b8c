/*
 * Draws the battery card in four layouts, one for each card size, from the battery sample in the
 * metrics store. Static helpers turn the sample into display values, and Content builds small
 * pieces from them that its size switch arranges. The outer card wraps Content with the alert
 * level, the entrance settings and the spoken label. Both look up the model and the sample for
 * themselves and return an empty view when either is missing. The last type covers a machine
 * without a battery sample by choosing the uptime card instead.
 */
#include "UI/Screens/Overview/BatteryCard.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/BatteryGlyph.h"
#include "UI/DesignSystem/Components/Pill.h"
#include "UI/DesignSystem/Components/Sparkline.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/CardHeader.h"
#include "UI/Screens/Common/CardPieces.h"
#include "UI/Screens/Common/MetricReadings.h"
#include "UI/Screens/Common/OverviewCard.h"
#include "UI/Screens/Common/OverviewCardAccessibility.h"
#include "UI/Screens/Common/ReturnReveal.h"
#include "UI/Screens/Overview/UptimeCard.h"
#include "UI/Screens/Common/HeroModifier.h"

#include <cmath>
#include <limits>

namespace qelvane {

using namespace views;

// The header's status and the outer card's alert both come from here, so the two follow the same
// rule.
StatusLevel BatteryCard::level(const BatteryMetrics& battery) { return MetricReadings::batteryLevel(battery); }

// The symbol depends on charging alone: a battery that is plugged in but not charging gets the
// plain one, and neither follows the charge percentage. The glyph in the card's content shows the
// real level.
std::string BatteryCard::headerSymbol(const BatteryMetrics& battery)
{
    return battery.charging ? "battery.100percent.bolt" : "battery.75percent";
}

// Collects only the facts that have a usable value, in order of importance, because a card with
// little room keeps the first ones. With all four present the medium card shows Health and Cycles;
// without a health value it shows Cycles and Temp instead.
std::vector<BatteryCard::Fact> BatteryCard::facts(const BatteryMetrics& battery, TemperatureUnit unit)
{
    std::vector<Fact> out;
    // A value that is not finite is dropped like a missing one, so the row never shows "nan%".
    // Health is rounded to a whole number first: 87.6 becomes "88%".
    if (battery.healthPct && std::isfinite(*battery.healthPct))
        out.push_back({"Health", Format::fixed(std::round(*battery.healthPct), 0) + "%"});
    if (battery.cycles)
        out.push_back({"Cycles", Format::grouped(*battery.cycles)});
    if (battery.temperatureC && std::isfinite(*battery.temperatureC)) {
        const FormatParts parts = Format::temperatureParts(*battery.temperatureC, unit);
        out.push_back({"Temp", parts.text + parts.unit});
    }
    // The wattage counts only while plugged in, so a value still present in the sample after
    // unplugging is not shown.
    if (battery.adapterWatts && battery.pluggedIn)
        out.push_back({"Adapter", std::to_string(*battery.adapterWatts) + " W"});
    return out;
}

// Four is as many facts as facts() can return, so only the medium card ever cuts the list. The
// small card has no fact row and does not ask.
std::size_t BatteryCard::factLimit(CardSize size) { return size == CardSize::medium ? 2 : 4; }

std::string BatteryCard::spokenLabel(const BatteryMetrics& battery)
{
    return "Battery, " + std::to_string(battery.percent) + " percent, " + MetricReadings::batteryTimeText(battery);
}

// The large card has two glyph sizes, the smaller one for a context that counts as short. The
// return after the switch serves a value outside the four cases and equals the small size.
BatteryCard::GlyphSize BatteryCard::glyphSize(const CardContext& context)
{
    switch (context.size) {
    case CardSize::small: return {30, 15};
    case CardSize::medium: return {46, 22};
    case CardSize::wide: return {40, 19};
    case CardSize::large: return CardPieces::isShortLarge(context) ? GlyphSize{52, 25} : GlyphSize{64, 30};
    }
    return {30, 15};
}

// Prepares the values once, defines the pieces as lambdas and then lets the size choose their
// arrangement. The lambdas capture by reference, so they may be used only within this call; the
// views they return are what leaves it.
View BatteryCard::Content::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    MetricsStore& store = model->metrics();
    // The sample is held by value, so the battery reference below points at this body's own copy
    // for as long as the pieces are being built.
    const std::optional<BatteryMetrics> sample = store.battery();
    if (!sample)
        return View();
    const BatteryMetrics& battery = *sample;
    const StatusLevel status = level(battery);
    const TemperatureUnit unit = model->settings().monitoring.temperatureUnit.get();
    const MetricColor& palette = Theme::Palette::battery();
    const std::string timeText = MetricReadings::batteryTimeText(battery);
    const std::optional<std::string> powerText = MetricReadings::batteryPowerText(battery);
    const std::vector<Fact> allFacts = facts(battery, unit);
    constexpr double inf = std::numeric_limits<double>::infinity();

    const View header = CardHeader{.metric = MetricDetail::battery,
                                   .symbol = headerSymbol(battery),
                                   .title = "Battery",
                                   .color = &palette,
                                   .status = status,
                                   .hideOkDot = false};
    // The glyph gets a level clamped to 0 to 100, and the clamp comes before the cast so the
    // narrowing to int cannot overflow. A reading of 103 fills the glyph at 100, while the number
    // beside it still says 103.
    auto glyph = [&] {
        const GlyphSize g = glyphSize(context);
        const int percent = static_cast<int>(std::clamp<std::int64_t>(battery.percent, 0, 100));
        return hero(
            View(BatteryGlyph{.percent = percent, .charging = battery.charging, .width = g.width, .height = g.height})
                .frame(g.width, g.height),
            "gauge.battery");
    };
    // The ticker gets the value both as text and as a number. Each layout passes its own font
    // size: 18, 26, 24 or 32.
    auto percent = [&](double size) {
        return returnReveal(
            Ticker{.parts = FormatParts{std::to_string(battery.percent), "%", static_cast<double>(battery.percent)},
                   .opacity = 1}
                .withFont(Theme::Typography::number(size)));
    };
    auto timeLine = [&] {
        return Text(timeText).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary).lineLimit(1);
    };
    // The text is an argument and so is built even when there is no power reading. That is why
    // value_or is needed here: value() would throw in that case.
    auto powerLine = [&] {
        return when(powerText.has_value(),
                    Text(powerText.value_or(""))
                        .font(Theme::Typography::micro())
                        .foregroundStyle(Hierarchy::tertiary)
                        .monospacedDigit()
                        .lineLimit(1));
    };
    // Taking the smaller of limit and list size keeps the index in range when few facts are known.
    // Items are keyed by label, so Temp keeps its identity when Health appears or goes and its
    // position shifts.
    auto factRow = [&](std::size_t limit) {
        std::vector<View> items;
        for (std::size_t i = 0; i < std::min(limit, allFacts.size()); ++i) {
            const Fact& f = allFacts[i];
            items.push_back(HStack(VAlign::center, 4,
                                   {
                                       Text(f.label).foregroundStyle(Hierarchy::tertiary),
                                       Text(f.value).monospacedDigit().foregroundStyle(Hierarchy::secondary),
                                   })
                                .id(Key(f.label)));
        }
        return HStack(VAlign::center, 12, Children(std::move(items))).font(Theme::Typography::micro()).lineLimit(1);
    };
    // The vertical scale is given as 0 to 100 to match a percentage. Callers ask for more points
    // as the chart gets wider: 48, 80 and 120.
    auto history = [&](std::int64_t points) {
        const MetricHistory series = store.history(HistoryKey::battery);
        return returnReveal(Sparkline{.samples = series.sparkline(points),
                                      .color = palette,
                                      .maxValue = 100.0,
                                      .floor = 0,
                                      .mirrored = false,
                                      .lineWidth = 1.5,
                                      .showsDot = false,
                                      .fillOpacity = 0.35,
                                      .scrollDuration = series.spacing(),
                                      .autoRange = true});
    };

    View content;
    switch (context.size) {
    case CardSize::small:
        // The small card leaves out the chart and the facts. The power line's frame takes the
        // height left over and aligns to the bottom, which puts the text in the lower leading
        // corner, away from the time.
        content = VStack(
            HAlign::leading, 4,
            {
                header.padding(EdgeInsets{0, 0, 2, 0}),
                HStack(VAlign::center, 7, {glyph(), percent(18)}).frame(std::nullopt, 22),
                returnReveal(
                    VStack(HAlign::leading, 4,
                           {
                               timeLine(),
                               powerLine().frame(View::Flex{.maxWidth = inf,
                                                            .maxHeight = inf,
                                                            .alignment = Alignment{HAlign::leading, VAlign::bottom}}),
                           })),
            });
        break;
    case CardSize::medium:
        // The chart is the flexible part: it may grow without limit but not shrink below 12, so
        // the rows around it keep their natural height.
        content = VStack(HAlign::leading, 8,
                         {
                             header,
                             HStack(VAlign::center, 10, {glyph(), percent(26)}),
                             returnReveal(VStack(HAlign::leading, 2, {timeLine(), powerLine()})),
                             history(48).frame(View::Flex{.minHeight = 12, .maxHeight = inf}),
                             returnReveal(factRow(factLimit(CardSize::medium))),
                         });
        break;
    case CardSize::wide:
        // The header, the percentage and the text lines are held at their natural size, so a
        // change in width goes to the chart and they are not squeezed.
        content = VStack(
            HAlign::leading, 6,
            {
                HStack(VAlign::center, 8,
                       {header.fixedSize(), Spacer(4), returnReveal(factRow(factLimit(CardSize::wide)))}),
                HStack(VAlign::center, 12,
                       {
                           glyph(),
                           percent(24).fixedSize(),
                           returnReveal(VStack(HAlign::leading, 0, {timeLine(), powerLine()}).fixedSize()),
                           history(80).frame(View::Flex{.maxWidth = inf, .minHeight = 24, .maxHeight = inf}),
                       }),
            });
        break;
    case CardSize::large:
        // Only this size shows the low power pill. The time and power texts are built anew rather
        // than through timeLine() and powerLine(): they have no line limit, and the power text
        // uses the larger label font on the trailing side.
        content = VStack(
            HAlign::leading, 8,
            {
                HStack(VAlign::center, 8,
                       {
                           header.fixedSize(),
                           Spacer(4),
                           when(battery.lowPowerMode,
                                returnReveal(Pill{.text = "Low Power",
                                                  .background = statusSoft(StatusLevel::warn),
                                                  .foreground = statusInk(StatusLevel::warn),
                                                  .symbol = std::nullopt,
                                                  .dot = statusColor(StatusLevel::warn)})),
                       }),
                HStack(
                    VAlign::center, 14,
                    {
                        glyph(),
                        returnReveal(VStack(
                            HAlign::leading, 2,
                            {
                                percent(32),
                                Text(timeText).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary),
                            })),
                        Spacer(0),
                        when(powerText.has_value(),
                             returnReveal(Text(powerText.value_or(""))
                                              .font(Theme::Typography::label())
                                              .foregroundStyle(Hierarchy::secondary)
                                              .monospacedDigit())),
                    }),
                history(120).frame(View::Flex{.minHeight = 16, .maxHeight = inf}),
                returnReveal(factRow(factLimit(CardSize::large))),
            });
        break;
    }

    return content;
}

// The sample is checked here as well as in Content, because the alert level and the spoken label
// need it before Content is evaluated. Without this check the card's frame would appear around an
// empty view.
View BatteryCard::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const std::optional<BatteryMetrics>& sample = model->metrics().battery();
    if (!sample)
        return View();
    return overviewCardAccessibility(OverviewCard{.metric = MetricDetail::battery,
                                                  .rank = context.rank,
                                                  .playEntrance = context.playEntrance,
                                                  .alert = level(*sample),
                                                  .content = Content{context}},
                                     MetricDetail::battery, spokenLabel(*sample));
}

// Decides by whether a sample exists, and does so again at each evaluation, so the slot can change
// from uptime to battery once a sample arrives. Both cards get the same context and so fit the
// same place.
View BatteryOrUptimeCard::body(Ctx& cx) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    return branch(model->metrics().battery().has_value(), View(BatteryCard{context}), View(UptimeCard{context}));
}

} // namespace qelvane
