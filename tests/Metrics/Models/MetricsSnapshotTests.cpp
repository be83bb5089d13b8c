#include "Metrics/Models/MetricsSnapshot.h"
#include "Metrics/SampleSnapshots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unistd.h>

namespace qelvane {
namespace {

using test::fullSnapshot;

TEST(MetricsSnapshotMerge, EmptyKindsTakeOnlyTimeAndThermalState)
{
    MetricsSnapshot mine = MetricsSnapshot::empty();
    const MetricsSnapshot other = fullSnapshot();
    mine.merge(other, {});
    MetricsSnapshot expected = MetricsSnapshot::empty();
    expected.timestamp = other.timestamp;
    expected.thermal.state = other.thermal.state;
    EXPECT_EQ(mine, expected);
}

TEST(MetricsSnapshotMerge, EachKindTakesItsFields)
{
    const MetricsSnapshot full = fullSnapshot();
    struct Case {
        MetricKinds kinds;
        bool (*taken)(const MetricsSnapshot&, const MetricsSnapshot&);
    };
    const Case cases[] = {
        {MetricKinds::cpu, [](auto& m, auto& f) { return m.cpu == f.cpu; }},
        {MetricKinds::memory, [](auto& m, auto& f) { return m.memory == f.memory; }},
        {MetricKinds::network, [](auto& m, auto& f) { return m.network == f.network; }},
        {MetricKinds::battery, [](auto& m, auto& f) { return m.battery == f.battery; }},
        {MetricKinds::sensors, [](auto& m, auto& f) { return m.thermal == f.thermal; }},
        {MetricKinds::gpu, [](auto& m, auto& f) { return m.gpu == f.gpu; }},
        {MetricKinds::system, [](auto& m, auto& f) { return m.system == f.system; }},
    };
    for (const Case& c : cases) {
        MetricsSnapshot mine;
        mine.merge(full, c.kinds);
        EXPECT_TRUE(c.taken(mine, full)) << c.kinds.names();
        // And the other direction: merging an empty record clears optional parts.
        mine.merge(MetricsSnapshot::empty(), c.kinds);
        EXPECT_TRUE(c.taken(mine, MetricsSnapshot::empty())) << c.kinds.names();
    }
}

TEST(MetricsSnapshotMerge, DiskRatesAndVolumesAreSeparateKinds)
{
    const MetricsSnapshot full = fullSnapshot();
    MetricsSnapshot mine;
    mine.merge(full, MetricKinds::diskIO);
    EXPECT_TRUE(mine.disks.volumes.empty());
    EXPECT_EQ(mine.disks.readBps, full.disks.readBps);
    EXPECT_EQ(mine.disks.totalWrittenBytes, full.disks.totalWrittenBytes);

    MetricsSnapshot volumesOnly;
    volumesOnly.merge(full, MetricKinds::volumes);
    EXPECT_EQ(volumesOnly.disks.volumes, full.disks.volumes);
    EXPECT_FALSE(volumesOnly.disks.readBps);
}

TEST(MetricsSnapshotMerge, FullProcessListNeedsBothKinds)
{
    const MetricsSnapshot full = fullSnapshot();
    MetricsSnapshot mine;
    mine.merge(full, MetricKinds::processes);
    EXPECT_FALSE(mine.processes.all);
    EXPECT_EQ(mine.processes.topCPU, full.processes.topCPU);

    mine.merge(full, {MetricKinds::processes, MetricKinds::allProcesses});
    EXPECT_EQ(mine.processes, full.processes);

    MetricsSnapshot untouched;
    untouched.merge(full, MetricKinds::allProcesses);
    EXPECT_EQ(untouched.processes, ProcessMetrics::empty());
    untouched.merge(full, MetricKinds::rootProcesses);
    EXPECT_EQ(untouched.processes, ProcessMetrics::empty());
}

TEST(MetricsSnapshotMerge, SensorsReplaceTheWholeThermalPart)
{
    MetricsSnapshot mine = fullSnapshot();
    MetricsSnapshot incoming = MetricsSnapshot::empty();
    incoming.thermal.cpuC = 40;
    mine.merge(incoming, MetricKinds::sensors);
    EXPECT_TRUE(mine.thermal.fans.empty());
    EXPECT_TRUE(mine.thermal.sensors.empty());
    EXPECT_EQ(mine.thermal.cpuC, 40.0);
}

TEST(MetricsSnapshot, EmptyValues)
{
    const MetricsSnapshot empty = MetricsSnapshot::empty();
    EXPECT_TRUE(empty.network.online);
    EXPECT_FALSE(empty.battery);
    EXPECT_FALSE(empty.memory);
    EXPECT_FALSE(empty.gpu);
    EXPECT_EQ(empty.timestamp, Date::distantPast());
    EXPECT_EQ(CPUMetrics::empty().loadAvg, (std::vector<double>{0, 0, 0}));
}

TEST(MetricsSnapshot, HottestLeavesTheGraphicsProcessorOut)
{
    struct Case {
        std::optional<double> cpuC, cpuMaxC, gpuC, socC, expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 95.0, std::nullopt, std::nullopt},
        {50.0, std::nullopt, std::nullopt, 60.0, 60.0},
        {64.2, 71.5, std::nullopt, std::nullopt, 71.5},
        {64.2, 71.5, 99.0, 40.0, 71.5},
    };
    for (const Case& c : cases) {
        ThermalMetrics thermal;
        thermal.cpuC = c.cpuC;
        thermal.cpuMaxC = c.cpuMaxC;
        thermal.gpuC = c.gpuC;
        thermal.socC = c.socC;
        EXPECT_EQ(thermal.hottestC(), c.expected);
    }
}

TEST(MetricsSnapshot, RootVolumeAndCoreLists)
{
    DiskMetrics disks;
    EXPECT_FALSE(disks.rootVolume());
    disks.volumes = {{"A", "/a", 1, 1, false, false, false, false}, {"B", "/b", 1, 1, false, false, false, false}};
    EXPECT_EQ(disks.rootVolume()->path, "/a");
    disks.volumes[1].isRoot = true;
    EXPECT_EQ(disks.rootVolume()->path, "/b");

    CPUMetrics cpu;
    cpu.perCore = {{0, CoreKind::efficiency, 0, 0, 0},
                   {1, CoreKind::performance, 0, 0, 0},
                   {2, CoreKind::unknown, 0, 0, 0},
                   {3, CoreKind::performance, 0, 0, 0}};
    auto performance = cpu.performanceCores();
    ASSERT_EQ(performance.size(), 2u);
    EXPECT_EQ(performance[0].index, 1);
    EXPECT_EQ(performance[1].index, 3);
    ASSERT_EQ(cpu.efficiencyCores().size(), 1u);
    EXPECT_EQ(cpu.efficiencyCores()[0].index, 0);
}

TEST(MetricsSnapshot, SelfIsExcludedByPidNotByName)
{
    ProcessMetrics processes;
    processes.topCPU = {{10, "qelvane", 50, 0, {}, false, {}, {}, {}, false, {}, {}, {}},
                        {11, "Qelvane", 40, 0, {}, false, {}, {}, {}, false, {}, {}, {}},
                        {12, "bash", 1, 0, {}, false, {}, {}, {}, false, {}, {}, {}}};
    EXPECT_EQ(processes.busiestExcludingSelf(10)->pid, 11); // another process named like us still counts
    EXPECT_EQ(processes.busiestExcludingSelf(11)->pid, 10);
    EXPECT_EQ(processes.topCPUExcludingSelf(11).size(), 2u);

    processes.topCPU = {{static_cast<int32_t>(::getpid()), "qelvane", 5, 0, {}, false, {}, {}, {}, false, {}, {}, {}}};
    EXPECT_FALSE(processes.busiestExcludingSelf());
    EXPECT_TRUE(processes.topCPUExcludingSelf().empty());
    EXPECT_FALSE(ProcessMetrics::empty().busiestExcludingSelf(1));
}

TEST(MetricsSnapshot, EnumerationOrders)
{
    EXPECT_LT(ThermalState::fair, ThermalState::serious);
    EXPECT_GT(MemoryPressure::critical, MemoryPressure::warning);
    EXPECT_LE(ThermalState::nominal, ThermalState::nominal);
}

TEST(MetricsSnapshot, NonFiniteValuesAreDroppedWhereTheyEnter)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    MetricsSnapshot s = fullSnapshot();
    EXPECT_FALSE(dropNonFiniteValues(s));
    s.cpu.total = nan;
    s.cpu.perCore[0].user = -inf;
    s.thermal.cpuC = inf;
    s.battery->watts = nan;
    s.gpu->utilization = inf;
    s.processes.topCPU[0].cpuPercent = nan;
    s.system.selfCpuPercent = nan;
    EXPECT_TRUE(dropNonFiniteValues(s));
    EXPECT_EQ(s.cpu.total, 0.0);
    EXPECT_EQ(s.cpu.perCore[0].user, 0.0);
    EXPECT_FALSE(s.thermal.cpuC);
    EXPECT_FALSE(s.battery->watts);
    EXPECT_EQ(s.gpu->utilization, 0.0);
    EXPECT_EQ(s.processes.topCPU[0].cpuPercent, 0.0);
    EXPECT_FALSE(s.system.selfCpuPercent);
    EXPECT_EQ(s, s); // nothing left that compares unequal to itself
}

} // namespace
} // namespace qelvane
