#include "UI/Screens/Weather/WeatherDailyCard.h"

#include "Core/Util/Format.h"
#include "Toolkit/Views/Accessibility.h"
#include "Toolkit/Views/AnimatableCanvas.h"
#include "Toolkit/Views/Animation.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/Common/WeatherGlyph.h"
#include "UI/Screens/Weather/WeatherStyle.h"
#include "Weather/Model/WeatherCondition.h"
#include "Weather/Model/WeatherFormat.h"

#include <algorithm>

namespace qelvane {

using namespace views;

WeatherRangeBar::Geometry WeatherRangeBar::geometry(double w, double g) const
{
    const double s = std::max(hi - lo, 1.0);
    const double m = w / 2;
    Geometry out;
    out.x0 = m + g * (w * (dayLo - lo) / s - m);
    out.x1 = m + g * (w * (dayHi - lo) / s - m);
    out.spanWidth = std::max(out.x1 - out.x0, minimumSpan);
    if (current && g > 0.6) {
        out.marker = true;
        out.markerScale = std::clamp((g - 0.6) / 0.4, 0.0, 1.0);
        out.markerX = w * std::clamp((*current - lo) / s, 0.0, 1.0) - markerSize / 2;
    }
    return out;
}

View WeatherRangeBar::body(Ctx& cx) const
{
    const ColorScheme scheme = cx.env<ColorSchemeKey>();
    const gfx::Color track = Theme::Surface::markTrack().resolve(scheme);
    const gfx::Color from = views::ColorPair::toColor(WeatherStyle::tempColor(dayLo));
    const gfx::Color to = views::ColorPair::toColor(WeatherStyle::tempColor(dayHi));
    return AnimatableCanvas(
               AnimatableVector{{grow, 0, 0, 0}, 1},
               [bar = *this, track, from, to](gfx::Canvas& canvas, Size size, const AnimatableVector& v) {
                   const double h = size.height;
                   const Geometry g = bar.geometry(size.width, v.v[0]);
                   canvas.fillPath(gfx::Path::continuousRoundedRect({0, 0, size.width, h}, h / 2), track);
                   const gfx::Rect span{g.x0, 0, g.spanWidth, h};
                   canvas.fillPath(
                       gfx::Path::continuousRoundedRect(span, std::min(h, g.spanWidth) / 2),
                       gfx::LinearGradient{gfx::Gradient::twoColors(from, to), {span.x, 0}, {span.x + span.width, 0}});
                   if (g.marker && g.markerScale > 0) {
                       const double d = markerSize * g.markerScale;
                       const gfx::Point c{g.markerX + markerSize / 2, h / 2};
                       canvas.fillPath(gfx::Path::circle(c, d / 2), gfx::Color::white());
                       canvas.strokePath(gfx::Path::circle(c, std::max(d / 2 - 0.25 * g.markerScale, 0.0)),
                                         gfx::Color::grey(0, 0.25), gfx::StrokeStyle{.width = 0.5 * g.markerScale});
                   }
               })
        .accessibilityHidden(true);
}

std::pair<double, double> WeatherDailyCard::scale(const std::vector<WeatherReport::Day>& days)
{
    if (days.empty())
        return {0, 1};
    double lo = days.front().minC, hi = days.front().maxC;
    for (const WeatherReport::Day& d : days) {
        lo = std::min(lo, d.minC);
        hi = std::max(hi, d.maxC);
    }
    return {lo, hi};
}

std::string WeatherDailyCard::dayName(const WeatherReport::Day& day, std::size_t index, const Calendar& zone)
{
    if (index == 0)
        return "Today";
    return WeatherFormat::string(day.date.addingSeconds(43200), "EEE", zone);
}

std::string WeatherDailyCard::rainText(const WeatherReport::Day& day)
{
    if (!day.precipitationProbability || *day.precipitationProbability < 30)
        return "";
    return std::to_string(*day.precipitationProbability) + "%";
}

View WeatherDailyCard::row(const WeatherReport::Day& day, std::size_t index, double lo, double hi,
                           std::optional<double> current) const
{
    const auto degrees = [this](double c) { return Format::temperatureParts(c, unit).text + "°"; };
    const bool first = index == 0;
    const std::string rain = rainText(day);
    View rainLine = Text(rain).font(Theme::Typography::dailyRain());
    if (!rain.empty())
        rainLine = rainLine.foregroundStyle(WeatherStyle::color().ink);
    const View bar = View(WeatherRangeBar{lo, hi, day.minC, day.maxC, current, reveal})
                         .frame(std::nullopt, 5)
                         .animation(Animation::spring(0.55, 0.88).delay(0.05 * static_cast<double>(index)), reveal);
    return HStack(
               VAlign::center, 8,
               {Text(dayName(day, index, report.timeZone()))
                    .font(first ? Theme::Typography::bodyEmphasis() : Theme::Typography::body())
                    .lineLimit(1)
                    .frame(44, std::nullopt, Alignment::leading()),
                View(WeatherGlyph{std::string(WeatherConditions::symbol(day.code, true)), 13, gfx::FontWeight::medium})
                    .frame(22, std::nullopt),
                rainLine.frame(26, std::nullopt, Alignment::leading()),
                Text(degrees(day.minC))
                    .font(Theme::Typography::body())
                    .monospacedDigit()
                    .foregroundStyle(Hierarchy::secondary)
                    .lineLimit(1)
                    .frame(32, std::nullopt, Alignment::trailing()),
                bar,
                Text(degrees(day.maxC))
                    .font(Theme::Typography::bodyEmphasis())
                    .monospacedDigit()
                    .lineLimit(1)
                    .frame(32, std::nullopt, Alignment::trailing())})
        .frame(std::nullopt, rowHeight);
}

View WeatherDailyCard::body(Ctx&) const
{
    const std::vector<WeatherReport::Day> days = report.upcomingDays(now, 7);
    const auto [lo, hi] = scale(days);
    std::optional<double> current;
    if (const auto conditions = report.conditions(now))
        current = conditions->temperatureC;
    Children rows;
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (i > 0)
            rows.add(View(RowDivider{}).id("divider" + std::to_string(i)));
        rows.add(row(days[i], i, lo, hi, i == 0 ? current : std::nullopt).id(static_cast<int>(i)));
    }
    return DetailSection{.title = "7 days",
                         .trailing = std::nullopt,
                         .index = 1,
                         .padding = 12,
                         .content = VStack(HAlign::center, 0, std::move(rows))};
}

} // namespace qelvane
