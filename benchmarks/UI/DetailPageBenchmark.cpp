// A detail page on the snapshot model at 2x with the fifteen-minute range (180-point charts, the history
// filled first): after one metrics sample is applied (not timed), the update that re-evaluates the page and
// the repaint of what changed (target under 4 ms). Argument: the CPU (0), memory (1) or GPU (2) detail.

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/Node.h"
#include "Toolkit/Views/ViewDesc.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Details/DetailBodyKey.h"
#include "UI/Screens/Details/DetailScreen.h"
#include "UI/Screens/Root/DetailRouter.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace detail_page_benchmark {

using namespace qelvane;
using namespace qelvane::views;

// The points a damage region covers.
double detailPageArea(const std::vector<Rect>& region)
{
    double a = 0;
    for (const Rect& r : region)
        a += r.width * r.height;
    return a;
}

Node* findScreen(Node& node)
{
    if (dynamic_cast<const ComponentDesc<DetailScreen>*>(&node.desc()))
        return &node;
    for (const auto& child : node.children())
        if (Node* found = findScreen(*child))
            return found;
    return nullptr;
}

struct DetailPage {
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock clock{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    Size size{352, 900};
    double scale = 2;
    std::unique_ptr<Host> host;
    std::optional<gfx::Image> image;
    bool busy = false;
    Date stamp = MetricsFixtures::referenceDate();

    explicit DetailPage(MetricDetail metric)
    {
        gfx::ensureGuiApplication();
        // Fifteen minutes of samples first, so that the charts hold all their 180 points from the first
        // iteration on (the fixture's own history fills only part of the window).
        for (int i = 0; i < 460; ++i)
            nextSample();
        image = gfx::Image::createForPoints(size, scale);
        // The panel's widget tells its views the screen's scale: layer-drawn gauges, bars and number glyphs
        // make their bitmaps at it.
        host = std::make_unique<Host>(View(DetailScreen{metric}),
                                      Env()
                                          .with<AppModelKey>(model.get())
                                          .with<DetailBodyKey>(&DetailRouter::body)
                                          .with<DisplayScaleKey>(scale)
                                          .with<UIRuntimeKey>(UIRuntime::on(loop, clock)));
        // View animations (the sections' entrances) on the loop's time, as the panel's follow its own.
        host->setClock(std::make_shared<LoopAnimationClock>(loop));
        settle();
        if (Node* screen = findScreen(*host->root()))
            screen->local<DetailScreen::Local>().range.set(HistoryRange::fifteenMinutes);
        settle();
        loop.advanceBy(durationFromSeconds(3)); // past every entrance and first sweep
        settle();
        paint({0, 0, size.width, size.height});
        host->takeDamage();
    }
    ~DetailPage() { host.reset(); }

    // The next sample, two seconds after the last, alternating between a calm and a busy machine. What the
    // last one started (a ticker's roll, a chart's ease) has played out and been painted in between.
    void sample()
    {
        loop.advanceBy(durationFromSeconds(2));
        settle();
        paint(host->takeDamageRegion());
        applyNext();
    }
    // A sample two seconds on, before the page exists.
    void nextSample()
    {
        loop.advanceBy(durationFromSeconds(2));
        applyNext();
    }
    void applyNext()
    {
        busy = !busy;
        MetricsSnapshot next = MetricsFixtures::snapshot(busy ? MetricsFixture::busy : MetricsFixture::normal);
        stamp = stamp.addingSeconds(2);
        next.timestamp = stamp;
        model->metrics().apply(std::move(next), MetricKinds::all, true);
    }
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

void BM_DetailPageSample(benchmark::State& state)
{
    const MetricDetail metric = state.range(0) == 0 ? MetricDetail::cpu
        : state.range(0) == 1                       ? MetricDetail::memory
                                                    : MetricDetail::gpu;
    DetailPage page(metric);
    double updateSeconds = 0, paintSeconds = 0, damageArea = 0;
    const std::size_t misses = page.host->shadowCache().misses();
    for (auto _ : state) {
        state.PauseTiming();
        page.sample();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        page.host->update(page.size);
        const auto t1 = std::chrono::steady_clock::now();
        const std::vector<Rect> damage = page.host->takeDamageRegion();
        page.paint(damage);
        damageArea += detailPageArea(damage);
        const auto t2 = std::chrono::steady_clock::now();
        updateSeconds += std::chrono::duration<double>(t1 - t0).count();
        paintSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["update_us"] = updateSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["paint_us"] = paintSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["damageShare"] = damageArea / (page.size.width * page.size.height) /
        static_cast<double>(state.iterations());
    state.counters["shadowMissesPerSample"] = static_cast<double>(page.host->shadowCache().misses() - misses) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_DetailPageSample)->Arg(0)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace detail_page_benchmark

// The program's main is the folder's one BENCHMARK_MAIN (TweenedFrameBenchmark.cpp).
