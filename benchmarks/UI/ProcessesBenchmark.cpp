// The Processes tab in the live panel's root on a panel-sized screen at 2x. A sample arriving while a
// search matches 1,200 processes: the new rows searched, the page built and laid out, the damage painted
// (target under 20 ms). The unsearched tab after one sample (under 4 ms).

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Processes/ProcessesScreen.h"
#include "UI/Screens/Root/PanelRootView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace processes_benchmark {

using namespace qelvane;
using namespace qelvane::views;

constexpr Size kPanel{376, 600};

// 1,200 helpers that match "helper" and four that do not. Between rounds every figure moves a little, as
// from one sample to the next: the same processes, new values, a few places swapped.
ProcessMetrics manyProcesses(int round)
{
    ProcessMetrics processes;
    std::vector<ProcessRow> all;
    for (int i = 0; i < 1204; ++i) {
        ProcessRow row;
        row.pid = 1000 + i;
        row.name = i < 1200 ? "helper-" + std::to_string(i) : "daemon-" + std::to_string(i);
        row.cpuPercent = static_cast<double>((i * 7) % 400) / 10 + 0.1 * ((i + round) % 3);
        row.memoryBytes = (static_cast<uint64_t>((i * 31) % 900 + 1) << 20) +
            static_cast<uint64_t>((i + round) % 5) * 65536;
        row.user = "orwen";
        row.canQuit = true;
        row.threads = 4;
        row.startTicks = static_cast<uint64_t>(i);
        all.push_back(row);
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const ProcessRow& a, const ProcessRow& b) { return a.cpuPercent > b.cpuPercent; });
    processes.topCPU.assign(all.begin(), all.begin() + 15);
    std::vector<ProcessRow> byMemory = all;
    std::stable_sort(byMemory.begin(), byMemory.end(),
                     [](const ProcessRow& a, const ProcessRow& b) { return a.memoryBytes > b.memoryBytes; });
    processes.topMemory.assign(byMemory.begin(), byMemory.begin() + 15);
    processes.totalCount = 1204;
    processes.all = std::move(all);
    return processes;
}

struct Panel {
    VirtualMainLoop loop;
    LoopDateClock wall{loop};
    FrameClock clock{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};
    std::vector<std::string> settings{"-general.hasCompletedOnboarding", "true"};
    std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, settings);
    std::unique_ptr<Host> host;
    std::optional<gfx::Image> image = gfx::Image::createForPoints(kPanel, 2);
    int round = 0;
    // Two samples made ahead, applied in turn without the model's own observers (the mascot and the
    // economy): the timing is the store's apply and the page's update.
    MetricsSnapshot records[2];

    explicit Panel(const char* query)
    {
        gfx::ensureGuiApplication();
        model->navigation().show(PanelTab::processes);
        for (int i = 0; i < 2; ++i) {
            records[i] = model->metrics().snapshot();
            records[i].processes = manyProcesses(i);
        }
        sample();
        if (query)
            ::setenv(ProcessesScreen::queryVariable, query, 1);
        host = std::make_unique<Host>(
            View(PanelRootView{}), Env().with<AppModelKey>(model.get()).with<UIRuntimeKey>(UIRuntime::on(loop, clock)));
        settle();
        ::unsetenv(ProcessesScreen::queryVariable);
        loop.advanceBy(durationFromSeconds(2)); // past the entrance
        settle();
        paint({0, 0, kPanel.width, kPanel.height});
        host->takeDamage();
    }
    ~Panel() { host.reset(); }

    void sample()
    {
        model->metrics().apply(records[round++ % 2], MetricKinds::processes | MetricKinds::allProcesses, false);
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

void run(benchmark::State& state, const char* query)
{
    Panel panel(query);
    for (auto _ : state) {
        panel.sample();
        panel.host->update(kPanel);
        panel.paint(panel.host->takeDamageRegion());
    }
    if (!panel.host->stats().bodies)
        state.SkipWithError("nothing was built");
}

void BM_ProcessesSearchOf1200(benchmark::State& state) { run(state, "helper"); }
BENCHMARK(BM_ProcessesSearchOf1200)->Unit(benchmark::kMillisecond);

void BM_ProcessesSample(benchmark::State& state) { run(state, nullptr); }
BENCHMARK(BM_ProcessesSample)->Unit(benchmark::kMillisecond);

} // namespace processes_benchmark

// The program's main is the folder's one BENCHMARK_MAIN (TweenedFrameBenchmark.cpp).
