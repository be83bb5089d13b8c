// The Overview grid in edit mode at 2x: one wobble frame of its eight cards (target under 3 ms), the
// evaluation and repaint that a metrics sample brings (target under 4 ms), and the frames asked for between
// samples outside edit mode and in edit mode under reduced motion (none). Frames are drawn on a Qt pool
// thread, so the timed ones count the whole process's CPU.

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Metrics/Store/MetricsStore.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/ShadowCache.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/Screens/Common/OverviewCardKeys.h"
#include "UI/Screens/Overview/LayoutEditKeys.h"
#include "UI/Screens/Overview/OverviewScreen.h"
#include "UI/Screens/Root/OverviewCardViews.h"

#include "CompositingFloor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace overview_edit_benchmark {

using namespace qelvane;
using namespace qelvane::views;

constexpr Size kGrid{352, 700};

// The screen on a virtual loop whose frame clock drives the wobble.
struct Grid {
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock frames{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<Host> host;
    std::optional<gfx::Image> image = gfx::Image::createForPoints(kGrid, 2);

    Grid(bool editing, bool reduceMotion, bool gpuInTray = false)
    {
        gfx::ensureGuiApplication();
        const std::vector<std::string> settings{"-general.hasCompletedOnboarding", "true"};
        model = AppModel::snapshot(MetricsFixture::normal, loop, settings);
        model->navigation().editingLayout.set(editing);
        // Eight cards; or seven, the GPU's in the tray with its sparkline.
        OverviewLayout layout = OverviewCardRegistry::defaultLayout();
        for (OverviewLayout::Card& card : layout.cards)
            if (card.id == "gpu")
                card.hidden = gpuInTray;
        model->settings().layout.overview.set(layout);
        // Reduced motion as the panel's root hands it down: the system's setting, which also stills the rings
        // and sparklines, not the grid's key alone that stills take.
        host = std::make_unique<Host>(View(OverviewScreen{}),
                                      Env()
                                          .with<AppModelKey>(model.get())
                                          .with<OverviewCardViewsKey>(&OverviewCardViews::make)
                                          .with<ReduceMotionKey>(reduceMotion)
                                          .with<AnimatesLiveKey>(!reduceMotion)
                                          .with<LayoutForceReduceMotionKey>(reduceMotion)
                                          .with<UIRuntimeKey>(UIRuntime::on(loop, frames)));
        settle();
        paint({0, 0, kGrid.width, kGrid.height});
        host->takeDamage();
    }
    ~Grid() { host.reset(); }
    void settle()
    {
        for (int i = 0; i < 8; ++i) {
            host->update(kGrid);
            if (!host->needsUpdate())
                return;
        }
    }
    void paint(const Rect& damage)
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        canvas.clipToRect(damage);
        host->draw(canvas);
    }

    void paint(const std::vector<Rect>& damage)
    {
        // Each rectangle on its own and rounded out to whole points, as the panel's widget paints them.
        std::vector<Rect> whole;
        for (const Rect& r : damage) {
            const double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
            whole.push_back({x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0});
        }
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host->draw(canvas, whole);
    }
    // The first four frames after the grid is built take 30 to 50 ms each of one-off work done beside the
    // grid (no more than 0.5 M instructions of it on the loop), which a run of a hundred frames spread over
    // every frame: frames are timed once they are past.
    void warmUp()
    {
        for (int i = 0; i < 15; ++i) {
            loop.advanceBy(durationFromSeconds(1.0 / 30));
            settle();
            paint(host->takeDamageRegion());
        }
    }
    // A new sample two seconds after the last, with the CPU and GPU moving.
    void sample()
    {
        MetricsSnapshot next = MetricsFixtures::snapshot(MetricsFixture::normal);
        ++samples;
        next.timestamp = next.timestamp.addingSeconds(2.0 * static_cast<double>(samples));
        next.cpu.total = samples % 2 ? 0.3 : 0.6;
        if (next.gpu)
            next.gpu->utilization = samples % 2 ? 0.2 : 0.7;
        model->metrics().apply(next, MetricKinds::all, true);
    }
    std::int64_t samples = 0;
    // Frames the clock runs over one second with nothing else happening.
    std::int64_t idleFrames()
    {
        const std::int64_t before = frames.frame();
        loop.advanceBy(durationFromSeconds(1));
        settle();
        return frames.frame() - before;
    }
};

void BM_OverviewWobbleFrame(benchmark::State& state)
{
    Grid grid(true, false);
    grid.warmUp();
    const std::size_t misses = grid.host->shadowCache().misses();
    // The frame split in three: the clock's tick (the timeline's observers), the evaluation and layout, the
    // repaint of the damage.
    double tickSeconds = 0, updateSeconds = 0, paintSeconds = 0, damageArea = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        grid.loop.advanceBy(durationFromSeconds(1.0 / 30));
        const auto t1 = std::chrono::steady_clock::now();
        grid.settle();
        const auto t2 = std::chrono::steady_clock::now();
        const std::vector<Rect> damage = grid.host->takeDamageRegion();
        grid.paint(damage);
        const auto t3 = std::chrono::steady_clock::now();
        tickSeconds += std::chrono::duration<double>(t1 - t0).count();
        updateSeconds += std::chrono::duration<double>(t2 - t1).count();
        paintSeconds += std::chrono::duration<double>(t3 - t2).count();
        for (const Rect& r : damage)
            damageArea += r.width * r.height;
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["tick_us"] = tickSeconds * 1e6 / n;
    state.counters["update_us"] = updateSeconds * 1e6 / n;
    state.counters["paint_us"] = paintSeconds * 1e6 / n;
    state.counters["damageShare"] = damageArea / (kGrid.width * kGrid.height) / n;
    state.counters["subscribers"] = static_cast<double>(grid.frames.subscribers());
    state.counters["shadowMisses"] = static_cast<double>(grid.host->shadowCache().misses() - misses);
    bench::reportFloor(state);
}
BENCHMARK(BM_OverviewWobbleFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_OverviewSampleEditing(benchmark::State& state)
{
    Grid grid(true, true, true);
    grid.warmUp();
    grid.sample();
    grid.settle();
    grid.paint(grid.host->takeDamageRegion());
    // The sample split in three: the store taking it (its observers), the evaluation and layout, the repaint.
    double applySeconds = 0, updateSeconds = 0, paintSeconds = 0, damageArea = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        grid.sample();
        const auto t1 = std::chrono::steady_clock::now();
        grid.settle();
        const auto t2 = std::chrono::steady_clock::now();
        const std::vector<Rect> damage = grid.host->takeDamageRegion();
        grid.paint(damage);
        const auto t3 = std::chrono::steady_clock::now();
        applySeconds += std::chrono::duration<double>(t1 - t0).count();
        updateSeconds += std::chrono::duration<double>(t2 - t1).count();
        paintSeconds += std::chrono::duration<double>(t3 - t2).count();
        for (const Rect& r : damage)
            damageArea += r.width * r.height;
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["apply_us"] = applySeconds * 1e6 / n;
    state.counters["update_us"] = updateSeconds * 1e6 / n;
    state.counters["paint_us"] = paintSeconds * 1e6 / n;
    state.counters["damageShare"] = damageArea / (kGrid.width * kGrid.height) / n;
}
// The drawing runs on a pool thread: the whole process's CPU, as the other frame benchmarks count it.
BENCHMARK(BM_OverviewSampleEditing)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_OverviewQuietFrames(benchmark::State& state)
{
    Grid browsing(false, false);
    Grid still(true, true);
    // The bars' sweep up when the grid is first shown runs for a second or two; the quiet is after it.
    for (Grid* grid : {&browsing, &still})
        for (int i = 0; i < 3; ++i)
            grid->idleFrames();
    std::int64_t framesBrowsing = 0;
    std::int64_t framesReduced = 0;
    for (auto _ : state) {
        browsing.sample();
        framesBrowsing += browsing.idleFrames();
        still.sample();
        framesReduced += still.idleFrames();
    }
    state.counters["framesBrowsing"] = static_cast<double>(framesBrowsing);
    state.counters["framesEditingReduced"] = static_cast<double>(framesReduced);
}
BENCHMARK(BM_OverviewQuietFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace overview_edit_benchmark

// The program's main is the folder's one BENCHMARK_MAIN (TweenedFrameBenchmark.cpp).
