#include "Core/Runtime/Calendar.h"
#include "Metrics/Models/MetricsJSON.h"
#include "Metrics/Providers/MetricsFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace qelvane {
namespace metrics_fixture_test {

using namespace MetricsFixtures;

TEST(MetricsFixture, NamesAreExact)
{
    EXPECT_EQ(fromRawValue("lowBattery"), MetricsFixture::lowBattery);
    EXPECT_FALSE(fromRawValue("Normal"));
    EXPECT_FALSE(fromRawValue("low-battery"));
    EXPECT_EQ(allCases().size(), 9u);
    for (MetricsFixture fixture : allCases())
        EXPECT_EQ(fromRawValue(rawValue(fixture)), fixture);
}

TEST(MetricsFixture, ReferenceDateIsLocalAfternoon)
{
    const CalendarFields fields = Calendar::current().fields(referenceDate());
    EXPECT_EQ(fields.year, 2026);
    EXPECT_EQ(fields.month, 10);
    EXPECT_EQ(fields.day, 17);
    EXPECT_EQ(fields.hour, 14);
    EXPECT_EQ(fields.minute, 30);
    for (MetricsFixture fixture : allCases())
        EXPECT_EQ(snapshot(fixture).timestamp, referenceDate());
}

TEST(MetricsFixture, BaseMachineValues)
{
    const MetricsSnapshot s = snapshot(MetricsFixture::normal);
    EXPECT_EQ(s.cpu.total, 0.32);
    EXPECT_EQ(s.cpu.user, 0.32 * 0.66);
    EXPECT_EQ(s.cpu.loadAvg, (std::vector<double>{0.32 * 6 + 2.14, 0.32 * 4 + 1.98, 0.32 * 2 + 1.75}));
    // A hybrid Intel laptop as the kernel numbers it: the threads of the performance cores first.
    std::string kinds;
    for (const CoreLoad& core : s.cpu.perCore)
        kinds += core.kind == CoreKind::performance ? 'P' : core.kind == CoreKind::efficiency ? 'E' : '?';
    EXPECT_EQ(kinds, "PPPPPPPPEEEEEEEE");
    EXPECT_EQ(s.cpu.perCore[0].user, 0.66 * std::min(0.32 * 1.3, 0.99));
    EXPECT_EQ(s.cpu.perCore[8].user, 0.66 * std::min(0.32 * 1.25, 0.99));
    EXPECT_EQ(s.cpu.perCore[15].index, 15);
    const MemoryMetrics& m = *s.memory;
    EXPECT_EQ((std::vector<uint64_t>{m.total, m.used, m.app, m.wired, m.compressed, m.cached, m.free, m.swapTotal}),
              (std::vector<uint64_t>{34359738368ull, 14710262988ull, 9771050598ull, 3435973836ull, 1503238553ull,
                                     6657199308ull, 12992276070ull, 1073741824ull}));
    EXPECT_EQ(s.disks.volumes[0].totalBytes, 994662584320);
    EXPECT_EQ(s.disks.rootVolume()->path, "/");
    EXPECT_EQ(s.disks.rootVolume()->name, "System"); // an unlabelled root file system
    EXPECT_EQ(s.disks.volumes[1].path, "/media/orwen/Backup");
    EXPECT_EQ(s.network.interface, "wlp0s20f3");
    EXPECT_EQ(s.network.wifi->txRateMbps, 866.0);
    EXPECT_EQ(s.battery->watts, -6.2);
    EXPECT_EQ(s.thermal.fans[1].rpm, 1250.8);
    EXPECT_EQ(s.thermal.source, "fixture");
    EXPECT_EQ(s.system.bootDate, referenceDate().addingSeconds(-274440));
    EXPECT_EQ((std::vector<std::string>{s.system.model, *s.system.modelName, *s.system.chip, s.system.osVersion}),
              (std::vector<std::string>{"XPS 13 Plus 9320", "Dell XPS 13 Plus 9320",
                                        "12th Gen Intel(R) Core(TM) i7-1260P", "Ubuntu 24.04 (6.8.0-51-generic)"}));
    EXPECT_EQ(s.gpu->name, "Intel Graphics");
    EXPECT_FALSE(s.gpu->cores);
    EXPECT_EQ(s.processes.topMemory[0].name, "code");
    EXPECT_EQ(s.processes.topMemory[0].memoryBytes, 3328599654ull);
    // Named and pathed as the live reader names a process: the executable's file name, no app bundle.
    EXPECT_EQ(s.processes.topCPU[0].executablePath, "/usr/share/code/code");
    for (const ProcessRow& row : s.processes.topCPU)
        EXPECT_FALSE(row.bundlePath) << row.name;
}

TEST(MetricsFixture, NormalSensors)
{
    const std::vector<double> expected{56, 58, 60, 57, 52, 52, 52, 52, 52, 52, 52, 52, 49, 50.5, 52, 48, 31.2, 38.5};
    const std::vector<TemperatureSensor> sensors = snapshot(MetricsFixture::normal).thermal.sensors;
    ASSERT_EQ(sensors.size(), expected.size());
    for (std::size_t i = 0; i < sensors.size(); ++i)
        EXPECT_EQ(sensors[i].celsius, expected[i]) << sensors[i].name;
    EXPECT_EQ(sensors[0].name, "CPU performance core 1");
    EXPECT_EQ(sensors[3].name, "CPU performance core 4");
    EXPECT_EQ(sensors[11].name, "CPU efficiency core 8");
    EXPECT_EQ(sensors[12].group, SensorGroup::gpu);
    EXPECT_EQ(sensors[17].group, SensorGroup::storage);
}

TEST(MetricsFixture, ProcessRowsAndCulprits)
{
    const ProcessMetrics normal = snapshot(MetricsFixture::normal).processes;
    const ProcessRow& displayServer = normal.topCPU[1];
    EXPECT_EQ(displayServer.name, "Xorg");
    EXPECT_EQ(displayServer.pid, 437);
    EXPECT_EQ(displayServer.user, "root");
    EXPECT_FALSE(displayServer.canQuit);
    EXPECT_FALSE(displayServer.executablePath);
    const auto kernelThread = std::find_if(normal.topCPU.begin(), normal.topCPU.end(),
                                           [](const ProcessRow& r) { return r.name == "kswapd0"; });
    ASSERT_NE(kernelThread, normal.topCPU.end());
    EXPECT_EQ(kernelThread->user, "root");
    EXPECT_FALSE(kernelThread->canQuit);
    EXPECT_EQ(normal.topCPU.back().name, "Qelvane");
    EXPECT_EQ(normal.topCPU.back().user, "root");

    const ProcessMetrics panic = snapshot(MetricsFixture::panic).processes;
    EXPECT_EQ(panic.topCPU[0].name, "cc1plus");
    EXPECT_EQ(panic.topCPU[0].pid, 9001);
    EXPECT_EQ(panic.topCPU[0].cpuPercent, 780);
    EXPECT_TRUE(panic.topCPU[0].canQuit);
    EXPECT_EQ(panic.topCPU[1].cpuPercent, 6 * 18.2);

    const ProcessMetrics stress = snapshot(MetricsFixture::stress).processes;
    int kernelRows = 0;
    for (const ProcessRow& row : stress.topCPU)
        kernelRows += row.name == "kswapd0" ? 1 : 0;
    EXPECT_EQ(kernelRows, 2);
    EXPECT_EQ(stress.topCPU[0].pid, 9001);
    EXPECT_EQ(stress.topCPU[0].user, "root");
    EXPECT_FALSE(stress.topCPU[0].canQuit);
    EXPECT_EQ(stress.topMemory[0].memoryBytes, 3328599654ull); // code stays above the 2.4 GiB culprit
}

TEST(MetricsFixture, PerFixtureChanges)
{
    EXPECT_EQ(snapshot(MetricsFixture::idle).network.downBps, 3200);
    EXPECT_EQ(snapshot(MetricsFixture::idle).gpu->utilization, 0.01);
    EXPECT_EQ(snapshot(MetricsFixture::hot).gpu->utilization, 0.12);
    EXPECT_EQ(snapshot(MetricsFixture::hot).thermal.state, ThermalState::serious);
    EXPECT_EQ(snapshot(MetricsFixture::hot).thermal.fans[1].rpm, 5936);

    const MetricsSnapshot offline = snapshot(MetricsFixture::offline);
    EXPECT_FALSE(offline.network.online);
    EXPECT_FALSE(offline.network.interface);
    EXPECT_EQ(offline.network.totalDownBytes, 359800000000ull);

    const MetricsSnapshot desktop = snapshot(MetricsFixture::desktop);
    EXPECT_FALSE(desktop.battery);
    EXPECT_EQ(desktop.thermal.fans.size(), 1u);
    EXPECT_EQ(desktop.thermal.fanCount, 1);
    EXPECT_EQ(desktop.network.interfaceKind, InterfaceKind::ethernet);
    EXPECT_EQ(desktop.network.localIP, "192.168.1.42");
    EXPECT_EQ(desktop.gpu->name, "Intel Graphics");
    EXPECT_EQ(desktop.network.interface, "eno1");
    EXPECT_EQ(desktop.system.modelName, "ASUS MINIPC PN64");
    EXPECT_EQ(desktop.system.chip, "12th Gen Intel(R) Core(TM) i5-12500H");

    const MetricsSnapshot stress = snapshot(MetricsFixture::stress);
    EXPECT_EQ(stress.memory->used, 32749125631ull);
    EXPECT_EQ(stress.memory->pressure, MemoryPressure::critical);
    EXPECT_EQ(stress.battery->condition, "Service Recommended");
    EXPECT_EQ(stress.battery->watts, -38.5);
    EXPECT_EQ(snapshot(MetricsFixture::lowBattery).battery->timeRemainingMin, 22);
}

TEST(MetricsFixture, EveryFixtureSurvivesJSON)
{
    for (MetricsFixture fixture : allCases())
        EXPECT_EQ(decodeMetricsSnapshot(encodeMetricsSnapshot(snapshot(fixture))), snapshot(fixture));
}

TEST(MetricsFixture, HistoriesAreDeterministicAndEndAtTheCurrentValue)
{
    EXPECT_EQ(history(MetricsFixture::busy, HistoryKey::cpu, 180), history(MetricsFixture::busy, HistoryKey::cpu, 180));
    EXPECT_NE(history(MetricsFixture::busy, HistoryKey::cpu, 180), history(MetricsFixture::idle, HistoryKey::cpu, 180));
    EXPECT_NE(history(MetricsFixture::busy, HistoryKey::cpu, 180),
              history(MetricsFixture::busy, HistoryKey::cpuUser, 180));
    EXPECT_TRUE(history(MetricsFixture::normal, HistoryKey::cpu, 0).empty());
    EXPECT_EQ(history(MetricsFixture::normal, HistoryKey::cpu, 1), std::vector<double>{0.32});

    const MemoryMetrics memory = *snapshot(MetricsFixture::stress).memory;
    EXPECT_EQ(history(MetricsFixture::stress, HistoryKey::memoryUsed, 50).back(),
              static_cast<double>(memory.used) / static_cast<double>(memory.total));

    const std::vector<double> drain = history(MetricsFixture::lowBattery, HistoryKey::battery, 2);
    EXPECT_EQ(drain, (std::vector<double>{15, 9}));
    const std::vector<double> desktopBattery = history(MetricsFixture::desktop, HistoryKey::battery, 180);
    EXPECT_EQ(desktopBattery.front(), 6);
    EXPECT_EQ(desktopBattery.back(), 0);
    for (double watts : history(MetricsFixture::desktop, HistoryKey::batteryWatts, 180))
        EXPECT_EQ(watts, 0);
    for (double rate : history(MetricsFixture::offline, HistoryKey::netDown, 180))
        EXPECT_EQ(rate, 0);
    for (double rate : history(MetricsFixture::idle, HistoryKey::diskRead, 180))
        EXPECT_GE(rate, 40000 * 0.75 * 0.05);
}

TEST(MetricsFixture, HistoryGoldenValues)
{
    // Values worked out apart from this code (FNV-1a of "busycpuTemperature", SplitMix64, the wave formula).
    const std::vector<double> cpu = history(MetricsFixture::busy, HistoryKey::cpuTemperature, 4);
    ASSERT_EQ(cpu.size(), 4u);
    EXPECT_EQ(cpu[3], 84);
    EXPECT_EQ(cpu[0], 0x1.cec838c6b4864p+5);
    EXPECT_EQ(cpu[1], 0x1.064d25d6747c6p+6);
}

} // namespace metrics_fixture_test
} // namespace qelvane
