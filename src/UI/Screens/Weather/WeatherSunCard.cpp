#include "UI/Screens/Weather/WeatherSunCard.h"

#include "Toolkit/Views/Accessibility.h"
#include "Toolkit/Views/AnimatableCanvas.h"
#include "Toolkit/Views/Animation.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ColorWord.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Common/DetailBlocks.h"
#include "UI/Screens/Common/WeatherGlyph.h"
#include "Weather/Model/WeatherFormat.h"
#include "Weather/Model/WeatherSun.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

using namespace views;

namespace {

gfx::Color sunArcWord(std::uint32_t word, double alpha = 1)
{
    return views::ColorPair::toColor(colorFromWord(word)).scaledAlpha(alpha);
}

// The upper half of the arc's ellipse from θ = π to θ = `to`.
gfx::Path sunArcPath(gfx::Size size, double to)
{
    gfx::Path p;
    constexpr int steps = 48;
    const double from = std::numbers::pi;
    for (int k = 0; k <= steps; ++k) {
        const double theta = from + (to - from) * k / steps;
        const gfx::Point pt = SunArc::point(size, theta);
        if (k == 0)
            p.moveTo(pt);
        else
            p.lineTo(pt);
    }
    return p;
}

} // namespace

gfx::Point SunArc::point(gfx::Size size, double theta)
{
    const double y0 = size.height - 4;
    const double cx = size.width / 2;
    const double rx = cx - 6;
    const double ry = size.height - 10;
    return {cx + rx * std::cos(theta), y0 + ry * std::sin(theta)};
}

View SunArc::body(Ctx& cx) const
{
    const ColorScheme scheme = cx.env<ColorSchemeKey>();
    const gfx::Color dashes = Theme::Palette::diskWrite().base.resolve(scheme).scaledAlpha(0.35);
    const gfx::Color horizon = Theme::Surface::hairline().resolve(scheme);
    const gfx::Color sunk = Theme::Palette::netUp().base.resolve(scheme).scaledAlpha(0.6);
    return AnimatableCanvas(
               AnimatableVector{{travel, 0, 0, 0}, 1},
               [progress = progress, up = up, dashes, horizon, sunk](gfx::Canvas& canvas, Size s,
                                                                     const AnimatableVector& v) {
                   const gfx::Size size{s.width, s.height};
                   const double pi = std::numbers::pi;
                   const double p = progress * std::clamp(v.v[0], 0.0, 1.0);
                   const double y0 = size.height - 4, cx = size.width / 2, rx = cx - 6;
                   gfx::StrokeStyle dashed{.width = 1.2, .cap = gfx::LineCap::round, .join = gfx::LineJoin::miter};
                   dashed.dashes = {2.5, 3};
                   canvas.strokePath(sunArcPath(size, 2 * pi), dashes, dashed);
                   if (up && p > 0)
                       canvas.strokePath(
                           sunArcPath(size, pi + p * pi),
                           gfx::LinearGradient{gfx::Gradient::twoColors(sunArcWord(0xFFB35C), sunArcWord(0xFFD24D)),
                                               {cx - rx, y0},
                                               {cx + rx, y0}},
                           gfx::StrokeStyle{.width = 1.8, .cap = gfx::LineCap::round, .join = gfx::LineJoin::miter});
                   gfx::Path line;
                   line.moveTo({0, y0});
                   line.lineTo({size.width, y0});
                   canvas.strokePath(line, horizon, gfx::StrokeStyle{.width = 1});
                   if (up) {
                       const gfx::Point sun = SunArc::point(size, (1 + p) * pi);
                       canvas.fillPath(gfx::Path::circle(sun, 10),
                                       gfx::RadialGradient{gfx::Gradient::twoColors(sunArcWord(0xFFD24D, 0.55),
                                                                                    sunArcWord(0xFFD24D, 0)),
                                                           sun, 0, sun, 10, gfx::GradientExtend::none()});
                       canvas.fillPath(gfx::Path::circle(sun, 4.5), sunArcWord(0xFFC83D));
                   } else {
                       canvas.fillPath(gfx::Path::ellipse({cx - 3.5, y0 + 0.5, 7, 3.5}), sunk);
                   }
               })
        .accessibilityHidden(true);
}

WeatherSunCard::Inputs WeatherSunCard::inputs() const
{
    const std::vector<WeatherReport::Day> days = report.upcomingDays(now, 2);
    Inputs in;
    if (!days.empty())
        in.today = days[0];
    if (days.size() > 1)
        in.tomorrow = days[1];
    in.afterSunset = in.today && in.today->sunset && now > *in.today->sunset;
    if (in.afterSunset)
        in.rise = in.tomorrow && in.tomorrow->sunrise ? in.tomorrow->sunrise : in.today->sunrise;
    else if (in.today)
        in.rise = in.today->sunrise;
    in.up = !in.afterSunset && in.today && in.today->sunrise && now >= *in.today->sunrise;
    return in;
}

double WeatherSunCard::progress(const std::optional<WeatherReport::Day>& day) const
{
    if (!day || !day->sunrise || !day->sunset || *day->sunset <= *day->sunrise)
        return 0.5;
    return std::clamp(now.secondsSince(*day->sunrise) / day->sunset->secondsSince(*day->sunrise), 0.0, 1.0);
}

std::string WeatherSunCard::caption(const std::optional<Date>& rise, const std::optional<WeatherReport::Day>& today,
                                    bool up) const
{
    if (today && today->sunrise && today->sunset && *today->sunset > *today->sunrise) {
        if (!up && rise && *rise > now)
            return "Sunrise in " + WeatherFormat::span(rise->secondsSince(now));
        return WeatherFormat::span(today->sunset->secondsSince(*today->sunrise)) + " of daylight";
    }
    bool fallback = report.current.isDay;
    if (const auto conditions = report.conditions(now))
        fallback = conditions->isDay;
    const WeatherSun sun = WeatherSun::at(now, report.daily, fallback);
    return sun.phase == WeatherSun::Phase::night ? "Polar night" : "Polar day";
}

std::string WeatherSunCard::timeText(const std::optional<Date>& date) const
{
    return date ? WeatherFormat::string(*date, "jmm", report.timeZone()) : "\u2013";
}

View WeatherSunCard::label(const std::string& symbol, const std::optional<Date>& date) const
{
    return HStack(VAlign::center, 3,
                  {WeatherGlyph{symbol, 11, gfx::FontWeight::medium},
                   Text(timeText(date)).font(Theme::Typography::label()).monospacedDigit().lineLimit(1)});
}

View WeatherSunCard::body(Ctx&) const
{
    const Inputs in = inputs();
    const double shownProgress = in.afterSunset ? 1.0 : progress(in.today);
    const std::optional<Date> sunset = in.today ? in.today->sunset : std::nullopt;
    return View(
               DetailSection{
                   .title = "Sun",
                   .trailing = std::nullopt,
                   .index = 2,
                   .padding = 12,
                   .content = VStack(HAlign::leading, 6,
                                     {View(SunArc{shownProgress, in.up, reveal})
                                          .frame(std::nullopt, 46)
                                          .animation(Animation::easeInOut(1.1).delay(0.3), reveal),
                                      HStack(VAlign::center, kDefaultSpacing,
                                             {label("sunrise.fill", in.rise), Spacer(0), label("sunset.fill", sunset)}),
                                      Text(caption(in.rise, in.today, in.up))
                                          .font(Theme::Typography::micro())
                                          .foregroundStyle(Hierarchy::tertiary)
                                          .lineLimit(1)})
                                  .frame(View::Flex{
                                      .maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()})})
        .frame(View::Flex{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()});
}

} // namespace qelvane
