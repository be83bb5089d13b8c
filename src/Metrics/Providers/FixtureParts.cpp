#include "Metrics/Providers/FixtureParts.h"

#include <algorithm>
#include <array>

namespace qelvane::FixtureParts {

namespace {

constexpr double kGiB = 1073741824.0;

// n GiB as the whole part of n x 2^30 computed in double precision.
uint64_t gib(double n) { return static_cast<uint64_t>(n * kGiB); }

struct TableRow {
    const char* name;
    double cpuPercent;
    double memoryGiB;
    const char* appPath; // the executable of a user's app; null for the system's own processes
};

constexpr std::array<TableRow, 10> kProcessTable{{
    {"code", 18.2, 3.1, "/usr/share/code/code"},
    {"Xorg", 6.1, 0.9, nullptr},
    {"firefox", 4.0, 1.8, "/usr/lib/firefox/firefox"},
    {"Google Chrome Helper (Renderer)", 2.2, 0.7, nullptr},
    {"kswapd0", 1.9, 0.02, nullptr},
    {"spotify", 1.4, 0.6, "/usr/share/spotify/spotify"},
    {"slack", 1.1, 0.8, "/usr/lib/slack/slack"},
    {"nautilus", 0.6, 0.3, "/usr/bin/nautilus"},
    {"tracker-miner-fs-3", 0.5, 0.2, nullptr},
    {"Qelvane", 0.2, 0.04, nullptr},
}};

// Logical CPUs 0 to 7 are the threads of the four performance cores, 8 to 15 the efficiency cores.
constexpr std::array<double, 16> kCoreFactors{1.3,  0.9,  1.1,  0.7,  1.2, 0.85, 1.0, 0.75,
                                              1.25, 1.15, 0.95, 1.05, 0.8, 1.1,  0.9, 1.0};
constexpr std::size_t kPerformanceThreads = 8;

constexpr int64_t kTopCount = 15;

// The kernel's own threads belong to root and cannot be quit.
bool isFixtureKernelThread(const std::string& name) { return name == "kswapd0"; }

std::vector<ProcessRow> firstSorted(std::vector<ProcessRow> rows, bool byMemory)
{
    std::stable_sort(rows.begin(), rows.end(), [byMemory](const ProcessRow& a, const ProcessRow& b) {
        return byMemory ? a.memoryBytes > b.memoryBytes : a.cpuPercent > b.cpuPercent;
    });
    if (rows.size() > static_cast<std::size_t>(kTopCount))
        rows.resize(static_cast<std::size_t>(kTopCount));
    return rows;
}

MemoryMetrics baseMemory()
{
    return {gib(32), gib(13.7), gib(9.1), gib(3.2), gib(1.4), gib(6.2), gib(12.1), 0, gib(1), MemoryPressure::normal,
            54};
}

NetworkMetrics baseNetwork()
{
    return {2410000,
            184000,
            359800000000ull,
            41200000000ull,
            "wlp0s20f3",
            InterfaceKind::wifi,
            "192.168.1.42",
            "192.168.1.1",
            true,
            WiFiInfo{-52, -94, 866, 149},
            std::nullopt};
}

BatteryMetrics baseBattery()
{
    return {86, false, false, false, 160, 92.4, 212, "Normal", 31.2, -6.2, 6.2, std::nullopt, std::nullopt, false};
}

ThermalMetrics baseThermal()
{
    return {ThermalState::nominal,
            58,
            63,
            49,
            52,
            {},
            {{0, 1180, 1200.0, 5779.0}, {1, 1250.8, 1200.0, 6241.0}},
            2,
            8.4,
            "fixture"};
}

SystemInfo baseSystem(Date now)
{
    return {274440,
            "XPS 13 Plus 9320",
            "Dell XPS 13 Plus 9320",
            "12th Gen Intel(R) Core(TM) i7-1260P",
            "Ubuntu 24.04 (6.8.0-51-generic)",
            now.addingSeconds(-274440),
            0.2,
            41000000};
}

} // namespace

CPUMetrics cpu(double total, double userShare)
{
    CPUMetrics result;
    result.total = total;
    result.user = total * userShare;
    result.system = total * (1 - userShare);
    for (std::size_t i = 0; i < kCoreFactors.size(); ++i) {
        const double load = std::min(total * kCoreFactors[i], 0.99);
        const double user = userShare * load;
        const double system = (1 - userShare) * load;
        result.perCore.push_back({static_cast<int64_t>(i),
                                  i < kPerformanceThreads ? CoreKind::performance : CoreKind::efficiency, user, system,
                                  std::min(user + system, 1.0)});
    }
    result.loadAvg = {total * 6 + 2.14, total * 4 + 1.98, total * 2 + 1.75};
    result.processCount = 412;
    result.threadCount = 2140;
    return result;
}

ProcessMetrics processes(double scale, const std::optional<Culprit>& culprit)
{
    std::vector<ProcessRow> rows;
    if (culprit) {
        const bool kernel = isFixtureKernelThread(culprit->name);
        rows.push_back({9001, culprit->name, culprit->cpuPercent, 2576980377ull, kernel ? "root" : "orwen", !kernel,
                        std::nullopt, std::nullopt, 64, false, std::nullopt, std::nullopt, ProcessLock::none});
    }
    for (std::size_t i = 0; i < kProcessTable.size(); ++i) {
        const TableRow& entry = kProcessTable[i];
        const bool even = i % 2 == 0;
        ProcessRow row;
        row.pid = static_cast<int32_t>(400 + 37 * i);
        row.name = entry.name;
        row.cpuPercent = scale * entry.cpuPercent;
        row.memoryBytes = gib(entry.memoryGiB);
        row.threads = static_cast<int64_t>(8 + 3 * i);
        if (entry.appPath) {
            row.user = "orwen";
            row.canQuit = true;
            row.executablePath = entry.appPath;
        } else {
            const bool mine = even && !isFixtureKernelThread(row.name);
            row.user = mine ? "orwen" : "root";
            row.canQuit = mine;
        }
        rows.push_back(std::move(row));
    }
    return {firstSorted(rows, false), firstSorted(rows, true), 412, std::nullopt};
}

std::vector<TemperatureSensor> sensors(double cpuC, double gpuC, double socC)
{
    std::vector<TemperatureSensor> result;
    // One sensor per physical core: four performance cores, eight efficiency cores.
    for (int n = 1; n <= 4; ++n) {
        const double offset = static_cast<double>((7 * (n - 1)) % 5) - 2;
        result.push_back({"CPU performance core " + std::to_string(n), SensorGroup::cpu, cpuC + offset});
    }
    for (int n = 1; n <= 8; ++n)
        result.push_back({"CPU efficiency core " + std::to_string(n), SensorGroup::cpu, cpuC - 6});
    result.push_back({"GPU cluster 1", SensorGroup::gpu, gpuC});
    result.push_back({"GPU cluster 2", SensorGroup::gpu, gpuC + 1.5});
    result.push_back({"SoC", SensorGroup::soc, socC});
    result.push_back({"Memory", SensorGroup::soc, socC - 4});
    result.push_back({"Battery", SensorGroup::battery, 31.2});
    result.push_back({"SSD", SensorGroup::storage, 38.5});
    return result;
}

MetricsSnapshot base()
{
    const Date now = MetricsFixtures::referenceDate();
    MetricsSnapshot s;
    s.timestamp = now;
    s.cpu = cpu(0.32, 0.66);
    s.memory = baseMemory();
    s.disks = {{{"System", "/", 994662584320, 582312000000, true, false, true, false},
                {"Backup", "/media/orwen/Backup", 2000189177856, 1210000000000, false, true, false, false}},
               12000000,
               3100000,
               1830000000000ull,
               912000000000ull};
    s.network = baseNetwork();
    s.battery = baseBattery();
    s.thermal = baseThermal();
    s.gpu = GPUMetrics{"Intel Graphics", std::nullopt, 0.12, 0.10, 0.04, std::nullopt};
    s.processes = processes(1.0, std::nullopt);
    s.system = baseSystem(now);
    return s;
}

} // namespace qelvane::FixtureParts
