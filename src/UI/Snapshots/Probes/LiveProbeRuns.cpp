#include "Model/AppModel.h"
#include "Core/Navigation/AppActions.h"
#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Clocks.h"
#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/RealTimeMainLoop.h"
#include "Core/Settings/DefaultsStore.h"
#include "Core/Util/AppClock.h"
#include "Core/Util/Format.h"
#include "Core/Util/ResidentMemory.h"
#include "Metrics/Providers/MockMetricsProvider.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/ProbeWindow.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Transaction.h"
#include "Shop/Debug/ShopDemo.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"
#include "UI/DesignSystem/Components/CardBackground.h"
#include "UI/DesignSystem/Components/HeatStrip.h"
#include "UI/DesignSystem/Components/RingGauge.h"
#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Overview/DiskCard.h"
#include "UI/Screens/Overview/NetworkCard.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Snapshots/Probes/LiveProbes.h"
#include "UI/Snapshots/Probes/PerfHarness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace qelvane::LiveProbes {

namespace live_probe_runs {

using views::ProbeWindow;

// One write per line, so lines of several processes never interleave mid-line.
void say(const std::string& line) { (void)!::write(STDERR_FILENO, line.data(), line.size()); }

double wallSeconds() { return secondsFromDuration(Clocks::monotonicNow()); }

// The physical footprint in MiB: private memory plus swapped, not the resident size, which counts every
// shared library page; NaN when unreadable.
double footprintMB()
{
    const auto bytes = ResidentMemory::selfFootprintBytes();
    return bytes ? static_cast<double>(*bytes) / (1024 * 1024) : std::nan("");
}

// The panel's height requests, logged instead of obeyed.
class HeightLogger final : public AppActions {
public:
    std::function<void(double)> onHeight;
    void setPreferredPanelHeight(double heightPt) override
    {
        if (onHeight)
            onHeight(heightPt);
    }
};

// A fresh model of its own: in-memory settings, live synthetic metrics (seed 42), the demo shop in memory,
// the system clock, a new shell status and no weather.
struct ProbeModel {
    RealTimeMainLoop loop;
    // The animated views' frames come from the probe's loop.
    FrameClock frames{loop, std::make_shared<views::LoopAnimationClock>(loop)};
    std::unique_ptr<AppModel> app;

    explicit ProbeModel(std::unique_ptr<AppActions> actions = nullptr)
    {
        app = std::make_unique<AppModel>(AppModel::Parts{
            .loop = loop,
            .store = DefaultsStore::ephemeral({}),
            .clock = std::make_unique<SystemClock>(),
            .samplingWorker = std::make_unique<LoopExecutor>(loop),
            .makeProvider =
                [](Executor& worker, MainLoop& mainLoop, const AppClock& clock) {
                    return std::make_unique<MockMetricsProvider>(MockMetricsProvider::Live{AppModel::kMockSeed}, worker,
                                                                 mainLoop, clock);
                },
            .actions = std::move(actions),
            .shopPersistence = InMemoryShopPersistence::demo(ShopDemo::midGame, Date::now(), Calendar::current()),
        });
    }
    // The panel's root over this model, on the probe's loop and frame clock.
    views::View panel()
    {
        return views::View(PanelRootView{})
            .environment<AppModelKey>(app.get())
            .environment<UIRuntimeKey>(UIRuntime::on(loop, frames));
    }
    // A few milliseconds of the model's own loop.
    void slice() { loop.runFor(std::chrono::milliseconds(5)); }
    void wait(double seconds)
    {
        views::runEventsFor(seconds, [this] { slice(); });
    }
};

// Layer time at `rate` times real time from its making: the ticker demo's slow or fast motion.
class RatedLayerClock final : public views::AnimationClock {
public:
    explicit RatedLayerClock(double rate) : m_rate(rate), m_start(wallSeconds()) {}
    double now() const override { return m_start + (wallSeconds() - m_start) * m_rate; }

private:
    double m_rate;
    double m_start;
};

[[noreturn]] void finish(ProbeWindow& window, AppModel* model)
{
    window.hide();
    if (model)
        model->stop();
    std::exit(0);
}

ProbeWindow::Options panelWindow()
{
    return {.size = {376, 640}, .corner = ProbeWindow::Corner::topRight, .inset = 12, .drop = 6};
}

// The demo card of the animated numerals, showing sample `step` mod 8.
struct TickerDemoCard {
    Observable<int>* step = nullptr;
    bool operator==(const TickerDemoCard&) const = default;

    views::View body(views::Ctx&) const
    {
        using namespace views;
        const TickerSample& s = tickerScript()[static_cast<std::size_t>(step->get() % 8)];
        std::vector<double> loads;
        for (int i = 0; i < 8; ++i)
            loads.push_back(std::clamp(s.cpu * (0.55 + 0.09 * i), 0.0, 1.0));
        const FormatParts percent = Format::percentParts(s.cpu);
        View first = HStack(VAlign::center, 14,
                            {View(RingGauge{.value = s.cpu,
                                            .color = Theme::Palette::cpu(),
                                            .diameter = 56,
                                            .lineWidth = 7,
                                            .thresholds = Thresholds{.warn = 0.7, .critical = 0.9, .inverted = false},
                                            .sweepDelay = std::nullopt,
                                            .center = View()}),
                             View(Ticker{.parts = percent,
                                         .size = 24,
                                         .weight = gfx::FontWeight::semibold,
                                         .design = gfx::FontDesign::rounded}),
                             View(Ticker{.parts = percent,
                                         .size = 40,
                                         .weight = gfx::FontWeight::semibold,
                                         .design = gfx::FontDesign::rounded}),
                             View(HeatStrip{.loads = loads, .colors = std::nullopt, .height = 22, .spacing = 2})
                                 .frame(80, std::nullopt)});
        View second = HStack(
            VAlign::center, 16,
            {View(RateTicker{.symbol = "arrow.down",
                             .parts = Format::rateParts(s.download, false),
                             .color = Theme::Palette::netDown(),
                             .size = 15}),
             View(
                 IOTicker{.label = "Read", .parts = Format::rateParts(s.read, false), .color = &Theme::Palette::disk()})
                 .fixedSize()});
        return VStack(HAlign::leading, 14, {first, second})
            .padding(12)
            .frame(352, std::nullopt, Alignment::leading())
            .background(View(CardBackground{.highlighted = false, .radius = 14, .alert = std::nullopt}))
            .padding(12);
    }
};

// A switch's value as the probes' parsers take it: null when unset.
const char* text(const std::optional<std::string>& value) { return value ? value->c_str() : nullptr; }

[[noreturn]] void tickerDemo(const QaSwitches& qa)
{
    const auto durationText = qa.value("QELVANE_TICKER_DEMO");
    const auto stepText = qa.value("QELVANE_TICKER_DEMO_STEP");
    const auto speedText = qa.value("QELVANE_TICKER_DEMO_SPEED");
    const TickerSettings settings = tickerSettings(text(durationText), text(stepText), text(speedText));
    const std::optional<std::string> appearance = qa.value("QELVANE_TICKER_DEMO_APPEARANCE");
    std::optional<views::ColorScheme> scheme;
    if (appearance == "light")
        scheme = views::ColorScheme::light;
    else if (appearance == "dark")
        scheme = views::ColorScheme::dark;
    Observable<int> step{0};
    RealTimeMainLoop loop;
    FrameClock frames{loop, std::make_shared<views::LoopAnimationClock>(loop)};
    const UIRuntime runtime{
        .loop = &loop, .frameClock = &frames, .clock = std::make_shared<RatedLayerClock>(settings.speed)};
    const auto wait = [&loop](double seconds) {
        views::runEventsFor(seconds, [&loop] { loop.runFor(std::chrono::milliseconds(5)); });
    };
    auto window = ProbeWindow::make(views::View(TickerDemoCard{&step}).environment<UIRuntimeKey>(runtime),
                                    {.size = {376, 160},
                                     .corner = ProbeWindow::Corner::topLeft,
                                     .inset = 24,
                                     .drop = 24,
                                     .opacity = 1,
                                     .scheme = scheme,
                                     .animationRate = settings.speed});
    window->show();
    say(tickerWindowLine(window->windowId(), static_cast<long long>(::getpid()), settings.speed));
    const double start = wallSeconds();
    wait(1.0);
    for (int k = 1; wallSeconds() - start < settings.duration; ++k) {
        step.set(k);
        say(tickerStepLine(k, wallSeconds() - start));
        wait(settings.step);
    }
    finish(*window, nullptr);
}

[[noreturn]] void navigationSmoke()
{
    auto logger = std::make_unique<HeightLogger>();
    HeightLogger* heights = logger.get();
    ProbeModel probe(std::move(logger));
    probe.app->settings().general.hasCompletedOnboarding.set(true);
    std::string label = "start";
    const double start = wallSeconds();
    const auto log = [start](const std::string& message) { say(navigationLine(wallSeconds() - start, message)); };
    heights->onHeight = [&label, log](double h) {
        log("height " + std::to_string(static_cast<long long>(h)) + " during " + label);
    };
    probe.app->start();
    auto window = ProbeWindow::make(
        probe.panel(),
        {.size = {376, 700}, .corner = ProbeWindow::Corner::topRight, .inset = 0, .drop = 0, .opacity = 0});
    window->show();
    probe.wait(1.2);
    for (const NavigationStep& step : navigationRoute()) {
        label = step.label;
        log("step " + step.label);
        withAnimation(Theme::Motion::hero(), [&] { step.action(probe.app->navigation()); });
        probe.wait(0.8);
    }
    log("done, no crash");
    finish(*window, probe.app.get());
}

[[noreturn]] void shopPerf(const QaSwitches& qa)
{
    const double seconds = std::max(PerfHarness::number(text(qa.value("QELVANE_SHOP_PERF"))).value_or(20), 4.0);
    const std::string name = qa.value("QELVANE_SHOP_PERF_VIEW").value_or("grid");
    const ShopSituation situation = shopSituation(name, PerfHarness::number(text(qa.value("QELVANE_SHOP_BACK"))));
    ProbeModel probe;
    probe.app->settings().general.hasCompletedOnboarding.set(true);
    probe.app->start();
    probe.app->navigation().show(situation.tab);
    if (situation.tryOn)
        (void)probe.app->shop().startTryOn(*situation.tryOn);
    auto window = ProbeWindow::make(probe.panel().environment<ShopLiveOverridesKey>(situation.overrides),
                                    panelWindow());
    window->show();
    probe.wait(4.0);
    say(shopWindowLine(name, window->windowId()));
    const auto result = PerfHarness::measureCPU(
        seconds, [&](double s) { probe.wait(s); }, processCpuSeconds, wallSeconds);
    say(shopResultLine(name, result.mean, result.windows, footprintMB()));
    finish(*window, probe.app.get());
}

} // namespace live_probe_runs

void runIfRequested(const QaSwitches& qa)
{
    const std::optional<Probe> probe = first([&qa](const char* name) { return qa.has(name); });
    if (!probe)
        return;
    views::ensureWidgetApplication();
    switch (*probe) {
    case Probe::tickerDemo: live_probe_runs::tickerDemo(qa);
    case Probe::navigationSmoke: live_probe_runs::navigationSmoke();
    case Probe::shopPerf: live_probe_runs::shopPerf(qa);
    }
}

} // namespace qelvane::LiveProbes
