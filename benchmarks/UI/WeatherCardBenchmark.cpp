// The weather card's entrance: one frame of the large card's hourly chart and the medium card's curve
// evaluated and painted at 2x while the reveal runs (target under 2 ms each). `animatingAfter` tells
// whether anything still animates once the reveal is over (no timer may run while the reading is still).

#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/Screens/Weather/WeatherCardPieces.h"
#include "Weather/Snapshots/WeatherFixtures.h"

#include <benchmark/benchmark.h>

namespace weather_card_benchmark {

using namespace qelvane;
using namespace qelvane::views;

// Builds one of two weather charts at a given reveal and times a frame of its change from 0 to 1,
// update and full paint together. The host runs on a manual clock, so each iteration lies exactly
// 1/30 s after the one before. Once the 0.7 s animation has run out, it is finished and started
// again with the timer paused, which keeps the timed frames inside a running reveal.
View weatherCardPiece(bool large, const WeatherReport& report, Date now, double reveal)
{
    if (large) {
        std::vector<WeatherReport::Hour> every3;
        const auto next = report.upcomingHours(now, 24);
        // Keeps every third hour: 24 hours give indexes 0, 3, up to 21, eight in all. A shorter
        // list just gives fewer.
        for (std::size_t i = 0; i < next.size(); i += 3)
            every3.push_back(next[i]);
        return View(LargeHourly{every3, report.timeZone(), TemperatureUnit::celsius, reveal}).frame(328, 120);
    }
    return View(WeatherCardCurve{report.upcomingHours(now, 13), true, reveal}).frame(148, 50);
}

void BM_WeatherCardRevealFrame(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    const bool large = state.range(0) == 1;
    const Date now = Date::fromSecondsSinceReferenceDate(800000000);
    const WeatherReport report = WeatherFixtures::report(WeatherCondition::rain, WeatherFixtures::Sun::day, now,
                                                         WeatherFixtures::london(), 15, 12, 0);
    const Size area = large ? Size{328, 120} : Size{148, 50};
    Host host(weatherCardPiece(large, report, now, 0));
    auto clock = std::make_shared<ManualAnimationClock>(10);
    host.setClock(clock);
    host.update(area);
    auto image = gfx::Image::createForPoints(area, 2);
    // The update between the two roots matters: it settles the chart at reveal 0, so the animated
    // change to 1 has a start to ease from.
    const auto restart = [&] {
        host.setRoot(weatherCardPiece(large, report, now, 0));
        host.update(area);
        withAnimation(Animation::easeOut(0.7), [&] { host.setRoot(weatherCardPiece(large, report, now, 1)); });
        host.update(area);
    };
    restart();
    double into = 0;
    for (auto _ : state) {
        into += 1.0 / 30;
        // At 1/30 s a step, 22 steps make 0.733 and pass the end. The count then resumes at 1/30,
        // not 0, because the step below still runs in this iteration.
        if (into > 0.7) {
            state.PauseTiming();
            clock->advanceBy(2);
            host.update(area);
            restart();
            into = 1.0 / 30;
            state.ResumeTiming();
        }
        clock->advanceBy(1.0 / 30);
        host.update(area);
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
    }
    // Runs well past the end of the last reveal, so that the counter shows only what would go on
    // animating by itself.
    clock->advanceBy(3);
    host.update(area);
    state.counters["animatingAfter"] = host.isAnimating() ? 1 : 0;
}
BENCHMARK(BM_WeatherCardRevealFrame)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace weather_card_benchmark
