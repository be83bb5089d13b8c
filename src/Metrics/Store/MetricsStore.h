#pragma once

#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Core/Util/AppClock.h"
#include "Metrics/Models/HistoryKey.h"
#include "Metrics/Models/MetricsDemand.h"
#include "Metrics/Models/MetricsSnapshot.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Metrics/Providers/MetricsProviding.h"
#include "Metrics/Store/HistoryBox.h"
#include "Metrics/Store/SamplingIntervals.h"
#include "Metrics/Store/VolumeWatching.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qelvane {

class MonitoringSettings;

// The latest metrics of the machine, part by part, and the recent past of the thirteen chart series.
// Confined to the main loop's thread. Once started it samples about once a second: quick kinds in the
// foreground of each tick, slow ones (volumes, process lists, disk I/O gone cold) in background passes
// that never hold a tick up. Each part notifies its observers only when its value really changed.
class MetricsStore {
public:
    using Observer = std::function<void(const MetricsSnapshot&)>;

    struct Dependencies {
        MetricsProviding& provider;
        MainLoop& loop;
        const AppClock& clock; // the wall clock of the schedule and of sample ages
        const MonitoringSettings* monitoring = nullptr; // source of the update interval; 2 s without
        VolumeWatching* volumes = nullptr; // mounts and unmounts; none in headless modes
    };

    explicit MetricsStore(Dependencies dependencies);
    ~MetricsStore();
    MetricsStore(const MetricsStore&) = delete;
    MetricsStore& operator=(const MetricsStore&) = delete;

    // The observed parts; reading one registers interest in it alone.
    const CPUMetrics& cpu() const { return m_cpu.get(); }
    const std::optional<MemoryMetrics>& memory() const { return m_memory.get(); }
    const DiskMetrics& disks() const { return m_disks.get(); }
    const NetworkMetrics& network() const { return m_network.get(); }
    const std::optional<BatteryMetrics>& battery() const { return m_battery.get(); }
    const ThermalMetrics& thermal() const { return m_thermal.get(); }
    const std::optional<GPUMetrics>& gpu() const { return m_gpu.get(); }
    const ProcessMetrics& processes() const { return m_processes.get(); }
    const SystemInfo& system() const { return m_system.get(); }
    const std::optional<Date>& lastUpdated() const { return m_lastUpdated.get(); }
    // Untracked reads, for what a sample seldom changes (whether there is a GPU or a battery at all).
    const std::optional<GPUMetrics>& peekGPU() const { return m_gpu.peek(); }
    const std::optional<BatteryMetrics>& peekBattery() const { return m_battery.peek(); }
    const ThermalMetrics& peekThermal() const { return m_thermal.peek(); }

    // The parts assembled into one record, stamped with lastUpdated (the distant past before any sample).
    MetricsSnapshot snapshot() const;

    // Scheduling state.
    const MetricsDemand& demand() const { return m_demand.get(); }
    void setDemand(MetricsDemand demand);
    MetricKinds menuBarNeeds() const { return m_menuBarNeeds.get(); }
    void setMenuBarNeeds(MetricKinds needs);
    bool energySaving() const { return m_energySaving.get(); }
    void setEnergySaving(bool energySaving);
    bool wantsAllProcesses() const { return m_wantsAllProcesses.get(); }
    void setWantsAllProcesses(bool wanted);

    void start();
    void stop();
    bool isStarted() const { return m_running; }
    // Asks for a single kind at the next tick instead of at its due time.
    void sampleSoon(MetricKinds kind);
    // Fills every part and every chart series from a fixture without sampling.
    void load(MetricsFixture fixture);

    // Merges a provider's answer for `kinds` (see the .cpp for the steps); observers run when `notify`.
    void apply(MetricsSnapshot sample, MetricKinds kinds, bool notify);

    // Seconds from the last apply that covered the single kind `kind` to `now`; absent without one.
    std::optional<double> age(MetricKinds kind, Date now) const;
    // A copy of one chart series; the read registers interest in that series.
    MetricHistory history(HistoryKey key) const;
    // Replaces one chart series whole (snapshot scenes draw made-up histories); its observers are told.
    void setHistory(HistoryKey key, MetricHistory history) { box(key).setValue(std::move(history)); }
    // Observers are called in the order added, after each notifying apply; there is no removal.
    void addObserver(Observer observer);
    // QA hook called with the kinds of every apply.
    void setOnApply(std::function<void(MetricKinds)> onApply) { m_onApply = std::move(onApply); }

    // Rows of the latest sample matching the query (see ProcessSearch.h); registers interest in processes.
    std::vector<ProcessRow> searchProcesses(std::string_view query) const;

    // Seconds between samples of a single kind under the current state; absent when not sampled.
    std::optional<double> interval(MetricKinds kind) const;
    MetricKinds inFlight() const { return m_inFlight; }

private:
    // Loop (MetricsStoreLoop.cpp).
    MetricKinds dueKinds(Date now);
    void tick(uint64_t generation);
    void finishTick(uint64_t generation);
    void runBackground(MetricKinds kinds);
    void wake();
    void observeVolumes();
    void volumesChanged();
    void forgetRuns(MetricKinds kinds);

    // Apply steps (MetricsStore.cpp).
    void expireStale(MetricsSnapshot& record, Date now);
    void writeParts(const MetricsSnapshot& record);
    void appendHistories(const MetricsSnapshot& sample, Date time, MetricKinds kinds);
    HistoryBox& box(HistoryKey key) { return m_boxes[static_cast<std::size_t>(key)]; }
    const HistoryBox& box(HistoryKey key) const { return m_boxes[static_cast<std::size_t>(key)]; }

    MetricsProviding& m_provider;
    MainLoop& m_loop;
    const AppClock& m_clock;
    const MonitoringSettings* m_monitoring;
    VolumeWatching* m_volumeWatcher;

    Observable<CPUMetrics> m_cpu;
    Observable<std::optional<MemoryMetrics>> m_memory;
    Observable<DiskMetrics> m_disks;
    Observable<NetworkMetrics> m_network;
    Observable<std::optional<BatteryMetrics>> m_battery;
    Observable<ThermalMetrics> m_thermal;
    Observable<std::optional<GPUMetrics>> m_gpu;
    Observable<ProcessMetrics> m_processes;
    Observable<SystemInfo> m_system;
    Observable<std::optional<Date>> m_lastUpdated;
    Observable<MetricsDemand> m_demand{MetricsDemand::menuBar()};
    Observable<MetricKinds> m_menuBarNeeds;
    Observable<bool> m_energySaving{false};
    Observable<bool> m_wantsAllProcesses{false};

    // The loop is present while m_running; each start() opens a new generation so that a stopped loop's
    // late continuation can tell it is no longer the current one.
    bool m_running = false;
    uint64_t m_generation = 0;
    ScopedTimer m_sleeper;
    bool m_wakeRequested = false;
    bool m_watchingVolumes = false;
    std::vector<Observer> m_observers;
    std::unordered_map<MetricKinds, Date> m_lastRun;
    std::unordered_map<MetricKinds, Date> m_sampledAt;
    MetricKinds m_inFlight;
    std::array<HistoryBox, 13> m_boxes;
    std::function<void(MetricKinds)> m_onApply;

    Lifetime m_lifetime; // last: callbacks check it before touching the store
};

} // namespace qelvane
