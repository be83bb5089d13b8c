// The weather detail's reveal: one frame of the hourly chart, seven range bars and the sun arc evaluated
// and painted at 2x while the 0.6 s reveal runs (target under 3 ms); one twelve-point curve with rain
// drawn at 2x (target under 0.5 ms). `animatingAfter` tells whether anything still animates once the
// reveal is over (the pulse ring runs on its own layer host, not here).

#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/Screens/Weather/WeatherCurve.h"
#include "UI/Screens/Weather/WeatherDailyCard.h"
#include "UI/Screens/Weather/WeatherHourlyCard.h"
#include "UI/Screens/Weather/WeatherSunCard.h"
#include "Weather/Snapshots/WeatherFixtures.h"

#include <benchmark/benchmark.h>

namespace weather_detail_benchmark {

using namespace qelvane;
using namespace qelvane::views;

// Times two things apart: a frame of a whole column of weather views during its reveal, and the
// bare drawing of one curve. The reveal benchmark steps a manual clock by 1/30 s, updates the host
// and paints the full area, and restarts the reveal untimed when 0.6 s have passed. The curve
// benchmark needs neither host nor clock: it prepares its curve once and times the draw calls
// alone. Both take their hours from the same fixture report.
constexpr Size kWeatherArea{360, 420};

View weatherRevealCards(const WeatherReport& report, Date now, double reveal)
{
    const auto hours = WeatherHourlyCard::shownHours(report, now);
    const auto days = report.upcomingDays(now, 7);
    // One low and high for all the days, so the bars share a scale and can be compared with each
    // other.
    const auto [lo, hi] = WeatherDailyCard::scale(days);
    Children bars;
    // Each bar has its own spring, started 0.05 s after the bar above, so the seventh waits 0.3 s.
    // Only the first day gets the extra value of 20. The index as id lets a bar keep its identity
    // when the root is replaced.
    for (std::size_t i = 0; i < days.size(); ++i)
        bars.add(View(WeatherRangeBar{lo, hi, days[i].minC, days[i].maxC,
                                      i == 0 ? std::optional<double>(20) : std::nullopt, reveal})
                     .frame(200, 5)
                     .animation(Animation::spring(0.55, 0.88).delay(0.05 * static_cast<double>(i)), reveal)
                     .id(static_cast<int>(i)));
    // The chart's columns share the 360 points evenly, 30 each for twelve hours, so the list of
    // hours must not be empty. The sun arc waits 0.3 s and eases for 1.1 s, ending 1.4 s after the
    // start.
    return VStack(
        HAlign::leading, 12,
        {View(WeatherHourlyChart{hours, TemperatureUnit::celsius,
                                 kWeatherArea.width / static_cast<double>(hours.size()), true, reveal})
             .frame(kWeatherArea.width, 122),
         VStack(HAlign::leading, 25, std::move(bars)),
         View(SunArc{0.6, true, reveal}).frame(160, 46).animation(Animation::easeInOut(1.1).delay(0.3), reveal)});
}

WeatherReport weatherBenchReport(Date now)
{
    return WeatherFixtures::report(WeatherCondition::rain, WeatherFixtures::Sun::day, now, WeatherFixtures::london(),
                                   15, 12, 0);
}

void BM_WeatherRevealFrame(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    const Date now = Date::fromSecondsSinceReferenceDate(800000000);
    const WeatherReport report = weatherBenchReport(now);
    Host host(weatherRevealCards(report, now, 0));
    auto clock = std::make_shared<ManualAnimationClock>(10);
    host.setClock(clock);
    host.update(kWeatherArea);
    auto image = gfx::Image::createForPoints(kWeatherArea, 2);
    const auto restart = [&] {
        host.setRoot(weatherRevealCards(report, now, 0));
        host.update(kWeatherArea);
        // This animation is for the hourly chart, which names none of its own; the bars and the
        // sun arc carry theirs. The update before it has to settle everything at 0 first.
        withAnimation(Animation::easeOut(0.6), [&] { host.setRoot(weatherRevealCards(report, now, 1)); });
        host.update(kWeatherArea);
    };
    restart();
    double into = 0;
    for (auto _ : state) {
        into += 1.0 / 30;
        if (into > 0.6) {
            state.PauseTiming();
            // The sun arc outlasts the 0.6 s window, so the clock jumps 2 s, past its 1.4 s,
            // before the reveal is set back to 0.
            clock->advanceBy(2);
            host.update(kWeatherArea);
            restart();
            into = 1.0 / 30;
            state.ResumeTiming();
        }
        clock->advanceBy(1.0 / 30);
        host.update(kWeatherArea);
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
    }
    clock->advanceBy(3);
    host.update(kWeatherArea);
    state.counters["animatingAfter"] = host.isAnimating() ? 1 : 0;
}
BENCHMARK(BM_WeatherRevealFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_WeatherCurveDraw(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    const Date now = Date::fromSecondsSinceReferenceDate(800000000);
    const auto hours = WeatherHourlyCard::shownHours(weatherBenchReport(now), now);
    // Twelve columns of 30 points fill the 360-point image. The curve's band runs from 70 to 100
    // and the rain starts at 106, below it. The rain gets an explicit empty vector so that the
    // loop below can push into it.
    WeatherCurve curve{.temps = {},
                       .colWidth = 30,
                       .top = 70,
                       .height = 30,
                       .reveal = 1,
                       .rain = std::vector<double>{},
                       .rainTop = 106};
    for (const auto& h : hours) {
        curve.temps.push_back(h.temperatureC);
        // One entry per hour keeps rain and temperatures in step; a missing probability counts as
        // 0, and 40 becomes 0.4.
        curve.rain->push_back(static_cast<double>(h.precipitationProbability.value_or(0)) / 100);
    }
    auto image = gfx::Image::createForPoints({360, 122}, 2);
    gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
    // The view prepares a curve once per size; every frame draws from that.
    const WeatherCurve::Prepared prepared = curve.prepare({360, 122});
    // Every pass draws over the last one without clearing, so the time is that of the drawing
    // alone.
    for (auto _ : state)
        curve.draw(canvas, prepared, 1, gfx::Color{0.18, 0.56, 0.88, 1});
    state.counters["points"] = static_cast<double>(curve.temps.size());
}
BENCHMARK(BM_WeatherCurveDraw)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace weather_detail_benchmark
