// Cost of the live readers on this machine, and how often a steady pass allocates. The menu-bar tier
// (cpu; and every five seconds cpu, memory, network, battery) should allocate nothing.

#include "Metrics/Readers/CPUReader.h"
#include "Metrics/Readers/MemoryReader.h"
#include "Metrics/Readers/NetworkReader.h"
#include "Metrics/Readers/StepTimings.h"
#include "Metrics/Readers/SystemSampler.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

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
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace qelvane {
namespace {

template <typename Pass>
void measure(benchmark::State& state, Pass&& pass)
{
    pass();  // warm up: buffers reach their steady size
    pass();
    const long before = g_allocations.load();
    for (auto _ : state)
        pass();
    state.counters["allocsPerPass"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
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

} // namespace
} // namespace qelvane

BENCHMARK_MAIN();
