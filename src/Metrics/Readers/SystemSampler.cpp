/*
 * Runs the readers of the requested kinds and writes their results into one lasting snapshot, so
 * parts not asked for keep their previous values. Readers are created by their accessors on first
 * use, and every step goes through the timings. Rates need an earlier reading to compare with,
 * which is why priming is separate from sampling and throws its figures away. Processes are
 * sampled by a call of their own, outside sampleSynchronous(), but their counts land in the
 * snapshot's CPU part.
 */
#include "Metrics/Readers/SystemSampler.h"

#include "Metrics/Readers/CoreKinds.h"
#include "Metrics/Readers/Network/Nl80211LinkDetails.h"

namespace qelvane {

namespace {
// Ages beyond which an earlier reading is too old to measure from and a fresh one is taken first.
constexpr uint64_t kDiskIOStaleNs = 8'000'000'000;
constexpr uint64_t kProcessesStaleNs = 12'000'000'000;
constexpr int kTopProcesses = 15;
// The kinds of the menu bar's passes, which never touch the Wi-Fi interface.
constexpr MetricKinds kMenuBarKinds{MetricKinds::cpu, MetricKinds::memory, MetricKinds::network, MetricKinds::battery};

// `asked` is set before the maker runs, so a null result, or even an exception, does not lead to a
// second call. An empty maker leaves the reader null, which callers must check.
template<typename T, typename Make>
T* made(bool& asked, std::unique_ptr<T>& reader, const Make& make)
{
    if (!asked) {
        asked = true;
        if (make)
            reader = make();
    }
    return reader.get();
}

// No reading at all counts as stale. A time that is not later than the last one counts as fresh,
// which also keeps the unsigned subtraction from wrapping. The limit itself is still fresh: 8 s
// passes an 8 s limit, anything longer does not.
bool isStale(std::optional<uint64_t> lastNs, uint64_t nowNs, uint64_t limitNs)
{
    return !lastNs || (nowNs > *lastNs && nowNs - *lastNs > limitNs);
}
} // namespace

SystemSampler::SystemSampler(SystemReaderEnvironment environment, StepTimings& timings)
    : m_environment(std::move(environment)), m_timings(timings)
{}

SystemSampler::~SystemSampler() = default;

CPUReader& SystemSampler::cpu()
{
    if (!m_cpu)
        m_cpu.emplace(m_environment.trees);
    return *m_cpu;
}

MemoryReader& SystemSampler::memory()
{
    if (!m_memory)
        m_memory.emplace(m_environment.trees);
    return *m_memory;
}

DiskIOReader& SystemSampler::diskIO()
{
    if (!m_diskIO)
        m_diskIO.emplace(m_environment.trees, *m_environment.clock);
    return *m_diskIO;
}

VolumeReader& SystemSampler::volumes()
{
    if (!m_volumes)
        m_volumes.emplace(m_environment.trees, *m_environment.space, m_environment.devRoot);
    return *m_volumes;
}

NetworkReader& SystemSampler::network()
{
    if (!m_network)
        m_network.emplace(m_environment.trees, *m_environment.clock, *m_environment.addresses);
    return *m_network;
}

WiFiReader& SystemSampler::wifi()
{
    if (!m_wifi) {
        const WiFiLinkDetails* link = m_environment.wifiLink;
        // The reader is handed only a reference, so the fallback made here is held in a member
        // rather than a local.
        if (!link) {
            m_ownWifiLink = std::make_unique<Nl80211LinkDetails>();
            link = m_ownWifiLink.get();
        }
        m_wifi.emplace(m_environment.trees, *m_environment.clock, *link);
    }
    return *m_wifi;
}

SystemInfoSource* SystemSampler::system()
{
    return made<SystemInfoSource>(m_system.asked, m_system.reader, m_environment.factories.system);
}

ProcessSource* SystemSampler::processes()
{
    return made<ProcessSource>(m_processes.asked, m_processes.reader, m_environment.factories.processes);
}

PrivilegedProcessSource* SystemSampler::privilegedSource()
{
    return made<PrivilegedProcessSource>(m_privileged.asked, m_privileged.reader,
                                         m_environment.factories.privilegedProcesses);
}

BatterySource* SystemSampler::battery()
{
    return made<BatterySource>(m_battery.asked, m_battery.reader, m_environment.factories.battery);
}

ThermalSource* SystemSampler::thermal()
{
    // Does not use made(), because this maker takes the chip name. Asking for sensors can
    // therefore create the system reader as well.
    if (!m_thermal.asked) {
        m_thermal.asked = true;
        if (m_environment.factories.thermal) {
            SystemInfoSource* info = system();
            m_thermal.reader = m_environment.factories.thermal(info ? info->chip() : std::nullopt);
        }
    }
    return m_thermal.reader.get();
}

GPUSource* SystemSampler::gpu() { return made<GPUSource>(m_gpu.asked, m_gpu.reader, m_environment.factories.gpu); }

ThermalStateSource* SystemSampler::thermalState()
{
    return made<ThermalStateSource>(m_thermalState.asked, m_thermalState.reader, m_environment.factories.thermalState);
}

void SystemSampler::recordSelfUsage()
{
    if (SystemInfoSource* info = system())
        info->recordSelfUsage();
}

bool SystemSampler::primeRates(MetricKinds kinds)
{
    bool primed = false;
    if (kinds.contains(MetricKinds::cpu) && !cpu().isPrimed()) {
        // The reading goes to the scratch record, so the snapshot keeps its last real figures
        // while the reader gains its starting point.
        m_timings.time("cpuPrime", [&] { cpu().sample(m_cpuScratch); });
        primed = true;
    }
    if (kinds.contains(MetricKinds::network) && !network().lastTimeNs()) {
        m_timings.time("networkPrime", [&] { network().sample(m_networkScratch); });
        primed = true;
    }
    // Disk I/O alone is checked by age here: a last reading 9 s old is replaced, one 5 s old is
    // used as it is.
    if (kinds.contains(MetricKinds::diskIO) &&
        isStale(diskIO().lastTimeNs(), m_environment.clock->nowNs(), kDiskIOStaleNs)) {
        m_timings.time("diskIOPrime", [&] { diskIO().sample(); });
        primed = true;
    }
    return primed;
}

bool SystemSampler::processesNeedPrime()
{
    ProcessSource* source = processes();
    return source && isStale(source->lastTimeNs(), m_environment.clock->nowNs(), kProcessesStaleNs);
}

void SystemSampler::primeProcesses()
{
    if (ProcessSource* source = processes())
        m_timings.time("processesPrime", [&] { source->prime(); });
}

void SystemSampler::sampleProcesses(bool all, const std::vector<ProcessRow>& privileged)
{
    ProcessSource* source = processes();
    if (!source)
        return;
    m_timings.time(all ? "processesAll" : "processes", [&] {
        ProcessSource::Sample& fresh = m_processScratch;
        source->sampleInto(kTopProcesses, all, privileged, fresh);
        // Swapping hands the old record's buffers to the scratch for the next pass. The scratch
        // then holds outdated rows until sampleInto() fills it again.
        std::swap(m_snapshot.processes, fresh.metrics);
        m_snapshot.cpu.processCount = fresh.processCount;
        m_snapshot.cpu.threadCount = fresh.threadCount;
    });
}

std::vector<int32_t> SystemSampler::unreadablePIDs()
{
    ProcessSource* source = processes();
    return source ? source->unreadablePIDs() : std::vector<int32_t>{};
}

void SystemSampler::sampleNetwork(MetricKinds kinds)
{
    NetworkMetrics& fresh = m_networkScratch;
    network().sample(fresh);
    // After the last swap the scratch holds an older record, so its Wi-Fi part must be cleared
    // before deciding on a new one.
    fresh.wifi.reset();
    if (fresh.interfaceKind == InterfaceKind::wifi && fresh.interface) {
        // Any kind beyond the menu bar's four allows a Wi-Fi reading. With cpu and network nothing
        // is left after the subtraction, so the previous details are carried over; with network
        // and volumes, volumes is left and the interface is read.
        if (!kinds.subtracting(kMenuBarKinds).isEmpty())
            fresh.wifi = wifi().sample(*fresh.interface);
        else if (m_snapshot.network.interface == fresh.interface)
            fresh.wifi = m_snapshot.network.wifi;
    }
    // Must follow the carry-over above, which still needs the previous record in m_snapshot.
    std::swap(m_snapshot.network, fresh);
}

void SystemSampler::sampleDiskIO()
{
    // Copied field by field because the volume list lives in the same part of the snapshot and
    // must survive.
    const DiskIOReader::Reading reading = diskIO().sample();
    m_snapshot.disks.readBps = reading.readBps;
    m_snapshot.disks.writeBps = reading.writeBps;
    m_snapshot.disks.totalReadBytes = reading.totalRead;
    m_snapshot.disks.totalWrittenBytes = reading.totalWritten;
}

void SystemSampler::sampleSynchronous(MetricKinds kinds)
{
    m_timings.time("sample", [&] {
        if (kinds.contains(MetricKinds::cpu))
            m_timings.time("cpu", [&] { cpu().sample(m_snapshot.cpu); });
        if (kinds.contains(MetricKinds::memory))
            m_timings.time("memory", [&] { m_snapshot.memory = memory().sample(); });
        if (kinds.contains(MetricKinds::volumes))
            m_timings.time("volumes", [&] {
                // Volumes come before disk I/O so that the rematch already counts for a disk
                // reading in this same pass. The member is tested directly, since diskIO() would
                // create a reader nobody has asked for yet.
                m_snapshot.disks.volumes = volumes().sample();
                // Mounted or ejected disks show up in the next disk I/O reading.
                if (m_diskIO)
                    m_diskIO->rematch();
            });
        if (kinds.contains(MetricKinds::diskIO))
            m_timings.time("diskIO", [&] { sampleDiskIO(); });
        if (kinds.contains(MetricKinds::network))
            m_timings.time("network", [&] { sampleNetwork(kinds); });
        if (kinds.contains(MetricKinds::battery))
            m_timings.time("battery", [&] {
                BatterySource* source = battery();
                // Without a source the part is cleared, not left at an earlier value; the GPU part
                // is treated the same way.
                m_snapshot.battery = source ? source->sample() : std::nullopt;
            });
        if (kinds.contains(MetricKinds::sensors))
            m_timings.time("sensors", [&] {
                ThermalSource* source = thermal();
                m_snapshot.thermal = source ? source->sample() : ThermalMetrics::empty();
            });
        if (kinds.contains(MetricKinds::gpu))
            m_timings.time("gpu", [&] {
                GPUSource* source = gpu();
                m_snapshot.gpu = source ? source->sample() : std::nullopt;
            });
        if (kinds.contains(MetricKinds::system))
            m_timings.time("system", [&] {
                SystemInfoSource* source = system();
                m_snapshot.system = source ? source->sample() : SystemInfo::empty();
            });
        // Runs on every pass, whatever the kinds, and must come after the sensors step, which
        // replaces the whole thermal part including these two fields.
        m_timings.time("thermalState", [&] {
            ThermalStateSource* source = thermalState();
            m_snapshot.thermal.state = source ? source->current() : ThermalState::nominal;
            // Tells a reported nominal state from the nominal that merely stands in for a missing
            // source.
            m_snapshot.thermal.stateKnown = source && source->reportsState();
        });
        m_snapshot.timestamp = Date::now();
    });
}

// Creates the thermal and CPU readers if no pass has done so yet. The thermal entries are assigned
// first, so the two keys added here replace any of the same name.
std::map<std::string, std::string> SystemSampler::diagnostics()
{
    std::map<std::string, std::string> entries;
    if (ThermalSource* source = thermal())
        entries = source->diagnostics();
    entries["coreKinds"] = CoreKinds::letters(cpu().coreKinds());
    entries["timebase"] = "1/1";
    return entries;
}

} // namespace qelvane
