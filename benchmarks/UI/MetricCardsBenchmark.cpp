// The Overview's eight cards of a fresh layout on the snapshot model at 2x, packed as the grid packs them:
// after one metrics sample is applied (not timed), the update that re-evaluates the cards reading it and
// the repaint of what changed (target under 4 ms), with and without Reduce Motion; and with Reduce Motion,
// the second between two samples repaints nothing. Memory, network and disk figures change with the rest.

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "Model/Overview/BentoPacker.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/Screens/Root/OverviewCardViews.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace metric_cards_benchmark {

using namespace qelvane;
using namespace qelvane::views;

// The points a damage region covers.
double metricCardsArea(const std::vector<Rect>& region)
{
    double a = 0;
    for (const Rect& r : region)
        a += r.width * r.height;
    return a;
}

// The visible cards of the default layout at their default sizes, each at its packed frame.
View grid(Size& size)
{
    std::vector<BentoPacker::Item> items;
    std::vector<std::pair<const OverviewCardKind*, CardSize>> cards;
    for (const OverviewLayout::Card& card : OverviewCardRegistry::defaultLayout().cards) {
        const OverviewCardKind* kind = OverviewCardRegistry::kind(card.id);
        if (card.hidden || !kind)
            continue;
        items.push_back({card.id, kind->span(card.size)});
        cards.emplace_back(kind, card.size);
    }
    const BentoPacker::Result packed = BentoPacker::pack(items, 6);
    Children children;
    double bottom = 0;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const GridFrame f = *packed.frame(cards[i].first->id);
        const CardContext context{.size = cards[i].second, .rank = static_cast<std::int64_t>(i), .height = f.height};
        children.add(OverviewCardViews::make(*cards[i].first, context)
                         .frame(f.width, f.height)
                         .padding(EdgeInsets{f.y, f.x, 0, 0})
                         .id(Key(cards[i].first->id)));
        bottom = std::max(bottom, f.y + f.height);
    }
    size = {352, bottom};
    return ZStack(Alignment::topLeading(), std::move(children)).frame(352, bottom, Alignment::topLeading());
}

struct Overview {
    static constexpr double scale = 2;
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock clock{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    Size size;
    std::unique_ptr<Host> host;
    std::optional<gfx::Image> image;

    explicit Overview(bool reduceMotion)
    {
        gfx::ensureGuiApplication();
        View cards = grid(size);
        image = gfx::Image::createForPoints(size, scale);
        // The panel's widget tells its views the screen's scale: layer-drawn gauges and number glyphs make
        // their bitmaps at it.
        host = std::make_unique<Host>(cards,
                                      Env()
                                          .with<AppModelKey>(model.get())
                                          .with<ReduceMotionKey>(reduceMotion)
                                          .with<DisplayScaleKey>(scale)
                                          .with<UIRuntimeKey>(UIRuntime::on(loop, clock)));
        // View animations on the loop's time, as the panel's follow its own.
        host->setClock(std::make_shared<LoopAnimationClock>(loop));
        settle();
        loop.advanceBy(durationFromSeconds(3)); // past every first sweep
        settle();
        paint({0, 0, size.width, size.height});
        host->takeDamage();
    }
    ~Overview() { host.reset(); }

    // The next sample, two seconds after the last, alternating between a calm and a busy machine. What the
    // last one started (a ticker's roll, a ring's ease) has played out and been painted in between.
    void sample()
    {
        loop.advanceBy(durationFromSeconds(2));
        settle();
        paint(host->takeDamageRegion());
        busy = !busy;
        MetricsSnapshot next = MetricsFixtures::snapshot(busy ? MetricsFixture::busy : MetricsFixture::normal);
        if (busy) {
            // The two fixtures share memory, network and disk figures, which a real sample never leaves as they
            // were: the busy machine moves them too, so every card's figures change.
            next.network.downBps *= 1.7;
            next.network.upBps *= 0.6;
            if (next.disks.readBps)
                *next.disks.readBps *= 2.5;
            if (next.disks.writeBps)
                *next.disks.writeBps *= 0.5;
            if (next.memory && next.memory->free > moreMemory) {
                next.memory->used += moreMemory;
                next.memory->app += moreMemory;
                next.memory->free -= moreMemory;
            }
        }
        stamp = stamp.addingSeconds(2);
        next.timestamp = stamp;
        model->metrics().apply(std::move(next), MetricKinds::all, true);
    }
    bool busy = false;
    static constexpr std::uint64_t moreMemory = 600ull << 20;
    Date stamp = MetricsFixtures::referenceDate();

    void settle()
    {
        for (int i = 0; i < 8 && host->needsUpdate(); ++i)
            host->update(size);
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

// Argument: Reduce Motion (1) or not (0).
void BM_OverviewCardsSample(benchmark::State& state)
{
    Overview overview(state.range(0) != 0);
    std::size_t bodies = overview.host->stats().bodies;
    const std::size_t misses = overview.host->shadowCache().misses();
    double updateSeconds = 0, paintSeconds = 0, damageArea = 0;
    for (auto _ : state) {
        state.PauseTiming();
        overview.sample();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        overview.host->update(overview.size);
        const auto t1 = std::chrono::steady_clock::now();
        const std::vector<Rect> damage = overview.host->takeDamageRegion();
        overview.paint(damage);
        const auto t2 = std::chrono::steady_clock::now();
        updateSeconds += std::chrono::duration<double>(t1 - t0).count();
        paintSeconds += std::chrono::duration<double>(t2 - t1).count();
        damageArea += metricCardsArea(damage);
    }
    state.counters["update_us"] = updateSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["paint_us"] = paintSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["damageShare"] = damageArea / (overview.size.width * overview.size.height) /
        static_cast<double>(state.iterations());
    state.counters["shadowMissesPerSample"] = static_cast<double>(overview.host->shadowCache().misses() - misses) /
        static_cast<double>(state.iterations());
    state.counters["bodiesPerSample"] = static_cast<double>(overview.host->stats().bodies - bodies) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverviewCardsSample)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// With Reduce Motion, a second passes after a sample: nothing may need an update or a repaint.
void BM_OverviewCardsBetweenSamples(benchmark::State& state)
{
    Overview overview(true);
    double repaints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        overview.sample();
        overview.settle();
        overview.host->takeDamage();
        state.ResumeTiming();
        overview.loop.advanceBy(durationFromSeconds(1));
        if (overview.host->needsUpdate())
            overview.host->update(overview.size);
        const Rect damage = overview.host->takeDamage();
        if (damage.width > 0 && damage.height > 0)
            ++repaints;
    }
    state.counters["repaintsBetweenSamples"] = repaints;
}
BENCHMARK(BM_OverviewCardsBetweenSamples)->Unit(benchmark::kMicrosecond);

} // namespace metric_cards_benchmark

// The program's main is the folder's one BENCHMARK_MAIN (TweenedFrameBenchmark.cpp).
