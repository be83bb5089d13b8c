#include "Metrics/Models/HistoryKey.h"
#include "Metrics/Models/MetricKinds.h"
#include "Metrics/Models/MetricsDemand.h"
#include "Metrics/Models/MetricsSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvane {
namespace {

TEST(MetricKinds, NamesFollowTableOrderThenQualifiers)
{
    struct Case {
        MetricKinds kinds;
        const char* names;
    };
    const Case cases[] = {
        {MetricKinds{}, ""},
        {{MetricKinds::rootProcesses, MetricKinds::processes, MetricKinds::allProcesses, MetricKinds::cpu},
         "cpu,processes,allProcesses,rootProcesses"},
        {MetricKinds::all, "cpu,memory,diskIO,volumes,network,battery,sensors,gpu,processes,system"},
        {MetricKinds(4096 | 2), "memory"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kinds.names(), c.names) << c.kinds.rawValue();
}

TEST(MetricKinds, AllHoldsTheTenSinglesOnly)
{
    EXPECT_EQ(MetricKinds::all.rawValue(), 1023);
    EXPECT_FALSE(MetricKinds::all.contains(MetricKinds::allProcesses));
    EXPECT_FALSE(MetricKinds::all.contains(MetricKinds::rootProcesses));
    int64_t expected = 1;
    for (const auto& single : MetricKinds::singles()) {
        EXPECT_EQ(single.kind.rawValue(), expected) << single.name;
        expected <<= 1;
    }
    EXPECT_EQ(MetricKinds::singles().back().name, "system");
}

TEST(MetricKinds, SetOperations)
{
    const MetricKinds a{MetricKinds::cpu, MetricKinds::memory};
    EXPECT_TRUE(a.contains(MetricKinds::cpu));
    EXPECT_FALSE(a.contains({MetricKinds::cpu, MetricKinds::gpu}));
    EXPECT_TRUE(a.intersects({MetricKinds::cpu, MetricKinds::gpu}));
    EXPECT_EQ(a.subtracting(MetricKinds::cpu), MetricKinds::memory);
    EXPECT_TRUE(MetricKinds{}.isEmpty());
    EXPECT_TRUE(a.contains(MetricKinds{}));
}

TEST(MetricsDemand, EqualityAndText)
{
    EXPECT_NE(MetricsDemand::panel(true), MetricsDemand::panel(false));
    EXPECT_EQ(MetricsDemand::menuBar(), MetricsDemand::menuBar());
    EXPECT_NE(MetricsDemand::menuBar(), MetricsDemand::panel(false));
    EXPECT_EQ(MetricsDemand::menuBar().text(), "menuBar");
    EXPECT_EQ(MetricsDemand::panel(true).text(), "panel(processes: true)");
    EXPECT_EQ(MetricsDemand::panel(false).text(), "panel(processes: false)");
}

TEST(HistoryKey, RawValuesAreExactCaseNames)
{
    EXPECT_EQ(HistoryKeys::fromRawValue("cpuTemperature"), HistoryKey::cpuTemperature);
    EXPECT_FALSE(HistoryKeys::fromRawValue("cputemperature"));
    EXPECT_FALSE(HistoryKeys::fromRawValue("cpuTemp"));
    EXPECT_FALSE(HistoryKeys::fromRawValue(""));
    for (HistoryKey key : HistoryKeys::allCases())
        EXPECT_EQ(HistoryKeys::fromRawValue(HistoryKeys::rawValue(key)), key);
}

TEST(HistoryKey, ValuesTakenFromTheRecord)
{
    MetricsSnapshot s;
    EXPECT_FALSE(HistoryKeys::value(HistoryKey::memoryUsed, s));
    EXPECT_FALSE(HistoryKeys::value(HistoryKey::battery, s));
    EXPECT_FALSE(HistoryKeys::value(HistoryKey::diskRead, s));
    EXPECT_EQ(HistoryKeys::value(HistoryKey::netDown, s), 0.0);

    s.memory = MemoryMetrics{};
    s.memory->pressure = MemoryPressure::critical;
    EXPECT_EQ(HistoryKeys::value(HistoryKey::memoryUsed, s), 0.0); // total 0 gives 0, not absent
    EXPECT_EQ(HistoryKeys::value(HistoryKey::memoryPressure, s), 0.95);

    s.battery = BatteryMetrics{};
    s.battery->percent = 9;
    EXPECT_EQ(HistoryKeys::value(HistoryKey::battery, s), 9.0);
    EXPECT_FALSE(HistoryKeys::value(HistoryKey::batteryWatts, s));
    s.battery->watts = -7.5;
    EXPECT_EQ(HistoryKeys::value(HistoryKey::batteryWatts, s), 7.5);

    s.thermal.gpuC = 90;
    EXPECT_FALSE(HistoryKeys::value(HistoryKey::cpuTemperature, s));
}

} // namespace
} // namespace qelvane
