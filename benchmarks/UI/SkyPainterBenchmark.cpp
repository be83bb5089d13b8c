// The header sky's drawing: one still frame painted in one pass, 376 × 128 pt at 2x, for a calm and a stormy
// night (targets: mean under 8 ms calm, 12 ms storm), with the runner and the scene's moment moving on per
// frame as the sky perf probe moves them; and one synchronous build of a live-sky layer stack.

#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/RasterLock.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Model/AppModel.h"
#include "Toolkit/Graphics/DrawingThread.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "UI/Sky/SkyScene.h"

#include <benchmark/benchmark.h>

namespace sky_painter_benchmark {

using namespace qelvane;

void BM_SkyPainterFrame(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    gfx::installDrawingThread();
    VirtualMainLoop loop;
    auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    SkyScene scene;
    scene.conditions = SkyConditions::preset(
        SkyPhase::night, state.range(0) == 0 ? SkyConditions::Preset::calm : SkyConditions::Preset::storm);
    int i = 0;
    for (auto _ : state) {
        const SkyScene::Frozen moment{5 + i / 30.0, 600 + 4.0 * i, (i % 30) / 30.0};
        const SkyPainter painter = scene.stillPainter(
            {376, 128}, moment, scene.runnerFrame(&model->renderer(), moment.phase), std::nullopt, false);
        RasterLock::draw([&] {
            auto image = gfx::Image::createForPoints({376, 128}, 2);
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            painter.paint(canvas);
        });
        i = (i + 1) % 240;
    }
}
BENCHMARK(BM_SkyPainterFrame)->ArgName("storm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace sky_painter_benchmark

#include "UI/Sky/SkyLiveStack.h"

namespace sky_painter_benchmark {

// One synchronous build of a live-sky layer stack, 376 × 128 pt (target: median under 40 ms): every still
// part rasterised at 2x and every loop made. Argument: the case, day calm to dawn breezy as the raster check
// lists them.
void BM_SkyLiveStackBuild(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    gfx::installDrawingThread();
    static constexpr std::array<std::pair<SkyPhase, SkyConditions::Preset>, 5> cases{
        {{SkyPhase::day, SkyConditions::Preset::calm},
         {SkyPhase::day, SkyConditions::Preset::storm},
         {SkyPhase::dusk, SkyConditions::Preset::heatwave},
         {SkyPhase::night, SkyConditions::Preset::rain},
         {SkyPhase::dawn, SkyConditions::Preset::breezy}}};
    const auto [phase, preset] = cases[static_cast<std::size_t>(state.range(0))];
    const SkyConditions conditions = SkyConditions::preset(phase, preset);
    const SkyLiveStack::Key key = SkyLiveStack::Key::of(conditions, {376, 128}, true);
    for (auto _ : state) {
        SkyLiveStack stack(key, conditions, 0);
        benchmark::DoNotOptimize(stack.back);
    }
}
BENCHMARK(BM_SkyLiveStackBuild)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace sky_painter_benchmark
