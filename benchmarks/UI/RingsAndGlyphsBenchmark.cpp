// The ring gauge and the glyphs: one frame of a breathing 60-point ring at 2x (the layer tree's frame,
// the view update and the repaint of its rectangle; target under 0.3 ms), the frames of a ring's moves,
// a settled ring and a still fan asking for no frames, a hit of the process-icon cache (target under
// 5 µs) and one build of the desktop-entry index (target under 30 ms).

#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/RasterLock.h"
#include "Platform/Shell/DesktopEntryIndex.h"
#include "Toolkit/Graphics/DrawingThread.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/Components/FanGlyph.h"
#include "UI/DesignSystem/Components/RingGauge.h"
#include "UI/DesignSystem/Components/RingLayerDrawing.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/ProcessIconCache.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/UIRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace rings_and_glyphs_benchmark {

using namespace qelvane;
using namespace qelvane::views;

constexpr Size kRing{60, 60};

RingGauge ring(double value)
{
    return RingGauge{.value = value,
                     .color = Theme::Palette::cpu(),
                     .diameter = 60,
                     .lineWidth = 6,
                     .thresholds = Thresholds{0.7, 0.9, false}};
}

struct Harness {
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock clock{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    std::unique_ptr<Host> host;

    explicit Harness(View view)
    {
        host = std::make_unique<Host>(ZStack({std::move(view)}), Env().with<UIRuntimeKey>(UIRuntime::on(loop, clock)));
        settle();
    }
    ~Harness() { host.reset(); }
    void settle()
    {
        for (int i = 0; i < 4 && host->needsUpdate(); ++i)
            host->update(kRing);
    }
};

// One frame of a critical ring whose glow breathes: the loop runs the layer host's frame, the view
// updates, and the damaged rectangle is repainted at 2x. Argument 0 paints on the calling thread, as the
// panel's widget does, where Qt hands larger fills to its thread pool and waits; 1 paints in place on
// the drawing thread (RasterLock::draw), as whole pictures do.
void BM_BreathingRingFrame(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    Harness h(View(ring(0.95)));
    h.loop.advanceBy(durationFromSeconds(1)); // past the first move: only the breathing goes on
    h.settle();
    auto image = gfx::Image::createForPoints(kRing, 2);
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        h.host->draw(canvas);
    }
    h.host->takeDamage();
    const bool onDrawingThread = state.range(0) == 1;
    if (onDrawingThread)
        gfx::installDrawingThread();
    double area = 0;
    for (auto _ : state) {
        h.loop.advanceBy(durationFromSeconds(1.0 / 60));
        h.host->update(kRing);
        const Rect damage = h.host->takeDamage();
        area += damage.width * damage.height;
        const auto paint = [&] {
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            canvas.clipToRect(damage);
            h.host->draw(canvas);
        };
        if (onDrawingThread)
            RasterLock::draw(paint);
        else
            paint();
    }
    state.counters["damagePoints2"] = area / static_cast<double>(state.iterations());
    state.counters["pendingTimers"] = static_cast<double>(h.loop.pendingTimerCount());
}
BENCHMARK(BM_BreathingRingFrame)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// A ring's layer tree alone at 2x, drawn in place on the drawing thread, on a clock of its own.
struct RingLayersBench {
    VirtualMainLoop loop;
    std::shared_ptr<views::ManualAnimationClock> clock = std::make_shared<views::ManualAnimationClock>(10);
    layers::LayerHost host{loop, clock};
    RingLayerDrawing ringView{host};
    std::optional<gfx::Image> image;

    explicit RingLayersBench(const RingLayerDrawing::Config& config)
    {
        host.setOnLayout([this](gfx::Size size) { ringView.layout(size); });
        host.setBackingScale(2);
        host.setSize(kRing);
        ringView.update(config);
        clock->advanceBy(1);
        image = gfx::Image::createForPoints(kRing, 2);
    }
    void frame()
    {
        clock->advanceBy(1.0 / 60);
        RasterLock::draw([&] {
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            host.render(canvas);
        });
    }
};

// The breathing ring's layer tree alone: what a frame costs without the view around it.
void BM_BreathingRingLayers(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    gfx::installDrawingThread();
    RingLayerDrawing::Config config;
    config.value = 0.95;
    config.color = Theme::Palette::cpu();
    config.thresholds = Thresholds{0.7, 0.9, false};
    RingLayersBench ring(config);
    if (!ring.ringView.isBreathing())
        state.SkipWithError("the ring does not breathe");
    for (auto _ : state)
        ring.frame();
}
BENCHMARK(BM_BreathingRingLayers)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The frames of a 60-point ring's moves: a new value every quarter second, and each frame of the ease that
// follows trims the arc to the value on screen, strokes it and colours its gradient again.
void BM_RingEaseLayers(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    gfx::installDrawingThread();
    RingLayerDrawing::Config config;
    config.value = 0.3;
    config.color = Theme::Palette::cpu();
    RingLayersBench ring(config);
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 15 == 0) {
            config.value = config.value < 0.5 ? 0.72 : 0.31;
            ring.ringView.update(config);
        }
        ring.frame();
    }
}
BENCHMARK(BM_RingEaseLayers)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// A settled ring (0) and a still fan (1): a frame's worth of time passes and nothing is asked for.
void BM_AtRest(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    View view = state.range(0) == 0 ? View(ring(0.5)) : View(FanGlyph{0, 14, views::ColorPair(gfx::Color::grey(0.4))});
    Harness h(std::move(view));
    h.loop.advanceBy(durationFromSeconds(1));
    h.loop.runUntilIdle();
    h.settle();
    std::size_t updates = 0;
    for (auto _ : state) {
        h.loop.advanceBy(durationFromSeconds(1.0 / 60));
        if (h.host->needsUpdate()) {
            ++updates;
            h.host->update(kRing);
        }
    }
    state.counters["pendingTimers"] = static_cast<double>(h.loop.pendingTimerCount());
    state.counters["updates"] = static_cast<double>(updates);
}
BENCHMARK(BM_AtRest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

struct OneIconSource final : ProcessIconSource {
    bool fileExists(const std::string&) override { return true; }
    std::string resolvedPath(const std::string& path) override { return path; }
    std::optional<gfx::Image> programIcon(const std::string&, ProcessIconFallback) override { return genericIcon(); }
    std::optional<gfx::Image> genericIcon() override { return gfx::Image::createForPoints({64, 64}, 1); }
};

void BM_IconCacheHit(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    OneIconSource source;
    SystemClock clock;
    ProcessIconCache cache(source, clock);
    for (int i = 0; i < 150; ++i)
        cache.icon("/usr/lib/app-" + std::to_string(i) + "/bin/app-" + std::to_string(i));
    const std::string path = "/usr/lib/app-42/bin/app-42";
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.icon(path));
}
BENCHMARK(BM_IconCacheHit);

// The index over this machine's application folders (0), and over 400 generated entries (1).
void BM_DesktopEntryIndexBuild(benchmark::State& state)
{
    std::vector<std::string> folders = gfx::DesktopEntryIndex::applicationFolders();
    std::filesystem::path generated;
    if (state.range(0) == 1) {
        char pattern[] = "/tmp/qelvane-entries-XXXXXX";
        if (!mkdtemp(pattern)) {
            state.SkipWithError("no temporary folder");
            return;
        }
        generated = pattern;
        for (int i = 0; i < 400; ++i) {
            std::ofstream(generated / ("app" + std::to_string(i) + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=App " << i << "\nName[de]=Anwendung " << i
                << "\nComment=A generated application with a longer comment line\nExec=/usr/bin/app" << i
                << " %U\nTryExec=app" << i << "\nIcon=app" << i << "\nStartupWMClass=App" << i
                << "\nCategories=Utility;\n\n[Desktop Action new]\nExec=app" << i << " --new\n";
        }
        folders = {generated.string()};
    }
    std::size_t entries = 0;
    for (auto _ : state) {
        gfx::DesktopEntryIndex index(folders);
        entries = index.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
    if (!generated.empty())
        std::filesystem::remove_all(generated);
}
BENCHMARK(BM_DesktopEntryIndexBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace rings_and_glyphs_benchmark

// The program's main is the folder's one BENCHMARK_MAIN (TweenedFrameBenchmark.cpp).
