#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Core/Navigation/PanelTab.h"
#include "Core/Runtime/QaSwitches.h"
#include "UI/Screens/Shop/ShopLiveOverrides.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

class PanelNavigation;

// The environment-started probes of a --snapshot or --list-scenes run, what they run and what they print.
// This is their logic; the windows, the model and the waits are the live part's.
namespace LiveProbes {

// The probe that takes the run, by the variables present: the ticker demo, then the navigation smoke run,
// then the Shop perf probe; none when no variable asks. (The panel's cost is measured in the live app
// itself: see the panel probe below.)
enum class Probe { tickerDemo, navigationSmoke, shopPerf };
std::optional<Probe> first(const std::function<bool(const char*)>& present);

// Panel probe (QELVANE_PANEL_PERF=<s> on the live app): what the running app costs in each state of its
// route, measured s seconds per state (8 by default, at least 2; twice that in the tray).
double panelSeconds(const char* value);
// CPU time in clock ticks (user plus system, all threads) from a /proc/<pid>/stat line; none when the
// line is not one.
std::optional<long long> statTicks(std::string_view stat);
// This process's CPU time in seconds, every thread, ended ones too: the kernel's nanosecond run time that
// /proc/self/stat rounds to clock ticks.
double processCpuSeconds();

struct StateCost {
    double cpuPercent = 0; // of one core, from the kernel's nanosecond run time
    double tickCpuPercent = 0; // the same from /proc/self/stat's utime and stime, in whole clock ticks
    double rssMB = 0; // resident size, MiB
    double repaintsPerSecond = 0;
    double trayImagesPerSecond = 0;
};
// "panel-perf [<label>] <state>: cpu 21.30% (stat 21.25%) rss 84.1 MB repaints 58.0/s tray images 2.0/s\n"
std::string panelStateLine(const std::string& label, const std::string& state, const StateCost& cost);
// What the repaints drew a second: areas by the way each was drawn, and the views the walks drew.
struct DrawnPerSecond {
    double walked = 0; // areas drawn by walking the views
    double composed = 0; // areas composed from kept pictures
    double views = 0; // views the walks drew, into the window or a drawing cache's bitmap
    double leaves = 0; // of them, those that draw content of their own (text, shapes, canvases)
};
// "panel-perf   areas drawn/s: 35.2 walking the views (1520 views, 212 of them leaves), 61.0 composed from kept
// pictures\n"
std::string panelAreasLine(const DrawnPerSecond& drawn);
// Other processes whose cost the panel probe reports beside its own (QELVANE_PERF_WATCH, "X server=812,tray
// host=817"): the pixels the panel pushes cost the X server and the tray host too. Entries that are not a
// name, "=" and a positive pid are left out.
struct WatchedProcess {
    std::string name;
    int pid = 0;
    bool operator==(const WatchedProcess&) const = default;
};
std::vector<WatchedProcess> watchList(std::string_view text);
// The CPU time in seconds of every thread of `pid`, from the kernel's nanosecond run time; none when it
// cannot be read (it ended, or is not ours to see).
std::optional<double> otherProcessCpuSeconds(int pid);
// "panel-perf   beside it: X server 2.10%, tray host 0.05%\n" (of one core each; "gone" for one that
// could not be read), or "" without any.
std::string panelWatchedLine(const std::vector<WatchedProcess>& watched,
                             const std::vector<std::optional<double>>& percents);
// "panel-perf [<label>] <state>: first paint 179.2 ms, first tick 150.0 ms, late frames 4 in 0.8 s (longest gap
// 81.0 ms)\n"; a missing figure reads "none".
std::string panelOpenLine(const std::string& label, const std::string& state, std::optional<double> firstPaintMs,
                          std::optional<double> firstTickMs, int lateFrames, double longestGapMs);
// "panel-perf [<label>] <state>: rss 61.0 MB\n"
std::string panelFootprintLine(const std::string& label, const std::string& state, double rssMB);

// Ticker demo: eight samples (CPU fraction, download and disk read in B/s), shown at step mod 8.
struct TickerSample {
    double cpu = 0;
    double download = 0;
    double read = 0;
};
const std::vector<TickerSample>& tickerScript();
struct TickerSettings {
    double duration = 14; // at least 2
    double step = 1.5; // at least 0.3
    float speed = 1;
};
TickerSettings tickerSettings(const char* duration, const char* step, const char* speed);
std::string tickerWindowLine(unsigned long long window, long long pid, float speed);
std::string tickerStepLine(int step, double seconds);

// Navigation smoke: the 23 steps, tabs and every detail in declared order.
struct NavigationStep {
    std::string label;
    std::function<void(PanelNavigation&)> action;
};
std::vector<NavigationStep> navigationRoute();
// "nav-smoke  1.234 <message>\n"
std::string navigationLine(double seconds, const std::string& message);

// Shop perf: what a situation name shows; any unknown name is the grid (printed under its own name).
struct ShopSituation {
    PanelTab tab = PanelTab::shop;
    ShopLiveOverrides overrides;
    std::optional<std::string> tryOn; // the mascot whose try-on starts
};
ShopSituation shopSituation(const std::string& name, std::optional<double> back);
std::string shopWindowLine(const std::string& name, unsigned long long window);
std::string shopResultLine(const std::string& name, double mean, const std::vector<double>& windows,
                           double footprintMB);

} // namespace LiveProbes

} // namespace qelvane

namespace qelvane::LiveProbes {

// Runs the first probe the environment asks for (see `first`) in a live window and ends the process with
// status 0; returns at once when none is asked for. Needs the widget application.
void runIfRequested(const QaSwitches& qa);

} // namespace qelvane::LiveProbes
