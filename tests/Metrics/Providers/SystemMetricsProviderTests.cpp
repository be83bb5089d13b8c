#include "Metrics/Readers/CannedTree.h"

#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/SystemMetricsProvider.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using namespace std::chrono_literals;

ProcessRow row(int32_t pid, std::string name)
{
    ProcessRow result;
    result.pid = pid;
    result.name = std::move(name);
    return result;
}

class CountingProcesses final : public ProcessSource {
public:
    struct Log {
        int primes = 0;
        int samples = 0;
        std::vector<std::vector<ProcessRow>> privilegedSeen;
        std::optional<uint64_t> lastTimeNs;
    };
    explicit CountingProcesses(Log& log, const UptimeClock& clock) : m_log(log), m_clock(clock) {}
    void prime() override
    {
        ++m_log.primes;
        m_log.lastTimeNs = m_clock.nowNs();
    }
    std::optional<uint64_t> lastTimeNs() const override { return m_log.lastTimeNs; }
    std::vector<int32_t> unreadablePIDs() const override { return {1}; }
    Sample sample(int top, bool all, const std::vector<ProcessRow>& privileged) override
    {
        ++m_log.samples;
        m_log.lastTimeNs = m_clock.nowNs();
        m_log.privilegedSeen.push_back(privileged);
        Sample result;
        result.metrics.totalCount = top;
        if (all)
            result.metrics.all = std::vector<ProcessRow>{};
        result.processCount = 300 + m_log.samples;
        result.threadCount = 900;
        return result;
    }

private:
    Log& m_log;
    const UptimeClock& m_clock;
};

class HeldPrivileged final : public PrivilegedProcessSource {
public:
    struct Log {
        int reads = 0;
        Completion pending;
    };
    explicit HeldPrivileged(Log& log) : m_log(log) {}
    std::vector<uint32_t> realUIDs(const std::vector<int32_t>&) override { return {0}; }
    void read(std::vector<uint32_t>, Completion completion) override
    {
        ++m_log.reads;
        m_log.pending = std::move(completion);
    }

private:
    Log& m_log;
};

class SystemMetricsProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.write("proc/stat", "cpu  100 0 100 800 0 0 0 0 0 0\ncpu0 100 0 100 800 0 0 0 0 0 0\n");
        tree.write("proc/meminfo", "MemTotal: 1000 kB\nMemFree: 500 kB\nMemAvailable: 600 kB\n");
        tree.write("proc/net/dev", "h\nh\n  wlan0: 100 0 0 0 0 0 0 0 100 0 0 0 0 0 0 0\n");
        tree.write("sys/class/net/wlan0/type", "1\n");
        tree.mkdir("sys/class/net/wlan0/device");
        tree.mkdir("sys/class/net/wlan0/wireless");
        tree.write("sys/class/net/wlan1/type", "1\n");
        tree.mkdir("sys/class/net/wlan1/device");
        tree.mkdir("sys/class/net/wlan1/wireless");
        setRoute("wlan0");
        tree.write("proc/net/wireless",
                   "h\nh\nwlan0: 0000 50. -60. -90. 0 0 0 0 0 0\nwlan1: 0000 50. -70. -90. 0 0 0 0 0 0\n");
    }
    void setRoute(const std::string& interface)
    {
        tree.write("proc/net/route",
                   "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n" + interface +
                       "\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n");
    }
    SystemReaderEnvironment environment()
    {
        SystemReaderEnvironment env;
        env.trees = tree.trees();
        env.devRoot = tree.root() / "dev";
        env.clock = &clock;
        env.wifiLink = &WiFiLinkDetails::none();
        env.factories.processes = [this] { return std::make_unique<CountingProcesses>(processLog, clock); };
        env.factories.privilegedProcesses = [this] { return std::make_unique<HeldPrivileged>(privilegedLog); };
        return env;
    }
    SystemMetricsProvider& provider()
    {
        if (!m_provider)
            m_provider = std::make_unique<SystemMetricsProvider>(loop, executor, environment());
        return *m_provider;
    }
    // Starts a pass; the record lands in the returned slot once the pass completes.
    std::shared_ptr<std::optional<MetricsSnapshot>> start(MetricKinds kinds)
    {
        auto slot = std::make_shared<std::optional<MetricsSnapshot>>();
        provider().sample(kinds, [slot](MetricsSnapshot snapshot) { *slot = std::move(snapshot); });
        loop.runUntilIdle();
        return slot;
    }
    MetricsSnapshot complete(MetricKinds kinds)
    {
        auto slot = start(kinds);
        loop.advanceBy(SystemMetricsProvider::kPrimingPause);
        clock.advance(0.25);
        EXPECT_TRUE(slot->has_value());
        return slot->value_or(MetricsSnapshot::empty());
    }

    test::CannedTree tree;
    ManualUptimeClock clock;
    VirtualMainLoop loop;
    LoopExecutor executor{loop};
    CountingProcesses::Log processLog;
    HeldPrivileged::Log privilegedLog;

private:
    std::unique_ptr<SystemMetricsProvider> m_provider;
};

TEST_F(SystemMetricsProviderTest, FirstCPUPassPrimesPausesAndMeasuresAcrossThePause)
{
    auto slot = start({MetricKinds::cpu});
    EXPECT_FALSE(slot->has_value());
    tree.write("proc/stat", "cpu  150 0 150 900 0 0 0 0 0 0\ncpu0 150 0 150 900 0 0 0 0 0 0\n");
    loop.advanceBy(249ms);
    EXPECT_FALSE(slot->has_value());
    loop.advanceBy(1ms);
    ASSERT_TRUE(slot->has_value());
    EXPECT_DOUBLE_EQ((*slot)->cpu.total, 0.5);
    // Primed now: the next pass answers at once.
    EXPECT_TRUE(start({MetricKinds::cpu})->has_value());
}

TEST_F(SystemMetricsProviderTest, MemoryOnlyNeverPausesAndStillStampsTheRecord)
{
    const auto slot = start({MetricKinds::memory});
    ASSERT_TRUE(slot->has_value());
    EXPECT_EQ((*slot)->memory->total, 1000u * 1024);
    EXPECT_NE((*slot)->timestamp, Date::distantPast());
    EXPECT_EQ((*slot)->thermal.state, ThermalState::nominal);
    EXPECT_FALSE((*slot)->thermal.stateKnown) << "no thermal zone here: nominal is only the default";
}

TEST_F(SystemMetricsProviderTest, OverlappingProcessPassesSampleProcessesOnce)
{
    auto first = start({MetricKinds::processes});
    EXPECT_EQ(processLog.primes, 1);
    auto second = start({MetricKinds::processes});
    ASSERT_TRUE(second->has_value()) << "nothing to prime for the second pass";
    EXPECT_FALSE((*second)->cpu.processCount) << "the record's earlier process part comes back";
    EXPECT_EQ(processLog.samples, 0);
    loop.advanceBy(SystemMetricsProvider::kPrimingPause);
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ(processLog.samples, 1);
    EXPECT_EQ((*first)->cpu.processCount, 301);
    EXPECT_EQ((*first)->cpu.threadCount, 900);
}

TEST_F(SystemMetricsProviderTest, PrivilegedRowsLiveOnlyWhileRootProcessesAreAskedFor)
{
    const MetricKinds withRoot{MetricKinds::processes, MetricKinds::rootProcesses};
    complete(withRoot);
    ASSERT_EQ(privilegedLog.reads, 1);
    privilegedLog.pending({row(1, "rootd")});
    complete(withRoot);
    EXPECT_EQ(processLog.privilegedSeen.back().size(), 1u) << "rows of the previous read are used";
    EXPECT_EQ(privilegedLog.reads, 1) << "at most one read every 10 s";

    clock.advance(11);
    complete(withRoot);
    EXPECT_EQ(privilegedLog.reads, 2);
    complete({MetricKinds::processes});
    EXPECT_TRUE(processLog.privilegedSeen.back().empty());
    privilegedLog.pending({row(2, "late")});
    complete(withRoot);
    EXPECT_TRUE(processLog.privilegedSeen.back().empty()) << "a read called off is dropped";
    EXPECT_EQ(privilegedLog.reads, 3) << "asking again starts a new read at once";
}

TEST_F(SystemMetricsProviderTest, MenuBarPassesReuseWiFiDetailsOfTheSameInterfaceOnly)
{
    const MetricsSnapshot panel = complete({MetricKinds::network, MetricKinds::sensors});
    ASSERT_TRUE(panel.network.wifi);
    EXPECT_EQ(panel.network.wifi->rssi, -60);
    tree.write("proc/net/wireless", "h\nh\nwlan0: 0000 50. -40. -90. 0 0 0 0 0 0\n");
    const MetricsSnapshot menuBar = complete({MetricKinds::network});
    EXPECT_EQ(menuBar.network.wifi->rssi, -60) << "carried over, the interface is not asked";
    setRoute("wlan1");
    const MetricsSnapshot moved = complete({MetricKinds::network});
    EXPECT_EQ(moved.network.interface, "wlan1");
    EXPECT_FALSE(moved.network.wifi);
}

TEST_F(SystemMetricsProviderTest, DiskIOPrimesAgainAfterEightIdleSecondsAndProcessesAfterTwelve)
{
    complete({MetricKinds::diskIO}); // read at the end of the pause, 0.25 s before the clock now
    clock.advance(7.75);
    EXPECT_TRUE(start({MetricKinds::diskIO})->has_value()) << "8 s is not yet stale";
    clock.advance(8.1);
    auto stale = start({MetricKinds::diskIO});
    EXPECT_FALSE(stale->has_value()) << "primed again, so it pauses";
    loop.advanceBy(SystemMetricsProvider::kPrimingPause);
    EXPECT_TRUE(stale->has_value());

    complete({MetricKinds::processes});
    clock.advance(11.75);
    EXPECT_TRUE(start({MetricKinds::processes})->has_value());
    EXPECT_EQ(processLog.primes, 1);
    clock.advance(12.1);
    complete({MetricKinds::processes});
    EXPECT_EQ(processLog.primes, 2);
}

TEST_F(SystemMetricsProviderTest, VolumesPassMakesTheNextDiskIOReadingLookForDisksAgain)
{
    tree.write("proc/self/mountinfo", "");
    tree.write("proc/diskstats", "");
    complete({MetricKinds::diskIO});
    tree.mkdir("sys/devices/usb/sdb");
    tree.link("sys/block/sdb/device", "../../devices/usb/sdb");
    tree.write("proc/diskstats", "   8 16 sdb 1 0 8 0 1 0 8 0 0 0 0 0 0 0 0\n");
    EXPECT_FALSE(start({MetricKinds::diskIO})->value().disks.totalReadBytes) << "the disk list of the last match";
    EXPECT_EQ(start({MetricKinds::volumes, MetricKinds::diskIO})->value().disks.totalReadBytes, 8u * 512);
}

TEST_F(SystemMetricsProviderTest, TimingsOnlyWhenInstrumented)
{
    complete({MetricKinds::cpu, MetricKinds::memory});
    EXPECT_TRUE(provider().lastTimings().empty());
    provider().setInstrumented(true);
    complete({MetricKinds::cpu, MetricKinds::memory, MetricKinds::network});
    const auto timings = provider().lastCPUTimings();
    for (const char* label : {"networkPrime", "sample", "cpu", "memory", "network", "thermalState"})
        EXPECT_TRUE(timings.contains(label)) << label;
    EXPECT_FALSE(timings.contains("cpuPrime")) << "the CPU reader was primed while nobody was timing";
}

TEST_F(SystemMetricsProviderTest, DiagnosticsNameCoreKindsAndTimebase)
{
    tree.write("sys/devices/system/cpu/present", "0-1\n");
    tree.write("sys/devices/cpu_core/cpus", "1\n");
    tree.write("sys/devices/cpu_atom/cpus", "0\n");
    std::map<std::string, std::string> entries;
    provider().diagnostics([&](std::map<std::string, std::string> got) { entries = std::move(got); });
    loop.runUntilIdle();
    EXPECT_EQ(entries, (std::map<std::string, std::string>{{"coreKinds", "EP"}, {"timebase", "1/1"}}));
}

TEST_F(SystemMetricsProviderTest, PassesQueuedForAProviderThatIsGoneDoNothing)
{
    bool firstCalled = false;
    bool secondCalled = false;
    provider().sample({MetricKinds::memory}, [&](MetricsSnapshot) { firstCalled = true; });
    auto second = std::make_unique<SystemMetricsProvider>(loop, executor, environment());
    second->sample({MetricKinds::memory}, [&](MetricsSnapshot) { secondCalled = true; });
    second.reset();
    loop.runUntilIdle();
    EXPECT_TRUE(firstCalled);
    EXPECT_FALSE(secondCalled);
}

} // namespace
} // namespace qelvane
