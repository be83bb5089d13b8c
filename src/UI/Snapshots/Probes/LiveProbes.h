#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Core/Navigation/PanelTab.h"
#include "UI/Screens/Shop/ShopLiveOverrides.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

class PanelNavigation;

// The environment-started probes of a --snapshot or --list-scenes run, what they run and what they print.
// This is their logic; the windows, the model and the waits are the live part's.
namespace LiveProbes {

// The probe that takes the run, by the variables present: the ticker demo, then the panel perf probe, then
// the navigation smoke run, then the Shop perf probe; none when no variable asks.
enum class Probe { tickerDemo, panelPerf, navigationSmoke, shopPerf };
std::optional<Probe> first(const std::function<bool(const char*)>& present);

// Panel perf: measuring seconds (default 20, at least 4), the detail shown, the result line.
double panelSeconds(const char* value);
std::optional<MetricDetail> panelDetail(const char* value);
std::string panelLine(const std::string& label, double mean, const std::vector<double>& windows);
std::string panelSlicesLine(const std::vector<long long>& milliseconds);

// Ticker demo: eight samples (CPU fraction, download and disk read in B/s), shown at step mod 8.
struct TickerSample {
    double cpu = 0;
    double download = 0;
    double read = 0;
};
const std::vector<TickerSample>& tickerScript();
struct TickerSettings {
    double duration = 14; // at least 2
    double step = 1.5;    // at least 0.3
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
std::string shopResultLine(const std::string& name, double mean, const std::vector<double>& windows, double footprintMB);

} // namespace LiveProbes

} // namespace qelvane

namespace qelvane::LiveProbes {

// Runs the first probe the environment asks for (see `first`) in a live window and ends the process with
// status 0; returns at once when none is asked for. Needs the widget application. `onboardingDone`: what the
// run's settings say (the launch arguments, e.g. "-general.hasCompletedOnboarding true"); the panel probe shows
// the first run without it and the panel the user sees with it.
void runIfRequested(bool onboardingDone = false);

} // namespace qelvane::LiveProbes
