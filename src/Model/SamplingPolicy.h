#pragma once

#include "Model/CheerDetector.h"
#include "Core/Runtime/Date.h"
#include "Metrics/Models/MetricKinds.h"
#include "Metrics/Models/MetricsSnapshot.h"

#include <optional>

namespace qelvane {

class AppSettings;
class MetricsStore;

// What each sample changes in the way the metrics store samples: energy saving on a low battery, extra
// process lists while a high-CPU alert may be coming or a heavy spell runs, one early process list 117 s
// into a high-CPU spell (so the alert, which waits 120 s, can name the culprit), and the kinds the tray
// needs beyond its own. Also runs the cheer detector. Main thread only.
class SamplingPolicy {
public:
    static constexpr double kAlertWatchSeconds = 20;
    static constexpr double kAlertWatchMargin = 0.05;
    static constexpr double kAlertWatchEndMargin = 0.15;
    static constexpr double kCulpritLeadSeconds = 3;
    static constexpr std::int64_t kLowBatteryPercent = 20;

    SamplingPolicy(AppSettings& settings, MetricsStore& metrics);

    // Applies the policy to one sample; gives the cheer detector's episode when a heavy load just calmed.
    std::optional<CheerDetector::Episode> update(const MetricsSnapshot& snapshot, Date now);

    // Hands the store the kinds the tray needs now; reads the settings (so a tracking scope watches them).
    void updateMenuBarNeeds();

    // On battery and low: low-power mode, or neither plugged in nor charging below 20 %.
    static bool batteryLowOnEnergy(const std::optional<BatteryMetrics>& battery);
    // The extra kinds of the tray's speed source and text metric (sensors and GPU only), the temperature
    // alert or state reactions (sensors), and the culprit watch (processes).
    static MetricKinds menuBarNeeds(const AppSettings& settings, bool culpritWatch);

    // Seconds of sustained high CPU that the high-CPU alert waits for.
    double highCPUSustain = 120;
    CheerDetector cheerDetector;

    bool culpritWatch() const { return m_culpritWatch; }
    const std::optional<Date>& alertWatchUntil() const { return m_alertWatchUntil; }
    const std::optional<Date>& cpuHighSince() const { return m_cpuHighSince; }
    const std::optional<Date>& culpritRefreshedFor() const { return m_culpritRefreshedFor; }

private:
    void updateAlertWatch(double cpu, Date now, bool enabled, double threshold);
    void refreshCulpritIfDue(double cpu, Date now, bool enabled, double threshold);

    AppSettings& m_settings;
    MetricsStore& m_metrics;
    bool m_culpritWatch = false;
    std::optional<Date> m_alertWatchUntil;
    std::optional<Date> m_cpuHighSince;
    std::optional<Date> m_culpritRefreshedFor;
};

} // namespace qelvane
