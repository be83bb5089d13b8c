#include "Mascot/Engine/LoadMapping.h"

#include "Metrics/Models/MetricsSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qelvane {
namespace {

MetricsSnapshot withMemory(double usedFraction, MemoryPressure pressure)
{
    MetricsSnapshot snapshot;
    MemoryMetrics memory;
    memory.total = 1000;
    memory.used = static_cast<std::uint64_t>(usedFraction * 1000);
    memory.pressure = pressure;
    snapshot.memory = memory;
    return snapshot;
}

MetricsSnapshot withCpuAndGpu(double cpu, std::optional<double> gpu)
{
    MetricsSnapshot snapshot;
    snapshot.cpu.total = cpu;
    if (gpu) {
        snapshot.gpu = GPUMetrics{};
        snapshot.gpu->utilization = *gpu;
    }
    return snapshot;
}

TEST(LoadMappingTest, CpuAndGpuAreClamped)
{
    const struct {
        double value;
        double load;
    } cases[] = {{-0.2, 0}, {0, 0}, {0.37, 0.37}, {1, 1}, {1.4, 1}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(LoadMapping::load(withCpuAndGpu(c.value, c.value), LoadSource::cpu), c.load) << c.value;
        EXPECT_DOUBLE_EQ(LoadMapping::load(withCpuAndGpu(0, c.value), LoadSource::gpu), c.load) << c.value;
    }
    EXPECT_EQ(LoadMapping::load(withCpuAndGpu(0.5, std::nullopt), LoadSource::gpu), 0);
}

TEST(LoadMappingTest, NonFiniteReadingsCountAsZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf}) {
        EXPECT_EQ(LoadMapping::load(withCpuAndGpu(bad, bad), LoadSource::cpu), 0) << bad;
        EXPECT_EQ(LoadMapping::load(withCpuAndGpu(bad, bad), LoadSource::gpu), 0) << bad;
        EXPECT_EQ(LoadMapping::load(withCpuAndGpu(bad, bad), LoadSource::busiest), 0) << bad;
        MetricsSnapshot network;
        network.network.downBps = bad;
        network.network.upBps = 50'000;
        EXPECT_NEAR(LoadMapping::load(network, LoadSource::network), (std::log10(50'000.0) - 3) / 5, 1e-12);
    }
}

TEST(LoadMappingTest, MemorySourceAndBusiestTermDiffer)
{
    const auto normal = withMemory(0.7, MemoryPressure::normal);
    EXPECT_DOUBLE_EQ(LoadMapping::load(normal, LoadSource::memory), 0.35);
    EXPECT_DOUBLE_EQ(LoadMapping::load(normal, LoadSource::busiest), 0);

    auto warning = withMemory(0.7, MemoryPressure::warning);
    EXPECT_DOUBLE_EQ(LoadMapping::load(warning, LoadSource::memory), 0.775);
    warning.cpu.total = 0.5;
    EXPECT_DOUBLE_EQ(LoadMapping::load(warning, LoadSource::busiest), 0.775);
    EXPECT_EQ(LoadMapping::winningSource(warning, LoadSource::busiest), LoadSource::memory);

    for (double used : {0.0, 0.3, 1.0}) {
        const auto critical = withMemory(used, MemoryPressure::critical);
        EXPECT_EQ(LoadMapping::load(critical, LoadSource::memory), 1.0);
        EXPECT_EQ(LoadMapping::load(critical, LoadSource::busiest), 1.0);
    }

    auto empty = withMemory(0, MemoryPressure::warning);
    empty.memory->total = 0;
    EXPECT_DOUBLE_EQ(LoadMapping::load(empty, LoadSource::memory), 0.6);
    empty.memory->pressure = MemoryPressure::normal;
    EXPECT_EQ(LoadMapping::load(empty, LoadSource::memory), 0);
    EXPECT_EQ(LoadMapping::load(MetricsSnapshot{}, LoadSource::memory), 0);
}

TEST(LoadMappingTest, NetworkIsLogarithmic)
{
    const struct {
        double down;
        double up;
        double load;
    } cases[] = {
        {0, 0, 0},           {1'000, 0, 0}, {5'000, 5'000, 0.2}, {1'000'000, 0, 0.6},
        {100'000'000, 0, 1}, {1e9, 0, 1},   {-500, 0, 0},
    };
    for (const auto& c : cases) {
        MetricsSnapshot snapshot;
        snapshot.network.downBps = c.down;
        snapshot.network.upBps = c.up;
        EXPECT_NEAR(LoadMapping::load(snapshot, LoadSource::network), c.load, 1e-12) << c.down;
    }
}

TEST(LoadMappingTest, BusiestTiesGoToTheEarliestTerm)
{
    EXPECT_EQ(LoadMapping::winningSource(withCpuAndGpu(0.4, 0.4), LoadSource::busiest), LoadSource::cpu);
    EXPECT_EQ(LoadMapping::winningSource(withCpuAndGpu(0.4, 0.41), LoadSource::busiest), LoadSource::gpu);
    EXPECT_EQ(LoadMapping::winningSource(MetricsSnapshot{}, LoadSource::busiest), LoadSource::cpu);
    EXPECT_EQ(LoadMapping::winningSource(withCpuAndGpu(0.1, std::nullopt), LoadSource::busiest), LoadSource::cpu);

    MetricsSnapshot network = withCpuAndGpu(0.2, 0.2);
    network.network.downBps = 1'000'000; // 0.6
    EXPECT_EQ(LoadMapping::winningSource(network, LoadSource::busiest), LoadSource::network);
    EXPECT_DOUBLE_EQ(LoadMapping::load(network, LoadSource::busiest), 0.6);

    for (LoadSource source : {LoadSource::cpu, LoadSource::gpu, LoadSource::memory, LoadSource::network})
        EXPECT_EQ(LoadMapping::winningSource(network, source), source);
}

} // namespace
} // namespace qelvane
