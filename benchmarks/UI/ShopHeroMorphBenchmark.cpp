// The mascot page growing out of its card at 2x: one frame of the hero morph (the transition's scale, cut-out,
// offset and fade brought up to date and the damage repainted; target under 3 ms), across the open. The screen
// scrolls inside the tallest page area a panel has, as in the panel, so what lies below it is not drawn.

#include "Model/AppModel.h"
#include "Ports/PanelGeometry.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/ScrollView.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/PanelMeasures.h"
#include "UI/Screens/Shop/ShopScreen.h"

#include "CompositingFloor.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace shop_hero_morph_benchmark {

using namespace qelvane;
using namespace qelvane::views;

// The panel at its largest, less its full header and tab bar: the page area the Shop scrolls in.
constexpr Size kMorphPage{PanelMeasures::kWidth - 24,
                          PanelGeometry::kMaximumHeight - PanelMeasures::kFullHeader - PanelMeasures::kTabBar};
constexpr double kMorphFrame = 1.0 / 60;

struct MorphPage {
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock clock{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    ScrollController scroll;
    std::unique_ptr<Host> host;
    std::optional<gfx::Image> image = gfx::Image::createForPoints(kMorphPage, 2);

    MorphPage()
    {
        gfx::ensureGuiApplication();
        host = std::make_unique<Host>(
            ScrollView(Axis::vertical, View(ShopScreen{}), &scroll),
            Env().with<AppModelKey>(model.get()).with<UIRuntimeKey>(UIRuntime::on(loop, clock)));
        // Animations run on the loop's time, so a frame is a sixtieth of a second of the morph however
        // long it takes to draw.
        host->setClock(std::make_shared<LoopAnimationClock>(loop, 60));
        settle();
        paint({0, 0, kMorphPage.width, kMorphPage.height});
        host->takeDamage();
        // One visit first, so the page's stage pictures and the grid's frames are known, as in the app.
        ShopScreen::open(*model, local(), "shiba");
        for (int i = 0; i < 60; ++i)
            frame();
        ShopScreen::close(*model, local(), true);
        for (int i = 0; i < 60; ++i)
            frame();
    }
    ~MorphPage() { host.reset(); }

    ShopScreen::Local& local()
    {
        std::function<Node*(Node&)> find = [&](Node& node) -> Node* {
            if (dynamic_cast<const ComponentDesc<ShopScreen>*>(&node.desc()))
                return &node;
            for (const auto& c : node.children())
                if (Node* n = find(*c))
                    return n;
            return nullptr;
        };
        return find(*host->root())->local<ShopScreen::Local>();
    }
    void settle()
    {
        for (int i = 0; i < 8 && host->needsUpdate(); ++i)
            host->update(kMorphPage);
    }
    void paint(const Rect& damage)
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        canvas.clipToRect(damage);
        canvas.clearRect(damage);
        host->draw(canvas);
    }
    void frame()
    {
        loop.advanceBy(durationFromSeconds(kMorphFrame));
        settle();
        paint(host->takeDamage());
    }
};

void BM_ShopHeroMorphFrame(benchmark::State& state)
{
    MorphPage page;
    int frames = 0;
    // The timed frame split: its update, its paint and the share of the page it repaints.
    double updateSeconds = 0, paintSeconds = 0, damageArea = 0;
    for (auto _ : state) {
        if (frames % 30 == 0) {
            // A new run of the morph: back to the grid, then open the shiba from its card.
            state.PauseTiming();
            ShopScreen::close(*page.model, page.local(), true);
            for (int i = 0; i < 60; ++i)
                page.frame();
            ShopScreen::open(*page.model, page.local(), "shiba");
            state.ResumeTiming();
        }
        page.loop.advanceBy(durationFromSeconds(kMorphFrame));
        const auto t0 = std::chrono::steady_clock::now();
        page.settle();
        const auto t1 = std::chrono::steady_clock::now();
        const Rect damage = page.host->takeDamage();
        page.paint(damage);
        const auto t2 = std::chrono::steady_clock::now();
        updateSeconds += std::chrono::duration<double>(t1 - t0).count();
        paintSeconds += std::chrono::duration<double>(t2 - t1).count();
        // What of the damage the page shows: a move below the page area is no repaint.
        const Rect shown = damage.intersected({0, 0, kMorphPage.width, kMorphPage.height});
        damageArea += shown.isNull() ? 0 : shown.width * shown.height;
        ++frames;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["update_us"] = updateSeconds * 1e6 / n;
    state.counters["paint_us"] = paintSeconds * 1e6 / n;
    state.counters["damageShare"] = damageArea / (kMorphPage.width * kMorphPage.height) / n;
    bench::reportFloor(state);
}
BENCHMARK(BM_ShopHeroMorphFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace shop_hero_morph_benchmark
