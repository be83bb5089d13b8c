// The Settings tab's tray preview in the live 376 pt panel at 2x: one frame published to the tray
// (up to 24 a second) re-evaluates nothing and repaints only the silhouette (target under 0.3 ms); the
// counters give the bodies evaluated per frame (none), the silhouette's paints per frame (one) and the
// area repainted. With the panel on another page a published frame costs the page nothing.

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Mascot/Engine/MascotAnimator.h"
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
#include "UI/Screens/Settings/SettingsMenuBarPreview.h"

#include <benchmark/benchmark.h>

namespace settings_tray_preview_benchmark {

using namespace qelvane;
using namespace qelvane::views;

// The points a damage region covers.
double trayPreviewArea(const std::vector<Rect>& region)
{
    double a = 0;
    for (const Rect& r : region)
        a += r.width * r.height;
    return a;
}

constexpr Size kPanel{376, 640};

struct OpenPanel {
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock frames{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<Host> host;
    std::optional<gfx::Image> image = gfx::Image::createForPoints(kPanel, 2);

    explicit OpenPanel(PanelTab tab)
    {
        gfx::ensureGuiApplication();
        const std::vector<std::string> settings{"-general.hasCompletedOnboarding", "true"};
        model = AppModel::snapshot(MetricsFixture::normal, loop, settings);
        model->navigation().show(tab);
        host = std::make_unique<Host>(
            View(PanelRootView{}),
            Env().with<AppModelKey>(model.get()).with<UIRuntimeKey>(UIRuntime::on(loop, frames)));
        auto clock = std::make_shared<ManualAnimationClock>(0);
        host->setClock(clock);
        settle();
        loop.advanceBy(durationFromSeconds(2)); // past the entrance
        clock->setTime(10); // every entrance animation done
        settle();
        paint({0, 0, kPanel.width, kPanel.height});
        host->takeDamage();
    }
    ~OpenPanel() { host.reset(); }

    void settle()
    {
        for (int i = 0; i < 8 && host->needsUpdate(); ++i)
            host->update(kPanel);
    }
    void paint(const Rect& damage)
    {
        if (damage.width <= 0 || damage.height <= 0)
            return;
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        canvas.clipToRect(damage);
        host->draw(canvas);
    }

    void paint(const std::vector<Rect>& damage)
    {
        if (damage.empty())
            return;
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host->draw(canvas, damage); // each rectangle on its own, as the panel does
    }
};

void publishFrames(benchmark::State& state, PanelTab tab)
{
    OpenPanel panel(tab);
    MascotAnimator& mascot = panel.model->mascot();
    panel.host->resetStats();
    const std::size_t paintsBefore = MenuBarMascotSilhouette::paintCount();
    std::size_t frames = 0;
    double area = 0;
    for (auto _ : state) {
        mascot.publishFrame(true);
        panel.settle();
        const std::vector<Rect> damage = panel.host->takeDamageRegion();
        area += trayPreviewArea(damage);
        panel.paint(damage);
        ++frames;
    }
    const double n = static_cast<double>(frames);
    state.counters["bodiesPerFrame"] = static_cast<double>(panel.host->stats().bodies) / n;
    state.counters["damagedPointsPerFrame"] = area / n;
    state.counters["silhouettePaintsPerFrame"] =
        static_cast<double>(MenuBarMascotSilhouette::paintCount() - paintsBefore) / n;
}

void BM_SettingsTrayFrame(benchmark::State& state) { publishFrames(state, PanelTab::settings); }
BENCHMARK(BM_SettingsTrayFrame)->Unit(benchmark::kMicrosecond);

void BM_SettingsTrayFrameOnAnotherPage(benchmark::State& state) { publishFrames(state, PanelTab::processes); }
BENCHMARK(BM_SettingsTrayFrameOnAnotherPage)->Unit(benchmark::kMicrosecond);

} // namespace settings_tray_preview_benchmark

// The program's main is the folder's one BENCHMARK_MAIN (TweenedFrameBenchmark.cpp).
