// One still frame of the header sky painted in one pass, 376 × 128 pt at 2x, for a calm and a stormy night
// (targets: mean under 8 ms calm, 12 ms storm), with the runner and the scene's moment moving on per frame
// as the sky perf probe moves them.

#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/RasterLock.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "App/Model/AppModel.h"
#include "Platform/Graphics/DrawingThread.h"
#include "Platform/Graphics/HeadlessGui.h"
#include "Platform/Graphics/RasterCanvas.h"
#include "UI/Screens/Header/SkyScene.h"

#include <benchmark/benchmark.h>

using namespace qelvane;

namespace {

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
        const SkyPainter painter = scene.stillPainter({376, 128}, moment,
                                                      scene.runnerFrame(&model->renderer(), moment.phase),
                                                      std::nullopt, false);
        RasterLock::draw([&] {
            auto image = gfx::Image::createForPoints({376, 128}, 2);
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            painter.paint(canvas);
        });
        i = (i + 1) % 240;
    }
}
BENCHMARK(BM_SkyPainterFrame)->ArgName("storm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
