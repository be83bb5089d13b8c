// The live panel's root over the snapshot model on a panel-sized screen at 2x: its first layout and paint
// (target under 20 ms), one metrics sample's update with the repaint of what changed (under 3 ms), both for
// the mock machine's next second and for a swing between two fixtures, and the idle time between samples,
// which must lay out and paint nothing.

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Metrics/Providers/MockLiveModel.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/PaintPieces.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Root/PanelRootView.h"

#include "CompositingFloor.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace panel_root_benchmark {

using namespace qelvane;
using namespace qelvane::views;

constexpr Size kPanel{376, 456};

struct Panel {
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock clock{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    std::vector<std::string> settings{"-general.hasCompletedOnboarding", "true"};
    std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, settings);
    std::unique_ptr<Host> host;
    std::shared_ptr<ManualAnimationClock> motion = std::make_shared<ManualAnimationClock>(0);
    double now = 0;
    std::size_t draws = 0; // views drawn
    std::optional<gfx::Image> image = gfx::Image::createForPoints(kPanel, 2);

    Panel() { gfx::ensureGuiApplication(); }
    ~Panel() { host.reset(); }

    void mount()
    {
        host = std::make_unique<Host>(
            View(PanelRootView{}), Env().with<AppModelKey>(model.get()).with<UIRuntimeKey>(UIRuntime::on(loop, clock)));
        host->setClock(motion);
        host->setWorkProbe(
            [this](Host::Work work, const Node&) {
                if (work == Host::Work::draw)
                    ++draws;
            },
            true);
    }
    // `seconds` on the loop and on the clock the motions run on, a frame at a time at 30 Hz, each frame
    // updated and its damage painted: what a sample started plays out as it would on screen. Returns how
    // many frames had anything to update.
    std::size_t play(double seconds)
    {
        std::size_t updates = 0;
        for (double left = seconds; left > 1e-9; left -= 1.0 / 30) {
            const double step = std::min(left, 1.0 / 30);
            now += step;
            loop.advanceBy(durationFromSeconds(step));
            motion->setTime(now);
            if (host->needsUpdate() || host->isAnimating()) {
                ++updates;
                host->update(kPanel);
                paint(host->takeDamageRegion());
            }
        }
        return updates;
    }
    void settle()
    {
        for (int i = 0; i < 8 && host->needsUpdate(); ++i)
            host->update(kPanel);
    }
    void paint(const Rect& damage)
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        canvas.clipToRect(damage);
        host->draw(canvas);
    }

    void paint(const std::vector<Rect>& damage)
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host->draw(canvas, paintPieces(damage, 8), damage); // in pieces, as the panel's widget does
    }
};

void BM_PanelFirstLayoutAndPaint(benchmark::State& state)
{
    Panel panel;
    for (auto _ : state) {
        panel.mount();
        panel.host->update(kPanel);
        if (state.range(0) != 0)
            panel.paint({0, 0, kPanel.width, kPanel.height});
        state.PauseTiming();
        panel.host.reset();
        panel.loop.advanceBy(durationFromSeconds(1));
        state.ResumeTiming();
    }
    bench::reportFloor(state);
}
// Argument 1: layout and paint; 0: the layout alone.
BENCHMARK(BM_PanelFirstLayoutAndPaint)->Arg(1)->Arg(0)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_PanelSampleUpdate(benchmark::State& state)
{
    Panel panel;
    panel.mount();
    panel.settle();
    panel.play(2); // past the entrance and the first height
    panel.settle();
    panel.paint({0, 0, kPanel.width, kPanel.height});
    panel.host->takeDamage();
    const std::size_t measures = panel.host->stats().measures;
    std::size_t measuresBetween = 0;
    const std::size_t bodies = panel.host->stats().bodies;
    std::size_t bodiesBetween = 0;
    std::size_t drawsOfSamples = 0, drawsBetween = 0;
    double loadSeconds = 0, updateSeconds = 0, paintSeconds = 0, afterSeconds = 0;
    bool busy = false;
    // Argument 1: each sample is the mock machine's next second (a wandering load, a burst every 40 s,
    // traffic, heat), as the live app applies one; 0: the whole panel swings between the normal and busy
    // fixtures, every card changing its level and colours at once.
    const bool liveSamples = state.range(0) != 0;
    const Date start = MetricsFixtures::snapshot(MetricsFixture::normal).timestamp;
    MockLiveModel machine(7, start);
    double machineSeconds = 0;
    const auto nextSecond = [&] {
        machineSeconds += 1;
        panel.model->metrics().apply(machine.sample(start.addingSeconds(machineSeconds)), MetricKinds::all, true);
    };
    // A few seconds of the machine first, untimed, so the first timed sample is not the step away from
    // the fixture the panel opened on.
    if (liveSamples) {
        for (int i = 0; i < 3; ++i) {
            nextSecond();
            panel.play(1);
        }
        panel.host->takeDamage();
    }
    for (auto _ : state) {
        busy = !busy;
        const auto t0 = std::chrono::steady_clock::now();
        if (liveSamples)
            nextSecond();
        else
            panel.model->metrics().load(busy ? MetricsFixture::busy : MetricsFixture::normal);
        const auto t1 = std::chrono::steady_clock::now();
        panel.host->update(kPanel);
        const auto t2 = std::chrono::steady_clock::now();
        const std::size_t drawsBefore = panel.draws;
        panel.paint(panel.host->takeDamageRegion());
        drawsOfSamples += panel.draws - drawsBefore;
        const auto t3 = std::chrono::steady_clock::now();
        loadSeconds += std::chrono::duration<double>(t1 - t0).count();
        updateSeconds += std::chrono::duration<double>(t2 - t1).count();
        paintSeconds += std::chrono::duration<double>(t3 - t2).count();
        // The second until the next sample, untimed: the rolls and sweeps this one started finish, so
        // no sample piles its motion on the ones before.
        state.PauseTiming();
        const std::size_t before = panel.host->stats().measures;
        const std::size_t bodiesBefore = panel.host->stats().bodies;
        const std::size_t drawsBeforeSecond = panel.draws;
        const auto t4 = std::chrono::steady_clock::now();
        panel.play(1);
        afterSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t4).count();
        drawsBetween += panel.draws - drawsBeforeSecond;
        measuresBetween += panel.host->stats().measures - before;
        bodiesBetween += panel.host->stats().bodies - bodiesBefore;
        state.ResumeTiming();
    }
    if (!panel.host->stats().bodies)
        state.SkipWithError("nothing was built");
    state.counters["measuresPerSample"] = static_cast<double>(panel.host->stats().measures - measures -
                                                              measuresBetween) /
        static_cast<double>(state.iterations());
    const double samples = static_cast<double>(state.iterations());
    state.counters["bodiesPerSample"] = static_cast<double>(panel.host->stats().bodies - bodies - bodiesBetween) /
        samples;
    // Views drawn by the sample's repaint, and by the frames of the second after it.
    state.counters["drawsPerSample"] = static_cast<double>(drawsOfSamples) / samples;
    state.counters["drawsAfter"] = static_cast<double>(drawsBetween) / samples;
    // Where a sample's time goes: the model's change, the views' update (bodies and layout), the repaint.
    state.counters["load_us"] = loadSeconds * 1e6 / samples;
    state.counters["update_us"] = updateSeconds * 1e6 / samples;
    state.counters["paint_us"] = paintSeconds * 1e6 / samples;
    // The frames of the second after it, untimed above: the motions the sample started (wall time).
    state.counters["after_us"] = afterSeconds * 1e6 / samples;
    // Kept pictures around the gauges: made whole, redrawn in part, dropped.
    state.counters["compositesMade"] = static_cast<double>(panel.host->stats().compositesMade) / samples;
    state.counters["compositeRepairs"] = static_cast<double>(panel.host->stats().compositeRepairs) / samples;
    state.counters["compositesDropped"] = static_cast<double>(panel.host->stats().compositesDropped) / samples;
    bench::reportFloor(state);
}
BENCHMARK(BM_PanelSampleUpdate)->Arg(1)->Arg(0)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// A second between samples, as frames on the loop and the motion clock: once the entrance has played,
// whatever still asks for an update is counted, per idle second.
void BM_PanelIdle(benchmark::State& state)
{
    Panel panel;
    panel.mount();
    panel.settle();
    panel.play(3);
    std::size_t updates = 0;
    for (auto _ : state)
        updates += panel.play(1);
    state.counters["updatesPerIdleSecond"] = static_cast<double>(updates) / static_cast<double>(state.iterations());
}
// The views are drawn on a thread of Qt's pool: the process's CPU time counts that drawing.
BENCHMARK(BM_PanelIdle)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace panel_root_benchmark

// The program's main is the folder's one BENCHMARK_MAIN (TweenedFrameBenchmark.cpp).
