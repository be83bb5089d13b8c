// A tab slide of the live 376 pt panel at 2x: each frame's update and repaint of what changed (target under
// 4 ms), and the check that nothing is due once the slide has settled. Overview <-> Shop keeps the header;
// Overview <-> Processes also moves the header's height, so the whole panel repaints.

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Snapshots/Probes/LiveProbes.h"

#include "CompositingFloor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace panel_motion_benchmark {

using namespace qelvane;
using namespace qelvane::views;

constexpr Size kPanel{376, 456};
constexpr double kFrame = 1.0 / 60;

void BM_PanelTabSlideFrame(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock frames{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    const std::vector<std::string> settings{"-general.hasCompletedOnboarding", "true"};
    std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, settings);
    auto clock = std::make_shared<ManualAnimationClock>(0);
    auto host = std::make_unique<Host>(
        View(PanelRootView{}), Env().with<AppModelKey>(model.get()).with<UIRuntimeKey>(UIRuntime::on(loop, frames)));
    host->setClock(clock);
    std::optional<gfx::Image> image = gfx::Image::createForPoints(kPanel, 2);
    const auto settle = [&] {
        for (int i = 0; i < 8 && host->needsUpdate(); ++i)
            host->update(kPanel);
    };
    const auto paint = [&](const std::vector<Rect>& damage) {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host->draw(canvas, damage); // each rectangle on its own, as the panel does
    };
    settle();
    // Past the entrance, on the loop and on the clock the motions run on.
    double now = 2;
    loop.advanceBy(durationFromSeconds(now));
    clock->setTime(now);
    settle();
    paint({Rect{0, 0, kPanel.width, kPanel.height}});
    host->takeDamage();

    std::size_t slides = 0;
    std::size_t dueAfterSettling = 0;
    double updateSeconds = 0, paintSeconds = 0, damageArea = 0;
    // A slide's first frames start the incoming page's motion and are the ones that stutter: kept apart
    // from the mean, with the slowest frame of all and how many went over 8 ms.
    double firstFrames = 0, secondFrames = 0, slowest = 0;
    std::size_t frameInSlide = 0, over8ms = 0;
    bool toShop = true;
    const PanelTab other = state.range(0) == 0 ? PanelTab::shop : PanelTab::processes;
    // The other tab's page is built the first time it is shown, once in the panel's life (about a second):
    // one visit there and back first, so the timed frames are slides alone however many of them a run takes.
    for (const PanelTab tab : {other, PanelTab::overview}) {
        PanelPages::select(model->navigation(), tab, false);
        for (int i = 0; i < 600 && (i == 0 || host->isAnimating()); ++i) {
            now += kFrame;
            clock->setTime(now);
            host->update(kPanel);
            paint(host->takeDamageRegion());
        }
    }
    for (auto _ : state) {
        if (!host->isAnimating()) {
            state.PauseTiming();
            if (host->needsUpdate())
                ++dueAfterSettling;
            PanelPages::select(model->navigation(), toShop ? other : PanelTab::overview, false);
            toShop = !toShop;
            ++slides;
            frameInSlide = 0;
            state.ResumeTiming();
        }
        now += kFrame;
        clock->setTime(now);
        const double cpu0 = LiveProbes::processCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        host->update(kPanel);
        const auto t1 = std::chrono::steady_clock::now();
        const std::vector<Rect> damage = host->takeDamageRegion();
        paint(damage);
        const auto t2 = std::chrono::steady_clock::now();
        updateSeconds += std::chrono::duration<double>(t1 - t0).count();
        paintSeconds += std::chrono::duration<double>(t2 - t1).count();
        // The process's CPU time, the drawing threads' included: a busy machine's waits do not count.
        const double frame = LiveProbes::processCpuSeconds() - cpu0;
        if (frameInSlide == 0)
            firstFrames += frame;
        else if (frameInSlide == 1)
            secondFrames += frame;
        ++frameInSlide;
        slowest = std::max(slowest, frame);
        over8ms += frame > 0.008 ? 1 : 0;
        for (const Rect& r : damage)
            if (const Rect seen = r.intersected(Rect{0, 0, kPanel.width, kPanel.height}); !seen.isEmpty())
                damageArea += seen.width * seen.height;
    }
    const double timed = static_cast<double>(state.iterations());
    state.counters["update_us"] = updateSeconds * 1e6 / timed;
    state.counters["paint_us"] = paintSeconds * 1e6 / timed;
    state.counters["damageShare"] = damageArea / (kPanel.width * kPanel.height) / timed;
    state.counters["slides"] = static_cast<double>(slides);
    const double started = static_cast<double>(std::max<std::size_t>(slides, 1));
    state.counters["firstFrame_us"] = firstFrames * 1e6 / started;
    state.counters["secondFrame_us"] = secondFrames * 1e6 / started;
    state.counters["slowestFrame_us"] = slowest * 1e6;
    state.counters["framesOver8ms"] = static_cast<double>(over8ms);
    state.counters["dueAfterSettling"] = static_cast<double>(dueAfterSettling);
    bench::reportFloor(state);
}
BENCHMARK(BM_PanelTabSlideFrame)
    ->ArgName("headerMoves")
    ->Arg(0)
    ->Arg(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace panel_motion_benchmark

// The program's main is the folder's one BENCHMARK_MAIN (TweenedFrameBenchmark.cpp).
