#include "UI/Snapshots/Probes/LiveProbes.h"

#include "Core/Navigation/PanelNavigation.h"
#include "Core/Util/Format.h"
#include "Core/Util/RawEnum.h"
#include "UI/Snapshots/Probes/PerfHarness.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace qelvane::LiveProbes {

std::optional<Probe> first(const std::function<bool(const char*)>& present)
{
    if (present("QELVANE_TICKER_DEMO"))
        return Probe::tickerDemo;
    if (present("QELVANE_NAV_SMOKE"))
        return Probe::navigationSmoke;
    if (present("QELVANE_SHOP_PERF"))
        return Probe::shopPerf;
    return std::nullopt;
}

double panelSeconds(const char* value) { return std::max(PerfHarness::number(value).value_or(8), 2.0); }

double processCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::optional<long long> statTicks(std::string_view stat)
{
    // The command name may hold spaces and parentheses: the fields start after its last ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> fields;
    std::size_t i = close + 1;
    while (i < stat.size() && fields.size() < 13) {
        while (i < stat.size() && (stat[i] == ' ' || stat[i] == '\n'))
            ++i;
        const std::size_t start = i;
        while (i < stat.size() && stat[i] != ' ' && stat[i] != '\n')
            ++i;
        if (i > start)
            fields.push_back(stat.substr(start, i - start));
    }
    // utime and stime are the 14th and 15th fields of the line, the 12th and 13th after the name.
    if (fields.size() < 13)
        return std::nullopt;
    long long total = 0;
    for (const std::string_view f : {fields[11], fields[12]}) {
        long long v = 0;
        const auto [end, error] = std::from_chars(f.data(), f.data() + f.size(), v);
        if (error != std::errc() || end != f.data() + f.size() || v < 0)
            return std::nullopt;
        total += v;
    }
    return total;
}

std::string panelStateLine(const std::string& label, const std::string& state, const StateCost& cost)
{
    return "panel-perf [" + label + "] " + state + ": cpu " + Format::fixed(cost.cpuPercent, 2) + "% (stat " +
        Format::fixed(cost.tickCpuPercent, 2) + "%) rss " + Format::fixed(cost.rssMB, 1) + " MB repaints " +
        Format::fixed(cost.repaintsPerSecond, 1) + "/s tray images " + Format::fixed(cost.trayImagesPerSecond, 1) +
        "/s\n";
}

std::vector<WatchedProcess> watchList(std::string_view text)
{
    std::vector<WatchedProcess> list;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string_view entry = text.substr(start, end - start);
        const std::size_t equals = entry.rfind('=');
        if (equals != std::string_view::npos && equals > 0) {
            const std::string_view digits = entry.substr(equals + 1);
            int pid = 0;
            const auto [last, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
            if (error == std::errc() && last == digits.data() + digits.size() && pid > 0)
                list.push_back({std::string(entry.substr(0, equals)), pid});
        }
        start = end + 1;
    }
    return list;
}

std::optional<double> otherProcessCpuSeconds(int pid)
{
    clockid_t clock{};
    timespec t{};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &t) != 0)
        return std::nullopt;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string panelWatchedLine(const std::vector<WatchedProcess>& watched,
                             const std::vector<std::optional<double>>& percents)
{
    if (watched.empty())
        return {};
    std::string line = "panel-perf   beside it:";
    for (std::size_t i = 0; i < watched.size(); ++i) {
        const std::optional<double> percent = i < percents.size() ? percents[i] : std::nullopt;
        line += (i ? ", " : " ") + watched[i].name + " " + (percent ? Format::fixed(*percent, 2) + "%" : "gone");
    }
    return line + "\n";
}

std::string panelAreasLine(const DrawnPerSecond& drawn)
{
    return "panel-perf   areas drawn/s: " + Format::fixed(drawn.walked, 1) + " walking the views (" +
        Format::fixed(drawn.views, 0) + " views, " + Format::fixed(drawn.leaves, 0) + " of them leaves), " +
        Format::fixed(drawn.composed, 1) + " composed from kept pictures\n";
}

std::string panelOpenLine(const std::string& label, const std::string& state, std::optional<double> firstPaintMs,
                          std::optional<double> firstTickMs, int lateFrames, double longestGapMs)
{
    const auto ms = [](std::optional<double> v) { return v ? Format::fixed(*v, 1) + " ms" : std::string("none"); };
    return "panel-perf [" + label + "] " + state + ": first paint " + ms(firstPaintMs) + ", first tick " +
        ms(firstTickMs) + ", late frames " + std::to_string(lateFrames) + " in 0.8 s (longest gap " +
        Format::fixed(longestGapMs, 1) + " ms)\n";
}

std::string panelFootprintLine(const std::string& label, const std::string& state, double rssMB)
{
    return "panel-perf [" + label + "] " + state + ": rss " + Format::fixed(rssMB, 1) + " MB\n";
}

const std::vector<TickerSample>& tickerScript()
{
    static const std::vector<TickerSample> script{
        {0.09, 655360, 12288},     {0.10, 1003520, 14336},    {0.38, 1258291.2, 14336}, {0.41, 3565158.4, 921600},
        {0.36, 890880, 1677721.6}, {0.99, 880640, 1677721.6}, {1.0, 12582912, 225280},  {0.58, 655360, 12288},
    };
    return script;
}

TickerSettings tickerSettings(const char* duration, const char* step, const char* speed)
{
    TickerSettings s;
    s.duration = std::max(PerfHarness::number(duration).value_or(14), 2.0);
    s.step = std::max(PerfHarness::number(step).value_or(1.5), 0.3);
    s.speed = static_cast<float>(PerfHarness::number(speed).value_or(1.0));
    return s;
}

std::string tickerWindowLine(unsigned long long window, long long pid, float speed)
{
    return "ticker-demo window " + std::to_string(window) + " pid " + std::to_string(pid) + " speed " +
        PerfHarness::shortest(speed) + "\n";
}

std::string tickerStepLine(int step, double seconds)
{
    const TickerSample& s = tickerScript()[static_cast<std::size_t>(step % 8)];
    return "ticker-demo step " + std::to_string(step) + " t=" + Format::fixed(seconds, 2) + ": cpu " +
        Format::percentParts(s.cpu).joined() + " | down " + Format::rateParts(s.download, false).joined() + " | read " +
        Format::rateParts(s.read, false).joined() + "\n";
}

std::vector<NavigationStep> navigationRoute()
{
    const auto tab = [](PanelTab t) { return [t](PanelNavigation& n) { n.show(t); }; };
    std::vector<NavigationStep> route{
        {"overview -> settings", tab(PanelTab::settings)},
        {"settings -> overview", tab(PanelTab::overview)},
    };
    for (std::string_view raw : EnumRawValues<MetricDetail>::values) {
        const MetricDetail detail = *fromRawValue<MetricDetail>(raw);
        route.push_back({"open " + std::string(raw), [detail](PanelNavigation& n) { n.detail.set(detail); }});
        route.push_back({"back from " + std::string(raw), [](PanelNavigation& n) { n.detail.set(std::nullopt); }});
    }
    route.push_back({"overview -> processes", tab(PanelTab::processes)});
    route.push_back({"processes -> shop", tab(PanelTab::shop)});
    route.push_back({"shop -> overview", tab(PanelTab::overview)});
    return route;
}

std::string navigationLine(double seconds, const std::string& message)
{
    std::string time = Format::fixed(seconds, 3);
    if (time.size() < 6)
        time.insert(0, 6 - time.size(), ' ');
    return "nav-smoke " + time + " " + message + "\n";
}

ShopSituation shopSituation(const std::string& name, std::optional<double> back)
{
    ShopSituation s;
    if (name == "settings")
        s.tab = PanelTab::settings;
    else if (name == "earn")
        s.overrides.segment = ShopSegment::earn;
    else if (name == "hover")
        s.overrides.hovered = "fox";
    else if (name == "detail")
        s.overrides.detail = "fox";
    else if (name == "legendary")
        s.overrides.detail = "unicorn";
    else if (name == "morph") {
        s.overrides.detail = "shiba";
        s.overrides.detailAfter = 4.6;
        s.overrides.closeAfter = back;
    } else if (name == "morph-scrolled") {
        s.overrides.detail = "unicorn";
        s.overrides.detailAfter = 3.6;
        s.overrides.scrollTo = "unicorn";
        s.overrides.closeAfter = back;
    } else if (name == "tryon") {
        s.overrides.detail = "fox";
        s.tryOn = "fox";
    }
    return s;
}

std::string shopWindowLine(const std::string& name, unsigned long long window)
{
    return "shop-perf [" + name + "] window " + std::to_string(window) + "\n";
}

std::string shopResultLine(const std::string& name, double mean, const std::vector<double>& windows, double footprintMB)
{
    return "shop-perf [" + name + "] mean " + Format::fixed(mean, 2) +
        "% CPU (2 s windows: " + PerfHarness::list(windows) + ") footprint " + Format::fixed(footprintMB, 1) + " MB\n";
}

} // namespace qelvane::LiveProbes
