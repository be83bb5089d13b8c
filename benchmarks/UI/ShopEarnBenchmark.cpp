// The Earn page on the mid-game shop at 2x: one frame of the moment clock during a check-in burst (the
// update of what reads the clock and the repaint of the damage, frames across the whole burst; target under
// 2 ms), and a second with no celebration, when only today's pulsing ring (a layer animation) may ask for
// frames (Arg 0), and nothing at all with the still ring of Reduce Motion (Arg 1).

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Shop/ShopEarnView.h"

#include <benchmark/benchmark.h>

namespace shop_earn_benchmark {

using namespace qelvane;
using namespace qelvane::views;

constexpr Size kPage{352, 1400};
constexpr double kFrame = 1.0 / 60;

struct EarnPage {
    bool reduceMotion = false;
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock clock{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    std::unique_ptr<Host> host;
    std::optional<gfx::Image> image = gfx::Image::createForPoints(kPage, 2);

    explicit EarnPage(bool stillRing = false) : reduceMotion(stillRing)
    {
        gfx::ensureGuiApplication();
        host = std::make_unique<Host>(View(ShopEarnView{}),
                                      Env()
                                          .with<AppModelKey>(model.get())
                                          .with<ReduceMotionKey>(reduceMotion)
                                          .with<UIRuntimeKey>(UIRuntime::on(loop, clock)));
        settle();
        paint({0, 0, kPage.width, kPage.height});
        host->takeDamage();
    }
    ~EarnPage() { host.reset(); }

    FixedClock& wallClock() { return const_cast<FixedClock&>(dynamic_cast<const FixedClock&>(model->clock())); }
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
    ShopEarnView::Local& local()
    {
        std::function<Node*(Node&)> find = [&](Node& node) -> Node* {
            if (dynamic_cast<const ComponentDesc<ShopEarnView>*>(&node.desc()))
                return &node;
            for (const auto& c : node.children())
                if (Node* n = find(*c))
                    return n;
            return nullptr;
        };
        return find(*host->root())->local<ShopEarnView::Local>();
    }
    // Today's check-in; a new day first when today's is taken. The new day moves the next-Fish ring,
    // which eases there before the check-in, as on a page opened that day: the burst's frames are the
    // burst's alone.
    void checkIn()
    {
        if (!model->shop().economy().checkIn().streakWeek().canCollect) {
            wallClock().advanceBySeconds(86400);
            loop.advanceBy(durationFromSeconds(1));
            settle();
            paint(host->takeDamageRegion());
        }
        ShopEarnView::collect(*model, local(), &loop);
        settle();
        paint(host->takeDamageRegion());
    }
    // The wall clock and the loop move together by a frame: the moment clock publishes its frame. (The
    // loop also runs the tray mascot's celebration work, which is not the page's.)
    void tick()
    {
        wallClock().advanceBySeconds(kFrame);
        loop.advanceBy(durationFromSeconds(kFrame));
    }
    // What read the frame is brought up to date and, with `paints`, repainted.
    void frame(bool paints = true)
    {
        host->update(kPage);
        const std::vector<Rect> damage = host->takeDamageRegion();
        if (paints)
            paint(damage);
    }
};

void BM_ShopEarnBurstFrame(benchmark::State& state)
{
    EarnPage page;
    page.checkIn();
    double t = 0;
    std::size_t bodies = 0, frames = 0;
    for (auto _ : state) {
        if (t > ShopEarnView::momentSeconds) {
            state.PauseTiming();
            page.loop.advanceBy(durationFromSeconds(1)); // the moment clears and the clock stops
            page.settle();
            page.checkIn();
            t = 0;
            state.ResumeTiming();
        }
        state.PauseTiming();
        page.tick();
        state.ResumeTiming();
        const std::size_t before = page.host->stats().bodies;
        page.frame(state.range(0) == 0);
        bodies += page.host->stats().bodies - before;
        ++frames;
        t += kFrame;
    }
    state.counters["bodiesPerFrame"] = frames ? static_cast<double>(bodies) / static_cast<double>(frames) : 0;
}
// Arg 0: evaluation and repaint; Arg 1: the evaluation alone. CPU is the whole process's, so what the
// drawing hands to pool threads counts too.
BENCHMARK(BM_ShopEarnBurstFrame)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// With no celebration no timer of the page runs: a second passes with at most the pulsing ring's layer
// frames, each rebuilding only its own layer view.
void BM_ShopEarnIdle(benchmark::State& state)
{
    EarnPage page(state.range(0) != 0);
    std::size_t updates = 0, bodies = 0, seconds = 0;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            page.loop.advanceBy(durationFromSeconds(kFrame));
            if (page.host->needsUpdate()) {
                ++updates;
                const std::size_t before = page.host->stats().bodies;
                page.host->update(kPage);
                bodies += page.host->stats().bodies - before;
            }
        }
        ++seconds;
    }
    state.counters["updatesPerSecond"] = static_cast<double>(updates) / static_cast<double>(seconds);
    state.counters["bodiesPerUpdate"] = updates ? static_cast<double>(bodies) / static_cast<double>(updates) : 0;
}
BENCHMARK(BM_ShopEarnIdle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace shop_earn_benchmark

// The program's main is the folder's one BENCHMARK_MAIN (TweenedFrameBenchmark.cpp).
