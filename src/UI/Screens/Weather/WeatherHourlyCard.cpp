#include "UI/Screens/Weather/WeatherHourlyCard.h"

#include "Core/Util/Format.h"
#include "Toolkit/Views/Accessibility.h"
#include "Toolkit/Views/AnimatableCanvas.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/Weather/PulseRing.h"
#include "UI/Screens/Weather/WeatherCurve.h"
#include "UI/Screens/Common/WeatherGlyph.h"
#include "UI/Screens/Weather/WeatherStyle.h"
#include "Weather/Model/WeatherCondition.h"
#include "Weather/Model/WeatherFormat.h"

#include <algorithm>
#include <cstdio>

namespace qelvane {

using namespace views;

namespace {

std::string hourlyDegrees(double celsius, TemperatureUnit unit)
{
    return Format::temperatureParts(celsius, unit).text + "°";
}

std::vector<double> hourlyTemps(const std::vector<WeatherReport::Hour>& hours)
{
    std::vector<double> temps;
    temps.reserve(hours.size());
    for (const WeatherReport::Hour& h : hours)
        temps.push_back(h.temperatureC);
    return temps;
}

bool rainWorthShowing(const std::optional<std::int64_t>& chance) { return chance && *chance >= 20; }

} // namespace

gfx::Point WeatherHourlyChart::labelCenter(const std::vector<double>& temps, std::size_t i, double colWidth,
                                           double reveal)
{
    const WeatherCurve curve{.temps = temps,
                             .colWidth = colWidth,
                             .top = WeatherHourlyCard::bandTop,
                             .height = WeatherHourlyCard::bandHeight,
                             .reveal = reveal,
                             .rain = std::nullopt,
                             .rainTop = WeatherHourlyCard::rainTop};
    return curve.labelCenter(i, 11, reveal);
}

View WeatherHourlyChart::body(Ctx& cx) const
{
    WeatherCurve curve{.temps = hourlyTemps(hours),
                       .colWidth = colWidth,
                       .top = WeatherHourlyCard::bandTop,
                       .height = WeatherHourlyCard::bandHeight,
                       .reveal = reveal,
                       .rain = std::nullopt,
                       .rainTop = WeatherHourlyCard::rainTop};
    if (showRain) {
        std::vector<double> rain;
        for (const WeatherReport::Hour& h : hours)
            rain.push_back(static_cast<double>(h.precipitationProbability.value_or(0)) / 100.0);
        curve.rain = std::move(rain);
    }
    std::vector<std::string> labels;
    for (const WeatherReport::Hour& h : hours)
        labels.push_back(hourlyDegrees(h.temperatureC, unit));

    return curve.labelled(cx, std::move(labels), 11);
}

std::vector<WeatherReport::Hour> WeatherHourlyCard::shownHours(const WeatherReport& report, Date now)
{
    const std::vector<WeatherReport::Hour> next = report.upcomingHours(now, 24);
    std::vector<WeatherReport::Hour> shown;
    for (std::size_t i = 0; i < next.size(); i += 2)
        shown.push_back(next[i]);
    return shown;
}

bool WeatherHourlyCard::showsRain(const std::vector<WeatherReport::Hour>& hours)
{
    return std::any_of(hours.begin(), hours.end(),
                       [](const WeatherReport::Hour& h) { return rainWorthShowing(h.precipitationProbability); });
}

std::optional<std::string> WeatherHourlyCard::rangeText(const std::vector<WeatherReport::Hour>& hours,
                                                        TemperatureUnit unit)
{
    if (hours.size() < 2)
        return std::nullopt;
    const auto [lo, hi] = std::minmax_element(
        hours.begin(), hours.end(), [](const auto& a, const auto& b) { return a.temperatureC < b.temperatureC; });
    return hourlyDegrees(lo->temperatureC, unit) + " \u2013 " + hourlyDegrees(hi->temperatureC, unit);
}

std::string WeatherHourlyCard::hourText(std::string text)
{
    // The hour and its AM or PM marker go together: locales put a plain, no-break or narrow no-break space
    // between them.
    for (const std::string_view space :
         {std::string_view("\u202F"), std::string_view("\u00A0"), std::string_view(" ")}) {
        for (std::size_t at = text.find(space); at != std::string::npos; at = text.find(space, at))
            text.erase(at, space.size());
    }
    return text;
}

std::string WeatherHourlyCard::timeLabel(const WeatherReport::Hour& hour, bool first, const Calendar& zone)
{
    if (first)
        return "Now";
    return WeatherHourlyCard::hourText(WeatherFormat::string(hour.time, "j", zone));
}

std::string WeatherHourlyCard::rainLabel(const WeatherReport::Hour& hour, bool showRain)
{
    if (!showRain || !rainWorthShowing(hour.precipitationProbability))
        return " ";
    return std::to_string(*hour.precipitationProbability) + "%";
}

gfx::Point WeatherHourlyCard::nowMarker(const std::vector<WeatherReport::Hour>& hours, double colWidth)
{
    if (hours.empty())
        return {colWidth / 2, bandTop + bandHeight / 2};
    const std::vector<double> temps = hourlyTemps(hours);
    return {colWidth / 2, bandTop + WeatherCurve::bandY(temps.front(), WeatherCurve::scale(temps), bandHeight)};
}

View WeatherHourlyCard::column(const WeatherReport::Hour& hour, bool first, bool showRain) const
{
    const std::string rain = rainLabel(hour, showRain);
    View rainLine = Text(rain).font(Theme::Typography::hourlyRain());
    if (rain != " ")
        rainLine = rainLine.foregroundStyle(WeatherStyle::color().ink);
    return VStack(
        HAlign::center, 3,
        {Text(timeLabel(hour, first, report.timeZone()))
             .font(Theme::Typography::micro())
             .foregroundStyle(first ? Hierarchy::primary : Hierarchy::secondary)
             .lineLimit(1)
             .minimumScaleFactor(0.8)
             // Kept off the column's edges, so neighbouring labels shrink before they touch.
             .padding(EdgeInsets{0, 2, 0, 2}),
         View(WeatherGlyph{std::string(WeatherConditions::symbol(hour.code, hour.isDay)), 14, gfx::FontWeight::medium})
             .frame(std::nullopt, 18),
         rainLine.frame(std::nullopt, 11)});
}

View WeatherHourlyCard::body(Ctx&) const
{
    const std::vector<WeatherReport::Hour> hours = shownHours(report, now);
    const bool rain = showsRain(hours);
    const std::optional<std::string> range = rangeText(hours, unit);
    View content;
    if (hours.size() < 2) {
        content = EmptyNote{"No hourly forecast right now.", std::nullopt};
    } else {
        const double height = chartHeight(rain);
        const WeatherHourlyCard card = *this;
        content = GeometryReader([card, hours, rain, height](const GeometryProxy& proxy) {
                      const double colWidth = proxy.size.width / static_cast<double>(hours.size());
                      Children columns;
                      for (std::size_t i = 0; i < hours.size(); ++i)
                          columns.add(card.column(hours[i], i == 0, rain)
                                          .frame(View::Flex{.maxHeight = kInfinity, .alignment = Alignment::top()})
                                          .frame(colWidth, std::nullopt)
                                          .id(static_cast<int>(i)));
                      Children layers;
                      layers.add(HStack(VAlign::center, 0, std::move(columns)));
                      layers.add(View(WeatherHourlyChart{hours, card.unit, colWidth, rain, card.reveal})
                                     .frame(proxy.size.width, height));
                      if (card.live) {
                          const gfx::Point at = nowMarker(hours, colWidth);
                          const gfx::Color ring = views::ColorPair::toColor(
                              WeatherStyle::tempColor(hours.front().temperatureC));
                          layers.add(View(PulseRing{{ring}})
                                         .frame(26, 26)
                                         .offset(at.x - 13, at.y - 13)
                                         .opacity(card.reveal > 0.05 ? 1 : 0)
                                         .allowsHitTesting(false));
                      }
                      return ZStack(Alignment::topLeading(), std::move(layers));
                  }).frame(View::Flex{.maxWidth = kInfinity, .minHeight = height, .maxHeight = height});
    }
    return DetailSection{.title = "Next 24 hours", .trailing = range, .index = 0, .padding = 12, .content = content};
}

} // namespace qelvane
