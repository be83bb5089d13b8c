#pragma once

#include "Core/Runtime/Date.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Settings/MenuBarTextMetric.h"
#include "Core/Util/AppClock.h"
#include "Metrics/Models/MetricKinds.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

class AppModel;
class MetricsStore;
class MonitoringSettings;

// QELVANE_METRICS_TIMELINE=<scenario> with --dump-metrics: scripted timelines that check the metrics
// store's sampling promises (the default 75-second story on the mock provider) and the "calmed down" cheer
// (1,110 simulated seconds on a manual clock), each printing a JSON report and exiting 0 only when every
// check passed.
struct MetricsTimeline {
    enum class Scenario { standard, real, soak, cheer, gpu, culprit };
    struct Route {
        Scenario scenario = Scenario::standard;
        int soakSeconds = 45;
        bool operator==(const Route&) const = default;
    };
    // Names are case-sensitive: "soak…" (whole seconds after the fifth character, 45 otherwise), "cheer",
    // "gpu", "culprit", "real"; anything else, the empty name too, is the default timeline.
    static Route route(std::string_view name);

    // The tray text beside the mascot for a metric; the application supplies it.
    using StatusTextSource =
        std::function<std::optional<std::string>(MenuBarTextMetric, const MetricsStore&, const MonitoringSettings&)>;

    static int run(const std::string& scenario, const StatusTextSource& statusText, std::ostream& out, std::ostream& err);

    struct Check {
        std::string name;
        bool pass = false;
        std::string detail;
    };

    // Seconds to one decimal, halves away from zero.
    static double tenths(double elapsedSeconds);
    // The shortest decimal text that reads back to the value, with at least one decimal: 15.0, 5.300000000000001.
    static std::string decimalText(double value);

    // A settable wall clock: the cheer timeline moves it one second per step.
    class ManualClock final : public AppClock {
    public:
        explicit ManualClock(Date now) : m_now(now) {}
        Date now() const override { return m_now; }
        void set(Date now) { m_now = now; }

    private:
        Date m_now;
    };

    // How long kinds go between samples compared with the interval the store schedules them at, and for how
    // many ticks a kind the store no longer schedules is still reported.
    class Freshness {
    public:
        // One kind at one tick: its age (none: skipped) and its scheduled interval (none: unscheduled).
        void observe(std::string_view name, std::optional<double> age, std::optional<double> interval);
        // Every watched kind of the store: sensors, gpu, processes, cpu, memory, network, battery, diskIO.
        void observe(const MetricsStore& store, Date now);
        const std::map<std::string, double>& ratios() const { return m_ratios; }
        // Checks 5 and 6: "fresh: <kind> age <= 2x interval" and "expired: <kind>(unscheduled) cleared by the next tick".
        std::vector<Check> checks() const;

    private:
        std::map<std::string, double> m_ratios;
        std::map<std::string, int> m_runs;
    };

    // One observed second as the compact line shows it.
    struct TickRow {
        double t = 0;
        bool panelDemand = false;
        std::string needs;
        std::vector<std::string> sampled;
        double cpu = 0;
        std::optional<double> gpu;
        std::optional<double> cpuC;
        std::optional<double> diskReadBps;
        std::string statusText;
        std::optional<std::string> topCPU;
        int processRows = 0;
        std::string mood;
        nlohmann::json accessories = nlohmann::json::array();
        double load = 0;
        std::map<std::string, std::int64_t> historyCounts;
        std::map<std::string, std::optional<double>> ages;
        std::vector<std::string> events; // pending events; "event" only when there are some
    };
    static nlohmann::json tickRowJSON(const TickRow& row);

    // The default 75-second timeline on a model already set up: `sleepSecond` waits one second (the live
    // loop's runFor, a virtual loop's advance). Prints one compact row per tick on `out` and returns the
    // report; the caller prints it.
    struct Setup;
    static nlohmann::json standardTimeline(Setup& setup, const std::function<void()>& sleepSecond, std::ostream& out);
    // The live set-up (mock provider, live mode, seed 7) on `loop`; its model is unstarted.
    // The set-up itself is MetricsTimelineSetup.h.

    // The cheer timeline.
    struct CheerRow {
        int t = 0;
        std::string phase;
        std::string cheer;
        std::string mood;
    };
    static std::vector<CheerRow> cheerRows();
    static bool cheerVerdict(const std::vector<CheerRow>& rows);
    static nlohmann::json cheerReport(const std::vector<CheerRow>& rows);
    static int cheer(std::ostream& out);

    // Prints a report pretty ("{}" when it cannot be encoded) with escaped slashes; false on that failure.
    static bool printReport(const nlohmann::json& report, std::ostream& out);
    // The report passes and printed: 0; otherwise 1.
    static int exitCode(bool pass, bool printed) { return pass && printed ? 0 : 1; }
};

} // namespace qelvane
