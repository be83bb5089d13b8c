#include "UI/Screens/Weather/WeatherHero.h"

#include "Core/Util/Format.h"
#include "Toolkit/Views/Accessibility.h"
#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/Common/WeatherGlyph.h"
#include "UI/Screens/Weather/WeatherStyle.h"
#include "Weather/Model/WeatherCondition.h"
#include "Weather/Model/WeatherFormat.h"

namespace qelvane {

using namespace views;

std::string WeatherHero::subtitle() const
{
    std::string line;
    const std::string placeLine = place.subtitle();
    if (!placeLine.empty())
        line = placeLine + " \u00B7 ";
    return line + WeatherFormat::string(now, "jmm", report.timeZone()) + " local";
}

std::string WeatherHero::temperatureText() const
{
    const auto conditions = report.conditions(now);
    return conditions ? Format::temperatureParts(conditions->temperatureC, unit).text + "°" : "\u2013";
}

std::string WeatherHero::conditionTitle() const
{
    const auto conditions = report.conditions(now);
    return conditions ? std::string(WeatherConditions::title(conditions->code, conditions->isDay))
                      : "Forecast out of date";
}

std::string WeatherHero::highLowText() const
{
    const std::vector<WeatherReport::Day> days = report.upcomingDays(now, 1);
    if (days.empty())
        return "";
    return "H " + Format::temperatureParts(days[0].maxC, unit).text + "°" + "  L " +
        Format::temperatureParts(days[0].minC, unit).text + "°";
}

View WeatherHero::body(Ctx&) const
{
    const auto conditions = report.conditions(now);
    const bool isDay = conditions ? conditions->isDay : true;
    const WeatherCondition condition = conditions ? WeatherConditions::fromWMO(conditions->code)
                                                  : WeatherCondition::partlyCloudy;
    const std::string symbol = conditions ? std::string(WeatherConditions::symbol(conditions->code, conditions->isDay))
                                          : "cloud";
    const views::ColorPair glow(WeatherStyle::glow(condition, isDay));

    Children placeRow;
    const std::string flag = place.flag();
    if (!flag.empty())
        placeRow.add(Text(flag).font(Theme::Typography::body()));
    placeRow.add(Text(place.name).font(Theme::Typography::title()).lineLimit(1));

    Children conditionLines;
    conditionLines.add(Text(conditionTitle()).font(Theme::Typography::bodyEmphasis()));
    const std::string highLow = highLowText();
    if (!highLow.empty())
        conditionLines.add(
            Text(highLow).font(Theme::Typography::label()).foregroundStyle(Hierarchy::secondary).monospacedDigit());

    const View reading = HStack(VAlign::firstTextBaseline, 6,
                                {Text(temperatureText())
                                     .font(Theme::Typography::weatherTemperature())
                                     .contentTransition(ContentTransition::numericText(false)),
                                 VStack(HAlign::leading, 1, std::move(conditionLines))})
                             .padding(EdgeInsets{2, 0, 0, 0});

    const View glyph =
        ZStack(Alignment::center(),
               {Shape::circle()
                    .fill(RadialGradient{{{glow.opacity(0.42), 0}, {glow.opacity(0), 1}}, UnitPoint::center(), 4, 46})
                    .frame(92, 92),
                View(WeatherGlyph{symbol, 46, gfx::FontWeight::regular}).shadow(gfx::Color::grey(0, 0.08), 3, 0, 2)})
            .frame(84, 76)
            .padding(EdgeInsets{-2, 0, 0, 0})
            .accessibilityHidden(true);

    return View(DetailHero{MetricDetail::weather,
                           HStack(VAlign::top, 8,
                                  {VStack(HAlign::leading, 2,
                                          {HStack(VAlign::center, 5, std::move(placeRow)),
                                           Text(subtitle())
                                               .font(Theme::Typography::label())
                                               .foregroundStyle(Hierarchy::secondary)
                                               .lineLimit(1),
                                           reading}),
                                   Spacer(0), glyph})})
        .accessibilityElement(AccessibilityChildren::combine);
}

} // namespace qelvane
