// The level cells of a 16-core heat strip at 2x: one animation frame of its layers while every load moves
// (target under 0.3 ms), an update with an unchanged configuration (no rebuild), and a strip whose fills
// have arrived asking for no frames.

#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/DrawingThread.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/DesignSystem/Components/HeatStrip.h"
#include "UI/DesignSystem/Components/LevelCellsLayerDrawing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace level_cells_benchmark {

using namespace qelvane;

constexpr gfx::Size kStrip{220, 22};
constexpr int kCores = 16;

LevelCellsLayerDrawing::Config stripConfig(int round)
{
    std::vector<double> loads;
    for (int i = 0; i < kCores; ++i)
        loads.push_back(0.5 + 0.45 * std::sin(round * 0.9 + i * 1.3));
    const LevelCellsLayerView v = HeatStrip{.loads = loads, .height = kStrip.height, .spacing = 2}.liveCells();
    return {v.cells, v.spacing, v.radius, v.minLength, v.bottomAlpha, v.cellWidth};
}

struct Strip {
    VirtualMainLoop loop;
    std::shared_ptr<views::ManualAnimationClock> clock = std::make_shared<views::ManualAnimationClock>(10);
    layers::LayerHost host{loop, clock};
    LevelCellsLayerDrawing cells{host};

    Strip()
    {
        host.setOnLayout([this](gfx::Size size) { cells.layout(size); });
        host.setBackingScale(2);
        host.setSize(kStrip);
        cells.update(stripConfig(0));
    }
};

// Every 0.25 s all sixteen loads change; each iteration is one 60 Hz frame: the update when one is due,
// then the layer tree drawn in place on the drawing thread.
void BM_SixteenCoreStripFrame(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    gfx::installDrawingThread();
    Strip s;
    auto image = gfx::Image::createForPoints(kStrip, 2);
    int frame = 0, round = 0;
    std::size_t moving = 0;
    for (auto _ : state) {
        if (frame++ % 15 == 0) {
            s.cells.update(stripConfig(++round));
            for (const auto& fill : s.cells.fills())
                moving += fill->hasAnimations() ? 1 : 0;
        }
        s.clock->advanceBy(1.0 / 60);
        RasterLock::draw([&] {
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            s.host.render(canvas);
        });
    }
    state.counters["movingFillsPerChange"] = round > 0 ? double(moving) / round : 0;
}
BENCHMARK(BM_SixteenCoreStripFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The same configuration handed over again: no rebuild, no layer touched.
void BM_UnchangedConfiguration(benchmark::State& state)
{
    Strip s;
    const LevelCellsLayerDrawing::Config config = stripConfig(0);
    const auto before = s.cells.rebuildCount();
    for (auto _ : state)
        s.cells.update(config);
    state.counters["rebuilds"] = double(s.cells.rebuildCount() - before);
}
BENCHMARK(BM_UnchangedConfiguration)->Unit(benchmark::kNanosecond);

// After a change has arrived (0.25 s and a little), the host asks the loop for nothing more.
void BM_ArrivedStripAtRest(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    layers::LayerHost host(loop, std::make_shared<views::LoopAnimationClock>(loop));
    LevelCellsLayerDrawing cells(host);
    host.setOnLayout([&](gfx::Size size) { cells.layout(size); });
    host.setSize(kStrip);
    cells.update(stripConfig(0));
    cells.update(stripConfig(1));
    loop.advanceBy(durationFromSeconds(0.5));
    loop.runUntilIdle();
    std::size_t frames = 0;
    for (auto _ : state) {
        loop.advanceBy(durationFromSeconds(1.0 / 60));
        frames += host.isRequestingFrames() ? 1 : 0;
    }
    state.counters["requestingFrames"] = double(frames);
    state.counters["pendingTimers"] = double(loop.pendingTimerCount());
}
BENCHMARK(BM_ArrivedStripAtRest)->Unit(benchmark::kMicrosecond);

} // namespace level_cells_benchmark
