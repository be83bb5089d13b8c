// The first run's diorama: one live frame, 376 × 196 pt at 2x, with the runner, speed lines and the sky's
// particles (target: under 4 ms, as it redraws on every frame-clock tick while the first run shows); the
// engine and the frame date move on per iteration as the frame clock moves them. Qt may hand parts of large
// fills to its own threads, so the CPU column is the whole process's.

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/RasterLock.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/DrawingThread.h"
#include "Toolkit/Graphics/FrameHandOff.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "UI/Screens/Onboarding/OnboardingBackdrop.h"
#include "UI/Screens/Onboarding/OnboardingDiorama.h"

#include <benchmark/benchmark.h>

namespace onboarding_diorama_benchmark {

using namespace qelvane;

void BM_OnboardingDioramaLiveFrame(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    gfx::installDrawingThread();
    VirtualMainLoop loop;
    auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    SkyEngine engine;
    OnboardingDiorama::NapSpot nap;
    OnboardingBackdrop backdrop; // the view's state keeps these three from frame to frame
    const double load = state.range(0) / 100.0;
    OnboardingDiorama::FrameInputs in{model->mascot().equipped(),
                                      MascotMood::running,
                                      load,
                                      1 + 3 * load,
                                      std::nullopt,
                                      MetricsFixtures::referenceDate(),
                                      false,
                                      true,
                                      false,
                                      &model->renderer()};
    // One surface, as the panel's window keeps one; the sky covers it whole every frame. The renderer's
    // frames are made by the first frame, as the panel's cache keeps them.
    auto image = gfx::Image::createForPoints({376, 196}, 2);
    RasterLock::run([&] {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        OnboardingDiorama::drawFrame(canvas, {376, 196}, in, engine, nap, &backdrop);
    });
    int i = 0;
    for (auto _ : state) {
        in.date = MetricsFixtures::referenceDate().addingSeconds(i / 30.0);
        // Where the panel draws its frames: on a pool thread while the caller waits.
        gfx::FrameHandOff::run([&] {
            RasterLock::run([&] {
                gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
                OnboardingDiorama::drawFrame(canvas, {376, 196}, in, engine, nap, &backdrop);
            });
        });
        ++i;
    }
    state.counters["backdropsDrawn"] = static_cast<double>(backdrop.builds());
}
BENCHMARK(BM_OnboardingDioramaLiveFrame)
    ->ArgName("loadPercent")
    ->Arg(35)
    ->Arg(95)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace onboarding_diorama_benchmark
