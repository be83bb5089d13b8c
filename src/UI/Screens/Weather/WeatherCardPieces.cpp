#include "UI/Screens/Weather/WeatherCardPieces.h"

#include "Core/Util/Format.h"
#include "Toolkit/Views/Accessibility.h"
#include "Toolkit/Views/AnimatableCanvas.h"
#include "Toolkit/Views/Containers.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Common/CardHeader.h"
#include "UI/Screens/Weather/WeatherCurve.h"
#include "UI/Screens/Common/WeatherGlyph.h"
#include "UI/Screens/Weather/WeatherHourlyCard.h"
#include "UI/Screens/Weather/WeatherStyle.h"
#include "Weather/Model/WeatherCondition.h"
#include "Weather/Model/WeatherFormat.h"

#include <algorithm>

namespace qelvane {

using namespace views;

namespace {

std::string weatherPieceSymbol(const WeatherReport::Hour& h)
{
    return std::string(WeatherConditions::symbol(h.code, h.isDay));
}

std::vector<double> weatherPieceTemps(const std::vector<WeatherReport::Hour>& hours)
{
    std::vector<double> temps;
    for (const WeatherReport::Hour& h : hours)
        temps.push_back(h.temperatureC);
    return temps;
}

std::vector<double> weatherPieceRain(const std::vector<WeatherReport::Hour>& hours)
{
    std::vector<double> rain;
    for (const WeatherReport::Hour& h : hours)
        rain.push_back(static_cast<double>(h.precipitationProbability.value_or(0)) / 100.0);
    return rain;
}

} // namespace

namespace WeatherCardText {

std::string hour(const WeatherReport::Hour& h, bool first, bool nowFirst, const Calendar& zone)
{
    if (first && nowFirst)
        return "Now";
    return WeatherHourlyCard::hourText(WeatherFormat::string(h.time, "j", zone));
}

std::string degrees(double celsius, TemperatureUnit unit) { return Format::temperatureParts(celsius, unit).text + "°"; }

} // namespace WeatherCardText

// MARK: Empty card

View WeatherCardEmpty::body(Ctx&) const
{
    const MetricColor& color = WeatherStyle::color();
    const View header = CardHeader{.metric = MetricDetail::weather,
                                   .symbol = place ? "location.fill" : "cloud.sun.fill",
                                   .title = place ? place->name : "Weather",
                                   .color = &color,
                                   .status = std::nullopt,
                                   .hideOkDot = false};
    const gfx::Font micro = Theme::Typography::micro();
    const View choose =
        Text(clickToChoose).font(micro.withWeight(gfx::FontWeight::semibold)).foregroundStyle(color.ink);
    const views::ColorPair clearGlow(WeatherStyle::glow(WeatherCondition::clear, true));

    switch (size) {
    case CardSize::small: {
        const auto titleText = [](const std::string& t) {
            return Text(t).font(Theme::Typography::pill()).lineLimit(1).minimumScaleFactor(0.85);
        };
        Children titles;
        titles.add(titleText(title));
        if (shortTitle)
            titles.add(titleText(*shortTitle));
        const View note = place ? Text(detail).font(micro).foregroundStyle(Hierarchy::tertiary) : choose;
        return VStack(
            HAlign::leading, 4,
            {header.padding(EdgeInsets{0, 0, 2, 0}),
             Symbol(symbol)
                 .font(Theme::Typography::symbol(17, gfx::FontWeight::medium))
                 .foregroundStyle(color.base)
                 .frame(std::nullopt, 22),
             shortTitle ? ViewThatFits(Axes::horizontal, std::move(titles)) : titleText(title),
             note.lineLimit(2).frame(View::Flex{.maxHeight = kInfinity, .alignment = Alignment::topLeading()})});
    }
    case CardSize::wide: {
        Children items;
        items.add(View(WeatherCardGlyph{glyph, clearGlow, 24}).frame(40, std::nullopt));
        items.add(VStack(
            HAlign::leading, 2,
            {header.fixedSize(), Text(title).font(Theme::Typography::bodyEmphasis()).lineLimit(1),
             Text(detail).font(micro).foregroundStyle(Hierarchy::secondary).lineLimit(1)}));
        items.add(Spacer());
        if (!place)
            items.add(Text(chooseCity)
                          .font(Theme::Typography::pill())
                          .foregroundStyle(color.ink)
                          .padding(EdgeInsets{0, 10, 0, 10})
                          .frame(std::nullopt, 24)
                          .background(Shape::capsule().fill(color.base.opacity(0.14))));
        return HStack(VAlign::center, 12, std::move(items)).frame(View::Flex{.maxHeight = kInfinity});
    }
    case CardSize::medium:
    case CardSize::large: {
        Children middle;
        middle.add(WeatherCardGlyph{glyph, clearGlow, size == CardSize::large ? 40.0 : 30.0});
        middle.add(Text(title).font(Theme::Typography::bodyEmphasis()).lineLimit(1));
        middle.add(Text(detail)
                       .font(micro)
                       .foregroundStyle(Hierarchy::secondary)
                       .multilineTextAlignment(TextAlignment::center)
                       .lineLimit(2)
                       .fixedSize(Axes::vertical));
        if (!place)
            middle.add(choose);
        return VStack(HAlign::leading, 6,
                      {header,
                       VStack(HAlign::center, 6, std::move(middle))
                           .frame(View::Flex{.maxWidth = kInfinity, .maxHeight = kInfinity})});
    }
    }
    return View();
}

// MARK: Glyph

View WeatherCardGlyph::body(Ctx&) const
{
    return ZStack(
               Alignment::center(),
               {Shape::circle()
                    .fill(RadialGradient{
                        {{glow.opacity(0.42), 0}, {glow.opacity(0), 1}}, UnitPoint::center(), size * 0.08, size * 0.95})
                    .frame(size * 1.9, size * 1.9)
                    .allowsHitTesting(false),
                View(WeatherGlyph{symbol, size, gfx::FontWeight::regular}).shadow(gfx::Color::grey(0, 0.08), 2, 0, 1)})
        .frame(size * 1.3, size * 1.1)
        .accessibilityHidden(true);
}

// MARK: Curve

WeatherCardCurve::Geometry WeatherCardCurve::geometry(double width, double height, std::size_t count, bool showRain)
{
    Geometry g;
    g.colWidth = count > 0 ? width / static_cast<double>(count) : width;
    if (showRain) {
        g.rainStrip = std::min(height * 0.3, 10.0);
        g.band = std::max(height - 4 - 4 - (g.rainStrip + 3), 4.0);
    } else {
        g.band = std::max(height - 8, 4.0);
    }
    g.rainTop = height - g.rainStrip;
    return g;
}

View WeatherCardCurve::body(Ctx&) const
{
    if (hours.size() < 2)
        return GeometryReader([](const GeometryProxy&) { return View(); });
    const WeatherCardCurve card = *this;
    return GeometryReader([card](const GeometryProxy& proxy) {
        const Geometry g = geometry(proxy.size.width, proxy.size.height, card.hours.size(), card.showRain);
        return View(WeatherCurve{.temps = weatherPieceTemps(card.hours),
                                 .colWidth = g.colWidth,
                                 .top = 4,
                                 .height = g.band,
                                 .reveal = card.reveal,
                                 .rain = card.showRain
                                     ? std::optional<std::vector<double>>(weatherPieceRain(card.hours))
                                     : std::nullopt,
                                 .rainTop = g.rainTop})
            .frame(proxy.size.width, proxy.size.height);
    });
}

// MARK: Hour strips

double HourTicks::labelX(int m, std::size_t count, double width)
{
    const double c = width / static_cast<double>(std::max<std::size_t>(count, 1));
    return std::min(std::max(c * (m + 0.5), 10.0), width - 10);
}

std::vector<int> HourTicks::visibleMarks(const std::vector<int>& marks, std::size_t count)
{
    std::vector<int> out;
    for (int m : marks)
        if (m >= 0 && static_cast<std::size_t>(m) < count)
            out.push_back(m);
    return out;
}

View HourTicks::body(Ctx&) const
{
    const HourTicks ticks = *this;
    return GeometryReader([ticks](const GeometryProxy& proxy) {
               Children labels;
               for (int m : visibleMarks(ticks.marks, ticks.hours.size())) {
                   const bool first = m == 0;
                   const double x = labelX(m, ticks.hours.size(), proxy.size.width);
                   labels.add(
                       Text(WeatherCardText::hour(ticks.hours[static_cast<std::size_t>(m)], first, true, ticks.zone))
                           .font(Theme::Typography::forecastLabel().withWeight(first ? gfx::FontWeight::semibold
                                                                                     : gfx::FontWeight::medium))
                           .foregroundStyle(first ? Hierarchy::secondary : Hierarchy::tertiary)
                           .fixedSize()
                           .frame(80, height)
                           .offset(x - 40, 0)
                           .id(m));
               }
               return ZStack(Alignment::topLeading(), std::move(labels));
           })
        .frame(std::nullopt, height)
        .accessibilityHidden(true);
}

View HourColumns::body(Ctx&) const
{
    Children columns;
    for (std::size_t i = 0; i < hours.size(); ++i)
        columns.add(
            VStack(
                HAlign::center, 2,
                {Text(WeatherCardText::hour(hours[i], i == 0, false, zone))
                     .font(Theme::Typography::forecastLabel())
                     .foregroundStyle(Hierarchy::tertiary)
                     .lineLimit(1),
                 View(WeatherGlyph{weatherPieceSymbol(hours[i]), 13, gfx::FontWeight::medium}).frame(std::nullopt, 17),
                 Text(WeatherCardText::degrees(hours[i].temperatureC, unit))
                     .font(Theme::Typography::forecastTemperature())
                     .foregroundStyle(Hierarchy::secondary)})
                .frame(columnWidth, std::nullopt)
                .id(static_cast<int>(i)));
    return HStack(VAlign::center, 0, std::move(columns)).accessibilityHidden(true);
}

// MARK: Large hourly

View LargeHourlyCurve::body(Ctx& cx) const
{
    const WeatherCurve curve{.temps = weatherPieceTemps(hours),
                             .colWidth = col,
                             .top = curveTop,
                             .height = curveH,
                             .reveal = reveal,
                             .rain = showRain ? std::optional<std::vector<double>>(weatherPieceRain(hours))
                                              : std::nullopt,
                             .rainTop = rainTop};
    std::vector<std::string> labels;
    for (const WeatherReport::Hour& h : hours)
        labels.push_back(WeatherCardText::degrees(h.temperatureC, unit));
    return curve.labelled(cx, std::move(labels), 10);
}

LargeHourly::Geometry LargeHourly::geometry(const std::vector<WeatherReport::Hour>& hours, double width, double height)
{
    Geometry g;
    g.showRain = WeatherHourlyCard::showsRain(hours);
    g.band = std::max(height - 46 - 5 - (g.showRain ? 12 : 0), 6.0);
    g.rainOffset = g.showRain ? 9 : 0;
    g.colWidth = width / static_cast<double>(std::max<std::size_t>(hours.size(), 1));
    return g;
}

View LargeHourly::body(Ctx&) const
{
    const LargeHourly large = *this;
    return GeometryReader([large](const GeometryProxy& proxy) {
               const double W = proxy.size.width, H = proxy.size.height;
               const Geometry g = geometry(large.hours, W, H);
               Children columns;
               for (std::size_t i = 0; i < large.hours.size(); ++i) {
                   const bool first = i == 0;
                   columns.add(
                       VStack(HAlign::center, 2,
                              {Text(WeatherCardText::hour(large.hours[i], first, true, large.zone))
                                   .font(Theme::Typography::forecastLabel().withWeight(first ? gfx::FontWeight::semibold
                                                                                             : gfx::FontWeight::medium))
                                   .foregroundStyle(first ? Hierarchy::primary : Hierarchy::secondary)
                                   .lineLimit(1),
                               View(WeatherGlyph{weatherPieceSymbol(large.hours[i]), 13, gfx::FontWeight::medium})
                                   .frame(std::nullopt, 17)})
                           .frame(g.colWidth, std::nullopt)
                           .id(static_cast<int>(i)));
               }
               return ZStack(Alignment::topLeading(),
                             {HStack(VAlign::center, 0, std::move(columns)),
                              View(LargeHourlyCurve{large.hours, large.unit, g.colWidth, 46, g.band, g.showRain,
                                                    H - g.rainOffset, large.reveal})
                                  .frame(W, H)
                                  .opacity(large.hours.size() >= 2 ? 1 : 0)});
           })
        .accessibilityHidden(true);
}

} // namespace qelvane
