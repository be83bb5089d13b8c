// The live header sky on screen: one frame of an installed sky, 376 × 128 pt at 2x, drawn from its layers as
// the panel draws it (targets: day-calm ≤ 2.5 ms, night-storm ≤ 4 ms, a two-stack crossfade ≤ 6 ms).
// The panel paints into its window's backing store, which it keeps from frame to frame, on a pool thread while
// the main thread waits (FrameHandOff); Qt may hand parts of large fills to its own threads, so the CPU column
// is the whole process's.

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/DrawingThread.h"
#include "Toolkit/Graphics/FrameHandOff.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/Sky/SkyLiveView.h"

#include "CompositingFloor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace sky_live_benchmark {

using namespace qelvane;

enum class Sky { dayCalm, nightStorm, crossfade };

// One frame as the panel paints it: the kept backing store cleared, the sky drawn where the panel draws its frames.
void skyLiveBenchmarkPaint(layers::LayerHost& host, gfx::Image& store)
{
    store.fill(gfx::Color::clear());
    gfx::RasterCanvas canvas(store, gfx::CanvasOrientation::yDown);
    gfx::FrameHandOff::run([&] { host.render(canvas); });
}

// An installed sky at 2x on a virtual loop and a manual media clock, with the fixture's runner frames.
struct SkyLiveBenchGui {
    SkyLiveBenchGui()
    {
        gfx::ensureGuiApplication();
        gfx::installDrawingThread();
    }
};
struct SkyLiveBenchRig : SkyLiveBenchGui {
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    std::shared_ptr<views::ManualAnimationClock> clock = std::make_shared<views::ManualAnimationClock>(100);
    layers::LayerHost host{loop, clock};
    RendererRunnerFrames frames{model->renderer()};
    SkyLiveLayerDrawing view{host, loop, &frames};

    SkyLiveBenchRig() { host.setBackingScale(2); }
};

void BM_SkyLiveFrame(benchmark::State& state)
{
    SkyLiveBenchRig rig;
    VirtualMainLoop& loop = rig.loop;
    const auto& clock = rig.clock;
    layers::LayerHost& host = rig.host;
    SkyLiveLayerDrawing& view = rig.view;
    const auto sky = static_cast<Sky>(state.range(0));
    SkyLiveInput input;
    input.conditions = SkyConditions::preset(sky == Sky::dayCalm ? SkyPhase::day : SkyPhase::night,
                                             sky == Sky::dayCalm ? SkyConditions::Preset::calm
                                                                 : SkyConditions::Preset::storm)
                           .forLiveSky();
    input.conditions.load = 0.5;
    input.conditions.cyclesPerSecond = 2;
    view.apply(input);
    view.layout({376, 128});
    if (sky == Sky::crossfade) {
        input.conditions = SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::rain).forLiveSky();
        view.apply(input);
        for (int i = 0; i < 4000 && view.builder().isStaging(); ++i) {
            clock->advanceBy(0.001);
            loop.advanceBy(std::chrono::milliseconds(1));
        }
    }
    auto store = gfx::Image::createForPoints({376, 128}, 2);
    int i = 0;
    for (auto _ : state) {
        clock->advanceBy(1.0 / 60);
        skyLiveBenchmarkPaint(host, *store);
        if (sky == Sky::crossfade && ++i % 60 == 0)
            clock->advanceBy(-1); // stay inside the 2.5 s fade
    }
    state.counters["stacks"] = static_cast<double>(view.stacks().size());
    bench::reportFloor(state);
}
BENCHMARK(BM_SkyLiveFrame)
    ->ArgName("sky")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The sky while its moments play, one frame of a 376 × 128 pt sky at 2x: "parts" adds the culprit's icon (1),
// a golden fish swimming (2), a Fish coin in the air (4) and a pet (8), started anew every second; 0 is the
// calm day with its drop-in, 15 all of them.
void BM_SkyLiveMomentsFrame(benchmark::State& state)
{
    SkyLiveBenchRig rig;
    VirtualMainLoop& loop = rig.loop;
    const auto& clock = rig.clock;
    layers::LayerHost& host = rig.host;
    SkyLiveLayerDrawing& view = rig.view;
    view.setWallClock([clock] { return 700'000'000.0 + clock->now(); });
    SkyLiveInput input;
    input.conditions = SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::calm).forLiveSky();
    const int parts = static_cast<int>(state.range(0));
    if (parts & 1)
        input.culprit = SkyCulprit{"gcc", std::nullopt};
    view.apply(input);
    view.layout({376, 128});
    auto store = gfx::Image::createForPoints({376, 128}, 2);
    int i = 0;
    for (auto _ : state) {
        if (i++ % 60 == 0) {
            const double wall = 700'000'000.0 + clock->now();
            if (parts & 2)
                input.fish = GoldenFishFrame{wall - 1, std::nullopt, 5, i, 4.2};
            if (parts & 4)
                input.pickups = {wall};
            view.apply(input);
            if (parts & 8)
                view.pet(wall);
        }
        clock->advanceBy(1.0 / 60);
        loop.advanceBy(durationFromSeconds(1.0 / 60)); // hearts and coins leave on their timers
        skyLiveBenchmarkPaint(host, *store);
    }
}
BENCHMARK(BM_SkyLiveMomentsFrame)
    ->ArgName("parts")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace sky_live_benchmark
