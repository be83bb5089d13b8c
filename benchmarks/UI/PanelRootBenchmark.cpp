// The live panel's root over the snapshot model on a panel-sized screen at 2x: its first layout and paint
// (target under 20 ms), one metrics sample's update with the repaint of what changed (under 2 ms), and the
// idle time between samples, which must lay out and paint nothing.

#include "App/Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Platform/Graphics/HeadlessGui.h"
#include "Platform/Graphics/RasterCanvas.h"
#include "Platform/Views/Host.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Root/PanelRootView.h"

#include <benchmark/benchmark.h>

using namespace qelvane;
using namespace qelvane::views;

namespace {

constexpr Size kPanel{376, 456};

struct Panel {
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock clock{loop, wall};
    std::vector<std::string> settings{"-general.hasCompletedOnboarding", "true"};
    std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, settings);
    std::unique_ptr<Host> host;
    std::optional<gfx::Image> image = gfx::Image::createForPoints(kPanel, 2);

    Panel() { gfx::ensureGuiApplication(); }
    ~Panel() { host.reset(); }

    void mount()
    {
        host = std::make_unique<Host>(View(PanelRootView{}),
                                      Env().with<AppModelKey>(model.get()).with<UIRuntimeKey>(UIRuntime::on(loop, clock)));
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
        host->draw(canvas, damage); // each rectangle on its own, as the panel does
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
}
// Argument 1: layout and paint; 0: the layout alone.
BENCHMARK(BM_PanelFirstLayoutAndPaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PanelSampleUpdate(benchmark::State& state)
{
    Panel panel;
    panel.mount();
    panel.settle();
    panel.loop.advanceBy(durationFromSeconds(2)); // past the entrance and the first height
    panel.settle();
    panel.paint({0, 0, kPanel.width, kPanel.height});
    panel.host->takeDamage();
    const std::size_t measures = panel.host->stats().measures;
    bool busy = false;
    for (auto _ : state) {
        busy = !busy;
        // A sample with a new uptime and load, as the metrics loop applies them.
        panel.model->metrics().load(busy ? MetricsFixture::busy : MetricsFixture::normal);
        panel.host->update(kPanel);
        panel.paint(panel.host->takeDamageRegion());
    }
    if (!panel.host->stats().bodies)
        state.SkipWithError("nothing was built");
    state.counters["measuresPerSample"] =
        static_cast<double>(panel.host->stats().measures - measures) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PanelSampleUpdate)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// A second between samples: nothing is due, so no update runs.
void BM_PanelIdle(benchmark::State& state)
{
    Panel panel;
    panel.mount();
    panel.settle();
    panel.loop.advanceBy(durationFromSeconds(2));
    panel.settle();
    std::size_t updates = 0;
    for (auto _ : state) {
        panel.loop.advanceBy(durationFromSeconds(1));
        if (panel.host->needsUpdate()) {
            ++updates;
            panel.host->update(kPanel);
        }
    }
    state.counters["updatesWhileIdle"] = static_cast<double>(updates);
}
BENCHMARK(BM_PanelIdle)->Unit(benchmark::kMicrosecond);

} // namespace

// The program's main is the folder's one BENCHMARK_MAIN (TweenedFrameBenchmark.cpp).
