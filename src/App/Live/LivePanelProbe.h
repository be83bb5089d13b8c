#pragma once

#include "Core/Runtime/FrameTicker.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/QaSwitches.h"
#include "UI/Snapshots/Probes/LiveProbes.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

class LiveApp;

// The panel probe of the running app (QELVANE_PANEL_PERF=<s>): walks it through the tray, the open panel
// on each tab, every detail, the close and a second opening, and prints per state the CPU share of one core
// (user plus system time of every thread, from /proc/self/stat), the resident size, host repaints and tray
// images a second, and for each opening and each tab's and detail's first showing its first frame; then
// quits. Lines go to standard error, labelled with QELVANE_PERF_OFF; the processes QELVANE_PERF_WATCH names
// (the X server, the tray host) are measured over the same windows. Main thread only.
class LivePanelProbe {
public:
    // A probe when QELVANE_PANEL_PERF asks for one.
    static std::unique_ptr<LivePanelProbe> fromSwitches(LiveApp& app, const QaSwitches& qa);
    LivePanelProbe(LiveApp& app, double seconds, std::string label,
                   std::vector<LiveProbes::WatchedProcess> watched = {});
    ~LivePanelProbe();
    LivePanelProbe(const LivePanelProbe&) = delete;
    LivePanelProbe& operator=(const LivePanelProbe&) = delete;

    void start();

private:
    struct Reading {
        long long ticks = 0;
        double cpuSeconds = 0;
        double wall = 0;
        std::uint64_t paints = 0;
        int trayImages = 0;
        std::uint64_t walkedAreas = 0, composedFrames = 0, viewsDrawn = 0, leavesDrawn = 0;
        double wakeUps = 0;
        std::map<int, std::uint64_t> fires; // timer fires by interval in ms
        std::vector<std::optional<double>> watchedCpuSeconds; // of each watched process
    };
    struct Step {
        std::function<void()> action;
        double settle = 0; // seconds before measuring
        std::string state; // what is measured; empty: nothing
        double measure = 0; // seconds measured
    };
    struct ShowFrames {
        std::optional<double> firstTickMs;
        std::chrono::steady_clock::time_point last{};
        int late = 0;
        double longestMs = 0;
    };
    Reading read() const;
    // Makes `change` (a tab or a detail shown) and times its first frame and the 0.8 s after, as an opening's.
    void timeShow(std::string state, const std::function<void()>& change);
    void showTick();
    void run(std::size_t index);
    void open(std::string state);
    void say(const std::string& line) const;

    LiveApp& m_app;
    double m_seconds;
    std::string m_label;
    std::vector<LiveProbes::WatchedProcess> m_watched;
    std::vector<Step> m_steps;
    ScopedTimer m_timer;
    std::optional<Reading> m_from;
    std::string m_openState;
    std::chrono::steady_clock::time_point m_openStart{};
    bool m_awaitingPaint = false;
    std::optional<double> m_firstPaintMs;
    ShowFrames m_show;
    FrameTicker::Subscription m_showLink;
};

} // namespace qelvane
