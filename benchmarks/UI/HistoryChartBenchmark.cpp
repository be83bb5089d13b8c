// The history chart of the detail screens, 376 × 120 pt with two series of 180 values (stacked areas) at 2x:
// building and painting it from fresh values (the target is under 2 ms), and one hover move, which
// repaints what changed (the target is under 1 ms). Times are wall-clock; `processCPU_us` counts the CPU
// of every thread per iteration (the drawing thread included), steadier on a busy machine.

#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/Format.h"
#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/InputEvent.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "UI/DesignSystem/Components/HistoryChart.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/UIRuntime.h"

#include <benchmark/benchmark.h>

#include <cmath>

#include <sys/resource.h>

namespace history_chart_benchmark {

using namespace qelvane;
using namespace qelvane::views;

// CPU time of the whole process (the drawing thread included), in seconds.
double processSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void reportProcessTime(benchmark::State& state, double start)
{
    state.counters["processCPU_us"] = (processSeconds() - start) * 1e6 / double(state.iterations());
}

constexpr Size kChart{376, 126}; // 120 pt and the top padding
constexpr int kValues = 180;

std::vector<double> wave(int shift, double low, double high)
{
    std::vector<double> v;
    for (int i = 0; i < kValues; ++i)
        v.push_back(low + (high - low) * (0.5 + 0.5 * std::sin((i + shift) * 0.13)));
    return v;
}

HistoryChart cpuChart(int shift)
{
    HistoryChart c;
    c.series = {
        {.id = "system", .name = "CPU", .values = wave(shift, 0.05, 0.25), .color = Theme::Palette::cpu()},
        {.id = "user", .name = "User", .values = wave(shift + 40, 0.1, 0.5), .color = Theme::Palette::cpuUser()}};
    c.step = 2;
    c.window = 360;
    c.yDomain = {0, 1};
    c.yTicks = {0.5, 1};
    c.format = [](double v) { return Format::percent(v); };
    c.stacked = true;
    return c;
}

struct Bench {
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock clock{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    Host host;
    std::optional<gfx::Image> image = gfx::Image::createForPoints({kChart.width, kChart.height + 60}, 2);

    Bench() : host(View(cpuChart(0)), Env().with<UIRuntimeKey>(UIRuntime::on(loop, clock)).with<AnimatesLiveKey>(false))
    {
        host.update(kChart);
        paint(Rect::infinite());
    }
    ~Bench() { host.setRoot(View()); }
    // As a window's backing store is painted, but on the drawing thread, where Qt fills in place instead of
    // handing large fills to its pool (on a busy machine the hand-overs cost more than the filling).
    void paint(const Rect& damage)
    {
        RasterLock::draw([&] {
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            canvas.translate(0, 60); // room for the callout above the chart
            if (!damage.isInfinite())
                canvas.clipToRect(damage);
            host.draw(canvas);
        });
    }
};

void BM_HistoryChartBuildAndPaint(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    Bench b;
    int shift = 0;
    const double start = processSeconds();
    for (auto _ : state) {
        b.host.setRoot(View(cpuChart(++shift)));
        b.host.update(kChart);
        b.host.takeDamage();
        b.paint(Rect::infinite());
    }
    reportProcessTime(state, start);
}
BENCHMARK(BM_HistoryChartBuildAndPaint)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_HistoryChartHoverMove(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    Bench b;
    InputEvent move;
    move.kind = InputEvent::Kind::pointerMove;
    int step = 0;
    b.host.takeDamage();
    const double start = processSeconds();
    for (auto _ : state) {
        move.position = {40.0 + (step++ % 200) * 1.5, 60};
        b.host.handle(move);
        b.host.update(kChart);
        b.paint(b.host.takeDamage());
    }
    reportProcessTime(state, start);
}
BENCHMARK(BM_HistoryChartHoverMove)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace history_chart_benchmark
