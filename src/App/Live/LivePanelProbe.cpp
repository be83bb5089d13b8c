#include "App/Live/LivePanelProbe.h"

#include "App/Live/LiveApp.h"
#include "Core/Navigation/PanelNavigation.h"
#include "Core/Runtime/FrameTicker.h"
#include "Core/Util/RawEnum.h"
#include "Core/Util/Format.h"
#include "Core/Util/ResidentMemory.h"
#include "Core/Util/SharedLibrary.h"
#include "Platform/Shell/QtMainLoop.h"
#include "Platform/Shell/QtTrayStatusItemHost.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/HostWidget.h"
#include "Toolkit/Views/LiveViewCount.h"
#include "UI/Snapshots/Probes/LiveProbes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <unistd.h>

namespace qelvane {

namespace {

std::string slurp(const char* path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

double secondsSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

double monotonicSeconds() { return secondsSince(std::chrono::steady_clock::time_point{}); }

double rssMB() { return ResidentMemory::statusKB(ResidentMemory::selfStatus(), "VmRSS").value_or(0) / 1024; }

// Which of the libraries opened only on demand are mapped: none until a request, an update or a place search.
std::string onDemandLibraries()
{
    std::string mapped;
    for (const char* soname : {"libcurl.so.4", "libcrypto.so.3", "libarchive.so.13", "libcld2.so.0", "libmecab.so.2"})
        if (SharedLibrary::isMapped(soname))
            mapped += std::string(mapped.empty() ? "" : " ") + soname;
    return mapped.empty() ? "none" : mapped;
}

// Where the resident memory sits: anonymous against file pages, and the heap's live and free bytes, so a
// footprint that stays high says whether something still holds the heap or the heap merely kept its pages.
std::string heapBreakdown()
{
    const std::string status = ResidentMemory::selfStatus();
    const auto mb = [](double bytes) { return std::to_string(static_cast<int>(bytes / (1024 * 1024) + 0.5)); };
    const struct mallinfo2 m = ::mallinfo2();
    return "panel-perf   anon " + mb(ResidentMemory::statusKB(status, "RssAnon").value_or(0) * 1024) + " MB, file " +
        mb(ResidentMemory::statusKB(status, "RssFile").value_or(0) * 1024) + " MB; heap in use " +
        mb(static_cast<double>(m.uordblks)) + " MB, free " + mb(static_cast<double>(m.fordblks)) + " MB, mmapped " +
        mb(static_cast<double>(m.hblkhd)) + " MB; views: " + std::to_string(views::LiveViewCount::hosts()) +
        " hosts, " + std::to_string(views::LiveViewCount::nodes()) + " nodes; on-demand libraries " +
        onDemandLibraries() + "\n";
}

std::string firesLine(const std::map<int, std::uint64_t>& from, const std::map<int, std::uint64_t>& to, double wall)
{
    std::string line;
    for (const auto& [interval, count] : to) {
        const auto before = from.find(interval);
        const double rate = static_cast<double>(count - (before == from.end() ? 0 : before->second)) / wall;
        if (rate >= 0.05)
            line += " " + (interval ? std::to_string(interval) + " ms" : std::string("one-shot")) + " " +
                Format::fixed(rate, 1);
    }
    return line;
}

} // namespace

std::unique_ptr<LivePanelProbe> LivePanelProbe::fromSwitches(LiveApp& app, const QaSwitches& qa)
{
    const std::optional<std::string> seconds = qa.value("QELVANE_PANEL_PERF");
    if (!seconds)
        return nullptr;
    return std::make_unique<LivePanelProbe>(app, LiveProbes::panelSeconds(seconds->c_str()),
                                            qa.value("QELVANE_PERF_OFF").value_or(""),
                                            LiveProbes::watchList(qa.value("QELVANE_PERF_WATCH").value_or("")));
}

LivePanelProbe::LivePanelProbe(LiveApp& app, double seconds, std::string label,
                               std::vector<LiveProbes::WatchedProcess> watched)
    : m_app(app), m_seconds(seconds), m_label(std::move(label)), m_watched(std::move(watched))
{}

LivePanelProbe::~LivePanelProbe()
{
    views::HostWidget::setPaintObserver(nullptr);
    m_app.panel().setOpenTimingSink(nullptr);
}

void LivePanelProbe::say(const std::string& line) const { (void)!::write(STDERR_FILENO, line.data(), line.size()); }

LivePanelProbe::Reading LivePanelProbe::read() const
{
    Reading r;
    r.ticks = LiveProbes::statTicks(slurp("/proc/self/stat")).value_or(0);
    // Nanoseconds rather than /proc/self/stat's 10 ms ticks, which cannot tell 0.05 % from 0.1 % in a state.
    r.cpuSeconds = LiveProbes::processCpuSeconds();
    r.wall = monotonicSeconds();
    r.paints = views::HostWidget::paintCount();
    r.walkedAreas = views::Host::walkedAreasSinceLaunch();
    r.composedFrames = views::Host::composedFramesSinceLaunch();
    r.viewsDrawn = views::Host::viewsDrawnSinceLaunch();
    r.leavesDrawn = views::Host::leavesDrawnSinceLaunch();
    // The probe runs on the main thread: its voluntary switches are the main loop's wake-ups.
    r.wakeUps = ResidentMemory::statusKB(slurp("/proc/thread-self/status"), "voluntary_ctxt_switches").value_or(0);
    r.fires = QtMainLoop::firesByInterval();
    if (const auto* tray = dynamic_cast<const QtTrayStatusItemHost*>(m_app.shell().statusItemHost()))
        r.trayImages = tray->imagesDelivered();
    for (const LiveProbes::WatchedProcess& process : m_watched)
        r.watchedCpuSeconds.push_back(LiveProbes::otherProcessCpuSeconds(process.pid));
    return r;
}

void LivePanelProbe::open(std::string state)
{
    m_openState = std::move(state);
    m_firstPaintMs.reset();
    m_awaitingPaint = true;
    m_openStart = std::chrono::steady_clock::now();
    m_app.panel().open(PanelTrigger::menu);
}

void LivePanelProbe::timeShow(std::string state, const std::function<void()>& change)
{
    m_openState = std::move(state);
    m_firstPaintMs.reset();
    m_awaitingPaint = true;
    m_show = ShowFrames{};
    m_openStart = std::chrono::steady_clock::now();
    change();
    m_showLink = FrameTicker::of(m_app.shell().loop())->every(FrameTicker::linesPerSecond, [this] { showTick(); });
}

void LivePanelProbe::showTick()
{
    // Counted as the panel's opening probe counts them: a late tick is a frame the screen would have missed.
    const auto t = std::chrono::steady_clock::now();
    if (!m_show.firstTickMs) {
        m_show.firstTickMs = std::chrono::duration<double, std::milli>(t - m_openStart).count();
        m_show.last = t;
        return;
    }
    const double interval = 1.0 / FrameTicker::linesPerSecond;
    const double gap = std::chrono::duration<double>(t - m_show.last).count();
    m_show.last = t;
    if (gap > 1.5 * interval) {
        m_show.late += std::max(1, static_cast<int>(std::lround(gap / interval)) - 1);
        m_show.longestMs = std::max(m_show.longestMs, gap * 1000);
    }
    if (t - m_openStart > std::chrono::milliseconds(800)) {
        say(LiveProbes::panelOpenLine(m_label, m_openState, m_firstPaintMs, m_show.firstTickMs, m_show.late,
                                      m_show.longestMs));
        m_showLink.reset();
    }
}

void LivePanelProbe::start()
{
    // Automatic closes (focus moving to the tray, say) would end the states early.
    m_app.panel().setKeepOpen(true);
    views::HostWidget::setPaintObserver([this] {
        if (!m_awaitingPaint)
            return;
        m_awaitingPaint = false;
        m_firstPaintMs = secondsSince(m_openStart) * 1000;
    });
    m_app.panel().setOpenTimingSink([this](double firstMs, int late, double longestMs) {
        say(LiveProbes::panelOpenLine(m_label, m_openState, m_firstPaintMs, firstMs, late, longestMs));
    });
    PanelNavigation& navigation = m_app.model()->navigation();
    const auto tab = [&navigation](PanelTab t) {
        return [&navigation, t] {
            navigation.detail.set(std::nullopt);
            navigation.show(t);
        };
    };
    // Each tab's and each detail's first showing: from the change to the first frame, and the frames after.
    const auto shown = [this](std::string state, std::function<void()> change) {
        return [this, state = std::move(state), change = std::move(change)] { timeShow(state, change); };
    };
    const double s = m_seconds;
    m_steps = {
        {[this] {
             say(LiveProbes::panelFootprintLine(m_label, "fresh", rssMB()));
             say(heapBreakdown());
         },
         6, "tray fresh", 2 * s},
        {[this, tab] {
             tab(PanelTab::overview)();
             open("first open");
         },
         3, "overview", s},
        {shown("show processes", tab(PanelTab::processes)), 2, "processes", s},
        {shown("show shop", tab(PanelTab::shop)), 2, "shop", s},
        {shown("show settings", tab(PanelTab::settings)), 2, "settings", s},
        {shown("back to overview", tab(PanelTab::overview)), 2, "", 0},
    };
    for (std::string_view raw : EnumRawValues<MetricDetail>::values) {
        const MetricDetail detail = *fromRawValue<MetricDetail>(raw);
        m_steps.push_back({shown("show detail " + std::string(raw), [&navigation, detail] { navigation.detail.set(detail); }),
                           1.5, "", 0});
        m_steps.push_back({[&navigation] { navigation.detail.set(std::nullopt); }, 1.5, "", 0});
    }
    const std::vector<Step> rest{
        {[this, tab] {
             tab(PanelTab::overview)();
             m_app.panel().close();
         },
         10, "", 0},
        {[this] {
             say(LiveProbes::panelFootprintLine(m_label, "closed 10 s", rssMB()));
             say(heapBreakdown());
         },
         0, "tray after panel", 2 * s},
        {[this] { open("re-open"); }, 2, "", 0},
        {[this] { m_app.panel().close(); }, 1, "", 0},
        {[this] { m_app.terminate(); }, 0, "", 0},
    };
    m_steps.insert(m_steps.end(), rest.begin(), rest.end());
    run(0);
}

void LivePanelProbe::run(std::size_t index)
{
    if (index >= m_steps.size())
        return;
    MainLoop& loop = m_app.shell().loop();
    const Step& step = m_steps[index];
    step.action();
    if (step.state.empty()) {
        m_timer = loop.postAfter(durationFromSeconds(step.settle), [this, index] { run(index + 1); });
        return;
    }
    m_timer = loop.postAfter(durationFromSeconds(step.settle), [this, index] {
        m_from = read();
        m_timer = m_app.shell().loop().postAfter(durationFromSeconds(m_steps[index].measure), [this, index] {
            const Reading to = read();
            const double wall = std::max(to.wall - m_from->wall, 1e-6);
            const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
            LiveProbes::StateCost cost;
            cost.cpuPercent = (to.cpuSeconds - m_from->cpuSeconds) / wall * 100;
            cost.tickCpuPercent = static_cast<double>(to.ticks - m_from->ticks) / tick / wall * 100;
            cost.rssMB = rssMB();
            cost.repaintsPerSecond = static_cast<double>(to.paints - m_from->paints) / wall;
            cost.trayImagesPerSecond = static_cast<double>(to.trayImages - m_from->trayImages) / wall;
            say(LiveProbes::panelStateLine(m_label, m_steps[index].state, cost));
            say("panel-perf   main-loop wake-ups " +
                std::to_string(std::lround((to.wakeUps - m_from->wakeUps) / wall)) +
                "/s; timers/s by interval:" + firesLine(m_from->fires, to.fires, wall) + "\n");
            const auto perSecond = [&](std::uint64_t from, std::uint64_t now) {
                return static_cast<double>(now - from) / wall;
            };
            say(LiveProbes::panelAreasLine({.walked = perSecond(m_from->walkedAreas, to.walkedAreas),
                                            .composed = perSecond(m_from->composedFrames, to.composedFrames),
                                            .views = perSecond(m_from->viewsDrawn, to.viewsDrawn),
                                            .leaves = perSecond(m_from->leavesDrawn, to.leavesDrawn)}));
            std::vector<std::optional<double>> watched;
            for (std::size_t i = 0; i < m_watched.size(); ++i) {
                const auto& before = m_from->watchedCpuSeconds[i];
                const auto& after = to.watchedCpuSeconds[i];
                watched.push_back(before && after ? std::optional<double>((*after - *before) / wall * 100)
                                                  : std::nullopt);
            }
            if (const std::string line = LiveProbes::panelWatchedLine(m_watched, watched); !line.empty())
                say(line);
            run(index + 1);
        });
    });
}

} // namespace qelvane
