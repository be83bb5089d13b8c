// Cost of the live readers on this machine, and how often a steady pass allocates. The menu-bar tier
// (cpu; and every five seconds cpu, memory, network, battery) and the process list should allocate
// nothing. The tray tick is measured beside a bare pread and scan of the same files, its floor.

#include "Metrics/Readers/CPUReader.h"
#include "Metrics/Readers/MemoryReader.h"
#include "Metrics/Readers/Network/NetworkReader.h"
#include "Metrics/Readers/StepTimings.h"
#include "Metrics/Readers/SystemSampler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
std::atomic<long> g_allocations{0};
} // namespace

// Every allocation of this program passes here, so a pass can be checked for allocating.
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

// GCC takes the replaced pair for a mismatch between new and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace qelvane {
namespace {

template<typename Pass>
void measure(benchmark::State& state, Pass&& pass)
{
    pass(); // warm up: buffers reach their steady size
    pass();
    const long before = g_allocations.load();
    for (auto _ : state)
        pass();
    state.counters["allocsPerPass"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                         static_cast<double>(state.iterations()));
}

void CPUReaderSample(benchmark::State& state)
{
    CPUReader reader(KernelTrees::live());
    CPUMetrics metrics;
    measure(state, [&] { reader.sample(metrics); });
}
BENCHMARK(CPUReaderSample);

void MemoryReaderSample(benchmark::State& state)
{
    MemoryReader reader(KernelTrees::live());
    measure(state, [&] { benchmark::DoNotOptimize(reader.sample()); });
}
BENCHMARK(MemoryReaderSample);

void NetworkReaderSample(benchmark::State& state)
{
    NetworkReader reader(KernelTrees::live(), UptimeClock::live(), InterfaceAddresses::live());
    NetworkMetrics metrics;
    measure(state, [&] { reader.sample(metrics); });
}
BENCHMARK(NetworkReaderSample);

void SamplerPass(benchmark::State& state, MetricKinds kinds)
{
    StepTimings timings;
    SystemSampler sampler(SystemReaderEnvironment::live(), timings);
    sampler.primeRates(kinds);
    measure(state, [&] { sampler.sampleSynchronous(kinds); });
}
BENCHMARK_CAPTURE(SamplerPass, menuBarTick, MetricKinds{MetricKinds::cpu});
BENCHMARK_CAPTURE(SamplerPass, menuBarEvery5s,
                  MetricKinds{MetricKinds::cpu, MetricKinds::memory, MetricKinds::network, MetricKinds::battery});
BENCHMARK_CAPTURE(SamplerPass, diskIO, MetricKinds{MetricKinds::diskIO});
BENCHMARK_CAPTURE(SamplerPass, volumes, MetricKinds{MetricKinds::volumes});

// The files of the tray tick: /proc/stat, /proc/loadavg and the temperature of each thermal zone
// with a passive or critical trip point.
std::vector<std::string> trayTickFiles()
{
    std::vector<std::string> files{"/proc/stat", "/proc/loadavg"};
    const SysFs sys;
    for (const std::string& zone : sys.entries("class/thermal")) {
        if (!zone.starts_with("thermal_zone"))
            continue;
        const std::string folder = "class/thermal/" + zone;
        for (const std::string& entry : sys.entries(folder)) {
            if (!entry.starts_with("trip_point_") || !entry.ends_with("_type"))
                continue;
            const auto type = sys.readLine(folder + "/" + entry);
            if (type == "passive" || type == "critical") {
                files.push_back(sys.path(folder + "/temp"));
                break;
            }
        }
    }
    return files;
}

// What the tray tick cannot beat: one pread of each of its files into a fixed buffer and one look at
// every byte.
void BarePreadScan(benchmark::State& state)
{
    std::vector<int> files;
    for (const std::string& path : trayTickFiles())
        files.push_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    state.counters["files"] = static_cast<double>(files.size());
    static std::array<char, 65536> buffer;
    measure(state, [&] {
        long lines = 0;
        for (int fd : files) {
            const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), 0);
            if (got > 0)
                lines += std::count(buffer.data(), buffer.data() + got, '\n');
        }
        benchmark::DoNotOptimize(lines);
    });
    for (int fd : files)
        ::close(fd);
}
BENCHMARK(BarePreadScan);

// The panel's process list through the sampler: the two top lists each second, or every process.
void ProcessListPass(benchmark::State& state, bool all)
{
    StepTimings timings;
    SystemSampler sampler(SystemReaderEnvironment::live(), timings);
    sampler.primeProcesses();
    measure(state, [&] { sampler.sampleProcesses(all, {}); });
}
BENCHMARK_CAPTURE(ProcessListPass, topLists, false);
BENCHMARK_CAPTURE(ProcessListPass, fullList, true);

} // namespace
} // namespace qelvane

BENCHMARK_MAIN();
