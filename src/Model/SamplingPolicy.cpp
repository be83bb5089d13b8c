/*
 * Decides, snapshot by snapshot, what the metrics store should sample beyond its usual work.
 * update() sets energy saving, feeds the cheer detector, moves the alert watch and may ask for one
 * early process sample in a spell of high CPU. The alert watch and the detector's tracking
 * together form the culprit watch, which menuBarNeeds() turns into a need for processes.
 */
#include "Model/SamplingPolicy.h"

#include "Core/Settings/AppSettings.h"
#include "Metrics/Store/MetricsStore.h"

namespace qelvane {

namespace {

MetricKinds speedSourceKinds(LoadSource source)
{
    switch (source) {
    case LoadSource::cpu: return MetricKinds::cpu;
    case LoadSource::gpu: return MetricKinds::gpu;
    case LoadSource::memory: return MetricKinds::memory;
    case LoadSource::network: return MetricKinds::network;
    case LoadSource::busiest: return {MetricKinds::cpu, MetricKinds::memory, MetricKinds::network, MetricKinds::gpu};
    }
    return {};
}

MetricKinds textMetricKinds(MenuBarTextMetric metric)
{
    switch (metric) {
    case MenuBarTextMetric::none: return {};
    case MenuBarTextMetric::cpu: return MetricKinds::cpu;
    case MenuBarTextMetric::memory: return MetricKinds::memory;
    case MenuBarTextMetric::gpu: return MetricKinds::gpu;
    case MenuBarTextMetric::cpuTemperature: return MetricKinds::sensors;
    case MenuBarTextMetric::network: return MetricKinds::network;
    case MenuBarTextMetric::battery: return MetricKinds::battery;
    }
    return {};
}

} // namespace

SamplingPolicy::SamplingPolicy(AppSettings& settings, MetricsStore& metrics) : m_settings(settings), m_metrics(metrics)
{}

std::optional<CheerDetector::Episode> SamplingPolicy::update(const MetricsSnapshot& snapshot, Date now)
{
    const double cpu = snapshot.cpu.total;
    m_metrics.setEnergySaving(m_settings.menuBar.saveEnergy.peek() && batteryLowOnEnergy(snapshot.battery));

    std::optional<std::string> top;
    if (!snapshot.processes.topCPU.empty())
        top = snapshot.processes.topCPU.front().name;
    // Has to run before isTracking() is read below, so that the watch reflects this snapshot.
    auto episode = cheerDetector.update(cpu, top, now);

    const bool enabled = m_settings.notifications.highCPU.peek();
    const double threshold = m_settings.notifications.highCPUThreshold.peek();
    updateAlertWatch(cpu, now, enabled, threshold);
    const bool watch = m_alertWatchUntil.has_value() || cheerDetector.isTracking();
    // The needs are pushed only when the watch flips, not on every snapshot.
    if (watch != m_culpritWatch) {
        m_culpritWatch = watch;
        updateMenuBarNeeds();
    }
    refreshCulpritIfDue(cpu, now, enabled, threshold);
    return episode;
}

void SamplingPolicy::updateAlertWatch(double cpu, Date now, bool enabled, double threshold)
{
    // The watch starts below the threshold by the margin, so processes are already being sampled
    // when an alert comes near. Each snapshot that qualifies moves the deadline on, to
    // kAlertWatchSeconds after the latest one.
    if (enabled && cpu >= threshold - kAlertWatchMargin) {
        m_alertWatchUntil = now.addingSeconds(kAlertWatchSeconds);
        return;
    }
    // Between the two margins a running watch neither grows nor ends.
    if (!enabled || cpu < threshold - kAlertWatchEndMargin) {
        // Low CPU or a disabled alert does not cut the watch short; it ends at the first such
        // snapshot at or after the deadline.
        if (m_alertWatchUntil && now >= *m_alertWatchUntil)
            m_alertWatchUntil.reset();
    }
}

void SamplingPolicy::refreshCulpritIfDue(double cpu, Date now, bool enabled, double threshold)
{
    if (!enabled || cpu < threshold) {
        // The old refresh mark stays: it can never equal a later spell's start.
        m_cpuHighSince.reset();
        return;
    }
    // The spell starts at its first snapshot at or above the threshold and keeps that start until
    // the CPU drops below it or the alert is turned off.
    const Date since = m_cpuHighSince.value_or(now);
    m_cpuHighSince = since;
    // The start identifies the spell, so each spell asks for at most one refresh.
    if (m_culpritRefreshedFor == since)
        return;
    // Asks kCulpritLeadSeconds before the spell has lasted highCPUSustain, which leaves time for
    // fresh process names. A spell that ends sooner asks for nothing.
    if (now.secondsSince(since) >= highCPUSustain - kCulpritLeadSeconds) {
        m_culpritRefreshedFor = since;
        m_metrics.sampleSoon(MetricKinds::processes);
    }
}

void SamplingPolicy::updateMenuBarNeeds() { m_metrics.setMenuBarNeeds(menuBarNeeds(m_settings, m_culpritWatch)); }

bool SamplingPolicy::batteryLowOnEnergy(const std::optional<BatteryMetrics>& battery)
{
    if (!battery)
        return false;
    // Low power mode counts even on mains power. Otherwise the battery must be neither plugged in
    // nor charging, and strictly below the limit.
    return battery->lowPowerMode ||
        (!battery->pluggedIn && !battery->charging && battery->percent < kLowBatteryPercent);
}

MetricKinds SamplingPolicy::menuBarNeeds(const AppSettings& settings, bool culpritWatch)
{
    // The mask keeps only sensors and GPU from the two menu bar choices. With the busiest source
    // and the CPU temperature as text, CPU, memory and network drop out and GPU and sensors
    // remain.
    MetricKinds needs = (speedSourceKinds(settings.menuBar.speedSource.get()) |
                         textMetricKinds(settings.menuBar.textMetric.get())) &
        MetricKinds{MetricKinds::sensors, MetricKinds::gpu};
    // Either setting needs the sensors by itself, whatever the menu bar shows.
    if (settings.notifications.highTemperature.get() || settings.mascot.stateReactions.get())
        needs |= MetricKinds::sensors;
    if (culpritWatch)
        needs |= MetricKinds::processes;
    return needs;
}

} // namespace qelvane
