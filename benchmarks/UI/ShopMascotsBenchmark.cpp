// The Mascots page at 2x. One frame of a live stage's layer tree (a 112 x 80 pt card stage of a holo
// mascot, its animations running; target under 0.5 ms); the first layout and paint of the whole grid with
// the renderer's frames already cached (target under 15 ms); and a second of the grid with no card
// hovered or selected, counting the frames it asks for (Arg 0 live, Arg 1 under Reduce Motion). Qt may hand
// parts of large fills to its own threads, so the timed benchmarks' CPU column is the whole process's.

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/RasterLock.h"
#include "Mascot/Render/MascotRenderer.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/ThemeShopTokens.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Shop/ShopMascotsGrid.h"
#include "UI/Screens/Shop/ShopStageMotionView.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace shop_mascots_benchmark {

using namespace qelvane;
using namespace qelvane::views;

constexpr Size kPage{352, 1200};
constexpr double kFrame = 1.0 / 60;

void BM_ShopLiveStageFrame(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    auto clock = std::make_shared<views::ManualAnimationClock>(10);
    layers::LayerHost host(loop, clock);
    host.setBackingScale(2);
    ShopStageMotionLayerDrawing stage(host);
    const gfx::Size size{112, 80};
    host.setSize(size);
    stage.layout(size);
    const MascotID id("unicorn");
    stage.update({.id = id,
                  .mood = MascotMood::running,
                  .mascotHeight = 42,
                  .sparkles = true,
                  .holo = true,
                  .stripeColor = Theme::ShopTokens::beltStripe().resolve(ColorScheme::light),
                  .rollerColor = Theme::ShopTokens::roller().resolve(ColorScheme::light),
                  .sparkleColor = gfx::Color::white(),
                  .cyclesPerSecond = 1.8,
                  .animating = true,
                  .restTime = 0.5,
                  .lift = 4,
                  .springLift = true,
                  .cornerRadius = 8,
                  .frames = model->renderer().colorFrames(id, MascotMood::running, {}, 42, 0),
                  .framesKey = "unicorn|running|42"});
    std::optional<gfx::Image> image = gfx::Image::createForPoints(size, 2);
    for (auto _ : state) {
        clock->advanceBy(kFrame);
        RasterLock::run([&] {
            image->fill(gfx::Color::clear());
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            host.render(canvas);
        });
    }
}
BENCHMARK(BM_ShopLiveStageFrame)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The page slot as the panel has it: the grid comes and goes in one long-lived host (whose shadow
// cache stays warm, as the panel's does).
struct GridSlot {
    Observable<bool>* shown = nullptr;
    bool operator==(const GridSlot&) const = default;
    View body(Ctx&) const { return shown->get() ? View(ShopMascotsGrid{}) : View(); }
};

struct GridPage {
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock clock{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    Observable<bool> shown{true};
    std::unique_ptr<Host> host;
    std::optional<gfx::Image> image = gfx::Image::createForPoints(kPage, 2);

    explicit GridPage(bool still = false)
    {
        gfx::ensureGuiApplication();
        host = std::make_unique<Host>(View(GridSlot{&shown}),
                                      Env()
                                          .with<AppModelKey>(model.get())
                                          .with<ReduceMotionKey>(still)
                                          .with<UIRuntimeKey>(UIRuntime::on(loop, clock)));
        show(true);
    }
    ~GridPage() { host.reset(); }

    double updateSeconds = 0, paintSeconds = 0;

    void show(bool on)
    {
        const auto t0 = std::chrono::steady_clock::now();
        shown.set(on);
        for (int i = 0; i < 8 && host->needsUpdate(); ++i)
            host->update(kPage);
        const auto t1 = std::chrono::steady_clock::now();
        const Rect damage = host->takeDamage();
        {
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            canvas.clipToRect(damage);
            canvas.clearRect(damage);
            host->draw(canvas);
        }
        const auto t2 = std::chrono::steady_clock::now();
        if (on) {
            updateSeconds += std::chrono::duration<double>(t1 - t0).count();
            paintSeconds += std::chrono::duration<double>(t2 - t1).count();
        }
    }
};

void BM_ShopMascotsGridFirstPaint(benchmark::State& state)
{
    GridPage page; // its first showing fills the renderer's frame cache and the shadow cache
    const std::size_t lists = page.model->renderer().cachedListCount();
    for (auto _ : state) {
        state.PauseTiming();
        page.show(false);
        state.ResumeTiming();
        page.show(true);
    }
    state.counters["updateMs"] = page.updateSeconds * 1000 / static_cast<double>(state.iterations() + 1);
    state.counters["paintMs"] = page.paintSeconds * 1000 / static_cast<double>(state.iterations() + 1);
    state.counters["shadowsBlurred"] = static_cast<double>(page.host->shadowCache().misses());
    state.counters["listsRendered"] = static_cast<double>(page.model->renderer().cachedListCount() - lists);
}
BENCHMARK(BM_ShopMascotsGridFirstPaint)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// A still grid: every stage is frozen and the legendary cards' holo outlines turn only when hovered or
// selected, so nothing asks for a frame.
void BM_ShopMascotsGridIdle(benchmark::State& state)
{
    GridPage page(state.range(0) != 0);
    std::size_t updates = 0, seconds = 0, timers = 0;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            timers += page.loop.advanceBy(durationFromSeconds(kFrame));
            if (page.host->needsUpdate()) {
                ++updates;
                page.host->update(kPage);
            }
        }
        ++seconds;
    }
    state.counters["updatesPerSecond"] = static_cast<double>(updates) / static_cast<double>(seconds);
    state.counters["timersPerSecond"] = static_cast<double>(timers) / static_cast<double>(seconds);
}
BENCHMARK(BM_ShopMascotsGridIdle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace shop_mascots_benchmark

// The program's main is the folder's one BENCHMARK_MAIN (TweenedFrameBenchmark.cpp).
