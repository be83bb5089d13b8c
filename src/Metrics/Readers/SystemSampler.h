#pragma once

#include "Metrics/Models/MetricKinds.h"
#include "Metrics/Models/MetricsSnapshot.h"
#include "Metrics/Readers/CPUReader.h"
#include "Metrics/Readers/Storage/DiskIOReader.h"
#include "Metrics/Readers/MemoryReader.h"
#include "Metrics/Readers/Network/NetworkReader.h"
#include "Metrics/Readers/StepTimings.h"
#include "Metrics/Readers/SystemReaderEnvironment.h"
#include "Metrics/Readers/Storage/VolumeReader.h"
#include "Metrics/Readers/Network/WiFiReader.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The readers of the system provider and the running record they fill, kind by kind. Each reader is
// made when its kind is first asked for. Confined to the provider's worker: no locks, one call at a
// time. The provider decides when to prime and when to pause; this class does the reading.
class SystemSampler {
public:
    SystemSampler(SystemReaderEnvironment environment, StepTimings& timings);
    ~SystemSampler();

    // Every pass starts here, whatever it asks for.
    void recordSelfUsage();
    // Takes a discarded first reading of each rate reader among `kinds` that needs one: CPU and
    // network when never read, disk I/O also after more than 8 s without a reading. True when any did.
    bool primeRates(MetricKinds kinds);

    // Process sampling, which the provider spreads across its priming pause.
    bool processesNeedPrime();
    void primeProcesses();
    void sampleProcesses(bool all, const std::vector<ProcessRow>& privileged);
    // The processes this user may not read (empty without a process reader).
    std::vector<int32_t> unreadablePIDs();
    PrivilegedProcessSource* privilegedSource();

    // One pass over the readers of `kinds`, in the record's order, then the thermal state and the time.
    void sampleSynchronous(MetricKinds kinds);

    const MetricsSnapshot& snapshot() const { return m_snapshot; }

    // The thermal reader's entries, "coreKinds" (P, E or ? per CPU) and "timebase" (always "1/1":
    // every clock here already counts nanoseconds).
    std::map<std::string, std::string> diagnostics();

private:
    CPUReader& cpu();
    MemoryReader& memory();
    DiskIOReader& diskIO();
    VolumeReader& volumes();
    NetworkReader& network();
    WiFiReader& wifi();
    SystemInfoSource* system();
    ProcessSource* processes();
    BatterySource* battery();
    ThermalSource* thermal();
    GPUSource* gpu();
    ThermalStateSource* thermalState();

    void sampleNetwork(MetricKinds kinds);
    void sampleDiskIO();

    SystemReaderEnvironment m_environment;
    StepTimings& m_timings;
    MetricsSnapshot m_snapshot = MetricsSnapshot::empty();
    // Where discarded priming readings, the network part before its Wi-Fi decision and the process
    // part before it replaces the record's go; kept so their buffers are reused.
    CPUMetrics m_cpuScratch;
    NetworkMetrics m_networkScratch;
    ProcessSource::Sample m_processScratch;

    std::optional<CPUReader> m_cpu;
    std::optional<MemoryReader> m_memory;
    std::optional<DiskIOReader> m_diskIO;
    std::optional<VolumeReader> m_volumes;
    std::optional<NetworkReader> m_network;
    std::optional<WiFiReader> m_wifi;
    std::unique_ptr<WiFiLinkDetails> m_ownWifiLink;

    // Readers of other files, made once by their makers; a maker that gave nothing is not asked again.
    template<typename T>
    struct Made {
        bool asked = false;
        std::unique_ptr<T> reader;
    };
    Made<SystemInfoSource> m_system;
    Made<ProcessSource> m_processes;
    Made<PrivilegedProcessSource> m_privileged;
    Made<BatterySource> m_battery;
    Made<ThermalSource> m_thermal;
    Made<GPUSource> m_gpu;
    Made<ThermalStateSource> m_thermalState;
};

} // namespace qelvane
