// The Settings tab of the live 376 pt panel at 2x: turning one switch (its setting written, the page
// brought up to date and what changed repainted; target under 3 ms), and an open panel with nothing
// changing, where nothing is due and an update evaluates no body.

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Root/PanelRootView.h"

#include <benchmark/benchmark.h>

namespace settings_screen_benchmark {

using namespace qelvane;
using namespace qelvane::views;

constexpr Size kPanel{376, 640};

// The loop comes first because the clocks and the model are built on it; members are destroyed in
// reverse order, so it also outlives them.
struct OpenSettings {
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock frames{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<Host> host;
    // At 2x the 376 by 640 point panel takes 752 by 1280 pixels.
    std::optional<gfx::Image> image = gfx::Image::createForPoints(kPanel, 2);

    OpenSettings()
    {
        gfx::ensureGuiApplication();
        const std::vector<std::string> settings{"-general.hasCompletedOnboarding", "true"};
        model = AppModel::snapshot(MetricsFixture::normal, loop, settings);
        model->navigation().show(PanelTab::settings);
        host = std::make_unique<Host>(
            View(PanelRootView{}),
            Env().with<AppModelKey>(model.get()).with<UIRuntimeKey>(UIRuntime::on(loop, frames)));
        host->setClock(std::make_shared<ManualAnimationClock>(0));
        settle();
        loop.advanceBy(durationFromSeconds(2)); // past the entrance
        settle();
        // One full paint fills the image, and the damage gathered during setup is then dropped, so
        // the first timed flip repaints only what it changed itself.
        paint({0, 0, kPanel.width, kPanel.height});
        host->takeDamage();
    }
    // The host goes first, while the model its environment points to is still alive.
    ~OpenSettings() { host.reset(); }

    // An update can leave another one due, so this repeats until none is; the cap of 8 ends the
    // loop even if something keeps asking.
    void settle()
    {
        for (int i = 0; i < 8 && host->needsUpdate(); ++i)
            host->update(kPanel);
    }
    void paint(const Rect& damage)
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        // Pixels outside the damage keep what earlier paints left in the image, which is why the
        // same image serves every flip.
        canvas.clipToRect(damage);
        host->draw(canvas);
    }
};

void BM_SettingsSwitchFlip(benchmark::State& state)
{
    OpenSettings panel;
    Setting<bool>& goldenFish = panel.model->settings().mascot.goldenFish;
    // Bodies evaluated while the panel was being set up must not count towards the flips.
    panel.host->resetStats();
    std::size_t flips = 0;
    for (auto _ : state) {
        // Negating the current value makes each pass a real change, alternately on and off.
        goldenFish.set(!goldenFish.peek());
        panel.settle();
        panel.paint(panel.host->takeDamage());
        ++flips;
    }
    // An average over the run: 12 bodies in 4 flips would read 3.
    state.counters["bodiesPerFlip"] = static_cast<double>(panel.host->stats().bodies) / static_cast<double>(flips);
}
BENCHMARK(BM_SettingsSwitchFlip)->Unit(benchmark::kMillisecond);

void BM_SettingsIdle(benchmark::State& state)
{
    OpenSettings panel;
    panel.host->resetStats();
    std::size_t due = 0;
    for (auto _ : state) {
        if (panel.host->needsUpdate())
            ++due;
        // Called even when nothing is due, so the time measured is that of an update with no work.
        panel.host->update(kPanel);
    }
    // Both counters are totals for the run, not per pass, so a single stray update shows up.
    state.counters["due"] = static_cast<double>(due);
    state.counters["bodies"] = static_cast<double>(panel.host->stats().bodies);
}
BENCHMARK(BM_SettingsIdle)->Unit(benchmark::kMicrosecond);

} // namespace settings_screen_benchmark

// The program's main is the folder's one BENCHMARK_MAIN (TweenedFrameBenchmark.cpp).
