// Sparklines and the liquid gauge: one frame of a sliding 160 × 40 sparkline's layers at 2x (target under
// 0.2 ms), one frame of a 100 × 100 jar with waves and five bubbles at 2x (target under 0.4 ms), an update
// with equal samples, scale and look (no work: no animation added, no frame asked for), and a sparkline
// whose slide has ended asking for no frames.

#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/DrawingThread.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/EmitterParticles.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/DesignSystem/Components/LiquidLayerDrawing.h"
#include "UI/DesignSystem/Components/SparklineLayerDrawing.h"
#include "UI/DesignSystem/ThemePalette.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>

namespace spark_liquid_benchmark {

using namespace qelvane;

constexpr gfx::Size kSpark{160, 40};
constexpr gfx::Size kJar{100, 100};

std::vector<double> history(int first, int n)
{
    std::vector<double> v;
    for (int i = first; i < first + n; ++i)
        v.push_back(50 + 30 * std::sin(0.45 * i) + 10 * std::sin(1.3 * i));
    return v;
}

SparklineLayerDrawing::Config sparkConfig(std::vector<double> samples)
{
    SparklineLayerDrawing::Config c;
    c.samples = std::move(samples);
    c.scale = {0, 100, std::nullopt};
    c.color = Theme::Palette::cpu().basePair.light;
    c.showsDot = true;
    c.expectedInterval = 2;
    return c;
}

// Argument 1 draws into a panel-sized surface (360 × 600 pt) clipped to the view's rectangle, as the
// panel's repaint does; 0 into an image of the view's size.
void render(layers::LayerHost& host, gfx::Image& image)
{
    RasterLock::draw([&] {
        gfx::RasterCanvas canvas(image, gfx::CanvasOrientation::yDown);
        canvas.clipToRect({0, 0, host.size().width, host.size().height});
        canvas.clearRect({0, 0, host.size().width, host.size().height});
        host.render(canvas);
    });
}

std::optional<gfx::Image> surface(const benchmark::State& state, gfx::Size view)
{
    return gfx::Image::createForPoints(state.range(0) == 1 ? gfx::Size{360, 600} : view, 2);
}

// A new sample every 2 s, frames at 30 a second: every frame draws a plot in mid-slide.
void BM_SlidingSparklineFrame(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    gfx::installDrawingThread();
    VirtualMainLoop loop;
    auto clock = std::make_shared<views::ManualAnimationClock>(10);
    layers::LayerHost host(loop, clock, 30);
    SparklineLayerDrawing view(host);
    host.setOnLayout([&](gfx::Size size) { view.layout(size); });
    host.setBackingScale(2);
    host.setSize(kSpark);
    int first = 0;
    view.update(sparkConfig(history(first, 30)));
    auto image = surface(state, kSpark);
    long frame = 0;
    for (auto _ : state) {
        if (frame++ % 60 == 0)
            view.update(sparkConfig(history(++first, 30)));
        clock->advanceBy(1.0 / 30);
        render(host, *image);
    }
    if (!view.layerTree().plot->animation("scroll"))
        state.SkipWithError("the sparkline does not slide");
}
BENCHMARK(BM_SlidingSparklineFrame)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// A critical jar at 0.6: both wave loops and five bubbles on average, frames at 30 a second.
void BM_WavingJarFrame(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    gfx::installDrawingThread();
    VirtualMainLoop loop;
    auto clock = std::make_shared<views::ManualAnimationClock>(10);
    layers::LayerHost host(loop, clock, 30);
    LiquidLayerDrawing view(host, std::nullopt);
    host.setOnLayout([&](gfx::Size size) { view.layout(size); });
    view.update(0.6, Theme::Palette::memory(), StatusLevel::critical);
    host.setBackingScale(2);
    host.setSize(kJar);
    clock->advanceBy(5); // the emitter in its steady state
    auto image = surface(state, kJar);
    for (auto _ : state) {
        clock->advanceBy(1.0 / 30);
        render(host, *image);
    }
    const auto& bubbles = *view.layerTree().bubbles;
    const std::size_t particles = layers::emitterParticles(bubbles.model(), bubbles.emitterCells, bubbles.seed,
                                                           bubbles.localTime(clock->now()))
                                      .size();
    state.counters["bubbles"] = static_cast<double>(particles);
    if (!view.bubbleKey() || view.bubbleKey()->count != 5)
        state.SkipWithError("no bubbles");
}
BENCHMARK(BM_WavingJarFrame)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The same samples, scale and look again: nothing is redrawn or animated and no frame is asked for.
void BM_EqualSparklineUpdate(benchmark::State& state)
{
    VirtualMainLoop loop;
    auto clock = std::make_shared<views::ManualAnimationClock>(10);
    layers::LayerHost host(loop, clock, 30);
    SparklineLayerDrawing view(host);
    host.setOnLayout([&](gfx::Size size) { view.layout(size); });
    host.setSize(kSpark);
    const SparklineLayerDrawing::Config config = sparkConfig(history(0, 30));
    view.update(config);
    loop.advanceBy(durationFromSeconds(1));
    const gfx::Path before = view.layerTree().line->model().path;
    for (auto _ : state)
        view.update(config);
    loop.advanceBy(durationFromSeconds(1));
    state.counters["framesAsked"] = host.isRequestingFrames() ? 1 : 0;
    state.counters["redrawn"] = view.layerTree().line->model().path == before ? 0 : 1;
    state.counters["animations"] = view.layerTree().plot->hasAnimations() || view.layerTree().line->hasAnimations() ? 1
                                                                                                                    : 0;
}
BENCHMARK(BM_EqualSparklineUpdate);

// A slide that has ended: a second of loop time passes and no frame runs.
void BM_SparklineAfterItsSlide(benchmark::State& state)
{
    VirtualMainLoop loop;
    layers::LayerHost host(loop, std::make_shared<views::LoopAnimationClock>(loop), 30);
    SparklineLayerDrawing view(host);
    host.setOnLayout([&](gfx::Size size) { view.layout(size); });
    host.setSize(kSpark);
    view.update(sparkConfig(history(0, 30)));
    view.update(sparkConfig(history(1, 30)));
    loop.advanceBy(durationFromSeconds(3)); // the 2 s slide is over
    const std::uint64_t start = host.frameNumber();
    for (auto _ : state)
        loop.advanceBy(durationFromSeconds(1.0 / 30));
    state.counters["frames"] = static_cast<double>(host.frameNumber() - start);
    state.counters["framesAsked"] = host.isRequestingFrames() ? 1 : 0;
}
BENCHMARK(BM_SparklineAfterItsSlide)->Unit(benchmark::kMicrosecond);

} // namespace spark_liquid_benchmark
