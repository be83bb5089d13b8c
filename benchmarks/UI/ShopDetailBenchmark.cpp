// The mascot page at 2x during an adoption: one frame of the moment clock (what reads it, the stage block,
// the celebration overlay and the action panel, brought up to date and the damage repainted; target under
// 3 ms), across the 2 s run; then a second after it, when the clock has stopped and nothing asks for an
// update.

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Shop/Model/Catalog.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Shop/ShopScreen.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace shop_detail_benchmark {

using namespace qelvane;
using namespace qelvane::views;

constexpr Size kPage{352, 900};
constexpr double kFrame = 1.0 / 60;

struct DetailPage {
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock clock{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    std::unique_ptr<Host> host;
    std::optional<gfx::Image> image = gfx::Image::createForPoints(kPage, 2);

    DetailPage()
    {
        gfx::ensureGuiApplication();
        host = std::make_unique<Host>(
            View(ShopScreen{}), Env().with<AppModelKey>(model.get()).with<UIRuntimeKey>(UIRuntime::on(loop, clock)));
        // Animations run on the loop's time, so a frame is a sixtieth of a second however long it takes.
        host->setClock(std::make_shared<LoopAnimationClock>(loop, 60));
        settle();
        ShopScreen::open(*model, local(), "penguin");
        settle();
        // The page has grown out of its card before Buy is pressed: its morph is not part of a celebration frame.
        for (int i = 0; i < 120; ++i) {
            loop.advanceBy(durationFromSeconds(kFrame));
            settle();
        }
        paint({0, 0, kPage.width, kPage.height});
        host->takeDamage();
    }
    ~DetailPage() { host.reset(); }

    FixedClock& wallClock() { return const_cast<FixedClock&>(dynamic_cast<const FixedClock&>(model->clock())); }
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
            host->update(kPage);
    }
    void paint(const Rect& damage)
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        canvas.clipToRect(damage);
        canvas.clearRect(damage);
        host->draw(canvas);
    }

    void paint(const std::vector<Rect>& damage)
    {
        for (const Rect& r : damage)
            paint(r); // each rectangle on its own, as the panel does
    }
    // Adopts Pebble again: the purchase is undone by a fresh model state each time it runs out of Fish.
    void buy()
    {
        const CatalogItem& pebble = *Catalog::item("penguin");
        if (model->shop().inventory().owns("penguin")) {
            // A second adoption of the same mascot is refused: show the moment as if it were new.
            local().purchase.set(ShopScreenMoment{pebble.id, model->clock().now(), 250});
            local().clock->run(ShopScreen::purchaseClock);
        } else {
            ShopScreen::buy(*model, local(), pebble, &loop);
        }
        settle();
        paint(host->takeDamageRegion());
    }
    void tick()
    {
        wallClock().advanceBySeconds(kFrame);
        loop.advanceBy(durationFromSeconds(kFrame));
    }
};

void BM_ShopPurchaseFrame(benchmark::State& state)
{
    DetailPage page;
    page.buy();
    double t = 0;
    // The timed frame split: its update, its paint and the share of the page it repaints.
    double updateSeconds = 0, paintSeconds = 0, damageArea = 0;
    for (auto _ : state) {
        if (t > ShopScreen::purchaseClock) {
            state.PauseTiming();
            page.loop.advanceBy(durationFromSeconds(1));
            page.settle();
            page.buy();
            t = 0;
            state.ResumeTiming();
        }
        state.PauseTiming();
        page.tick();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        page.host->update(kPage);
        const auto t1 = std::chrono::steady_clock::now();
        const std::vector<Rect> damage = page.host->takeDamageRegion();
        page.paint(damage);
        const auto t2 = std::chrono::steady_clock::now();
        updateSeconds += std::chrono::duration<double>(t1 - t0).count();
        paintSeconds += std::chrono::duration<double>(t2 - t1).count();
        for (const Rect& r : damage)
            damageArea += r.width * r.height;
        t += kFrame;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["update_us"] = updateSeconds * 1e6 / n;
    state.counters["paint_us"] = paintSeconds * 1e6 / n;
    state.counters["damageShare"] = damageArea / (kPage.width * kPage.height) / n;
}
BENCHMARK(BM_ShopPurchaseFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// After the moment the clock stops: a second in which only the stage's layer animation asks for frames
// (`momentClockRunning` must read 0).
void BM_ShopDetailAfterMoment(benchmark::State& state)
{
    DetailPage page;
    page.buy();
    page.wallClock().advanceBySeconds(3);
    page.loop.advanceBy(durationFromSeconds(3));
    page.settle();
    std::size_t updates = 0, seconds = 0;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            page.loop.advanceBy(durationFromSeconds(kFrame));
            if (page.host->needsUpdate()) {
                ++updates;
                page.host->update(kPage);
            }
        }
        ++seconds;
    }
    state.counters["updatesPerSecond"] = static_cast<double>(updates) / static_cast<double>(seconds);
    state.counters["momentClockRunning"] = page.local().clock && page.local().clock->isRunning() ? 1 : 0;
}
BENCHMARK(BM_ShopDetailAfterMoment)->Unit(benchmark::kMicrosecond);

} // namespace shop_detail_benchmark
