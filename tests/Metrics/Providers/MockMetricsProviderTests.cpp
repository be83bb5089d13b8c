#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/SerialExecutor.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/AppClock.h"
#include "Metrics/Providers/MockLiveModel.h"
#include "Metrics/Providers/MockMetricsProvider.h"
#include "Support/NestedJSON.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace qelvane {
namespace {

const Date kStart = Date::fromSecondsSinceReferenceDate(800000000);

class MockProviderTest : public ::testing::Test {
protected:
    void SetUp() override { m_overrides = m_dir / "overrides.json"; }

    // Writes the file and gives it a modification time of its own, so each write counts as a change.
    void writeOverrides(const std::string& text)
    {
        std::ofstream(m_overrides) << text;
        std::filesystem::last_write_time(
            m_overrides, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++m_writes));
    }

    VirtualMainLoop m_loop;
    LoopExecutor m_worker{m_loop};
    FixedClock m_clock{kStart};
    test::TempFolder m_folder{"qelvane-mock"};
    std::filesystem::path m_dir = m_folder.path();
    std::filesystem::path m_overrides;
    int m_writes = 0;
};

TEST_F(MockProviderTest, FixtureModeRestampsTheFixture)
{
    MockMetricsProvider provider(MetricsFixture::hot, m_worker, m_loop, m_clock, std::nullopt);
    EXPECT_EQ(provider.providerName(), "fixture:hot");
    std::optional<MetricsSnapshot> received;
    provider.sample(MetricKinds::cpu, [&](MetricsSnapshot s) { received = std::move(s); });
    EXPECT_FALSE(received); // handed over through the loop, never inside the call
    m_loop.runUntilIdle();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->timestamp, kStart);

    m_clock.advanceBySeconds(5);
    MetricsSnapshot second = provider.takeSample();
    EXPECT_EQ(second.timestamp, kStart.addingSeconds(5));
    second.timestamp = kStart;
    EXPECT_EQ(second, *received);
    MetricsSnapshot fixture = MetricsFixtures::snapshot(MetricsFixture::hot);
    fixture.timestamp = kStart;
    EXPECT_EQ(second, fixture);
}

TEST_F(MockProviderTest, WorkerThreadAnswersOnTheLoop)
{
    SerialExecutor worker("mock-test");
    MockMetricsProvider provider(MockMetricsProvider::Live{42}, worker, m_loop, m_clock, std::nullopt);
    int answers = 0;
    bool onLoopThread = true;
    for (int i = 0; i < 3; ++i) {
        provider.sample(MetricKinds::all, [&](MetricsSnapshot s) {
            onLoopThread = onLoopThread && m_loop.isLoopThread();
            EXPECT_EQ(s.timestamp, kStart);
            ++answers;
        });
    }
    EXPECT_TRUE(m_loop.runUntil([&] { return answers == 3; }));
    EXPECT_TRUE(onLoopThread);
}

TEST_F(MockProviderTest, LiveModeRepeatsForASeed)
{
    MockMetricsProvider a(MockMetricsProvider::Live{42}, m_worker, m_loop, m_clock, std::nullopt);
    MockMetricsProvider b(MockMetricsProvider::Live{42}, m_worker, m_loop, m_clock, std::nullopt);
    MockMetricsProvider other(MockMetricsProvider::Live{43}, m_worker, m_loop, m_clock, std::nullopt);
    EXPECT_EQ(a.providerName(), "mock-live");
    for (int i = 0; i < 50; ++i) {
        m_clock.advanceBySeconds(1.3);
        const MetricsSnapshot fromA = a.takeSample();
        EXPECT_EQ(fromA, b.takeSample());
        EXPECT_NE(fromA.cpu, other.takeSample().cpu);
    }
}

TEST(MockLiveModel, FirstSampleCountsOneSecondOfTraffic)
{
    MockLiveModel model(42, kStart);
    const MetricsSnapshot s = model.sample(kStart);
    EXPECT_EQ(*s.network.totalDownBytes, 359800000000ull + static_cast<uint64_t>(s.network.downBps));
    EXPECT_EQ(*s.network.totalUpBytes, 41200000000ull + static_cast<uint64_t>(s.network.upBps));
}

TEST(MockLiveModel, BatteryDrainsOnePercentEvery90Seconds)
{
    struct Case {
        double t;
        int64_t percent;
    };
    const Case cases[] = {{0, 86}, {89.9, 86}, {90, 85}, {7200, 6}, {7289, 6}, {7290, 86}};
    MockLiveModel model(1, kStart);
    for (const Case& c : cases) {
        const MetricsSnapshot s = model.sample(kStart.addingSeconds(c.t));
        EXPECT_EQ(s.battery->percent, c.percent) << c.t;
        EXPECT_EQ(s.battery->timeRemainingMin, c.percent * 2);
    }
}

TEST(MockLiveModel, HeatFollowsTheSmoothedLoad)
{
    MockLiveModel model(7, kStart);
    for (int i = 0; i < 2000; ++i) {
        const MetricsSnapshot s = model.sample(kStart.addingSeconds(i));
        EXPECT_NE(s.thermal.state, ThermalState::serious);
        EXPECT_LE(*s.thermal.cpuC, 91.5);
        EXPECT_EQ(s.thermal.state == ThermalState::fair, model.cpuEMA() > 0.8);
        EXPECT_GE(s.cpu.total, 0.01);
        EXPECT_LE(s.cpu.total, 0.99);
        EXPECT_TRUE(
            std::is_sorted(s.processes.topCPU.begin(), s.processes.topCPU.end(),
                           [](const ProcessRow& x, const ProcessRow& y) { return x.cpuPercent > y.cpuPercent; }));
    }
}

TEST(MockLiveModel, OddTimeStepsAreClamped)
{
    MockLiveModel model(3, kStart);
    model.sample(kStart.addingSeconds(10));
    const uint64_t before = model.totalDown();

    // The wall clock set back: no traffic added, and a time before the start counts as the start.
    MetricsSnapshot back = model.sample(kStart.addingSeconds(-500));
    EXPECT_EQ(model.totalDown(), before);
    EXPECT_EQ(back.battery->percent, 86);
    EXPECT_EQ(back.system.uptimeSec, 274440);

    // A day-long gap adds at most an hour of traffic.
    MetricsSnapshot later = model.sample(kStart.addingSeconds(86400));
    EXPECT_LE(model.totalDown() - before,
              static_cast<uint64_t>(later.network.downBps * MockLiveModel::kMaxStepSeconds));

    // Absurd times stay defined.
    for (double t : {1e300, std::nan(""), -1e300}) {
        MetricsSnapshot s = model.sample(kStart.addingSeconds(t));
        EXPECT_GE(s.battery->percent, 6);
        EXPECT_LE(s.battery->percent, 86);
    }
}

TEST(MockOverrides, ParseTable)
{
    struct Case {
        const char* text;
        std::optional<MockOverrides> expected;
    };
    const Case cases[] = {
        {R"({"cpu": 0.9})", MockOverrides{0.9, {}, {}, {}}},
        {R"({"cpu": null, "gpu": 2, "extra": "x"})", MockOverrides{{}, 2.0, {}, {}}},
        {R"({"cpuC": 95.5, "thermalState": "critical"})", MockOverrides{{}, {}, 95.5, ThermalState::critical}},
        {"{}", MockOverrides{}},
        {R"({"cpu": "0.9"})", std::nullopt},
        {R"({"thermalState": "Critical"})", std::nullopt},
        {"[1]", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MockOverrides::parse(c.text), c.expected) << c.text;
}

TEST(MockOverrides, NestingDeeperThanTheLimitMakesTheFileUnusable)
{
    for (const auto& c : test::kNestingCases) {
        const std::string text = R"({"cpu": 0.9, "extra": )" + test::nestedArrays(c.depth - 1, "0") + "}";
        const auto parsed = MockOverrides::parse(text);
        EXPECT_EQ(parsed.has_value(), c.accepted) << c.depth;
        if (parsed) {
            EXPECT_EQ(parsed->cpu, 0.9);
        }
    }
}

TEST(MockOverrides, CPUKeepsTheUserShareAndEvensTheCores)
{
    MetricsSnapshot s = MetricsFixtures::snapshot(MetricsFixture::normal);
    MockOverrides{0.9, {}, 70.0, {}}.applyTo(s);
    EXPECT_EQ(s.cpu.total, 0.9);
    EXPECT_DOUBLE_EQ(s.cpu.user, 0.9 * 0.66);
    for (const CoreLoad& core : s.cpu.perCore)
        EXPECT_EQ(
            core,
            (CoreLoad{core.index, core.kind, s.cpu.perCore[0].user, s.cpu.perCore[0].system, s.cpu.perCore[0].total}));
    EXPECT_EQ(s.thermal.cpuMaxC, 73.0);
    EXPECT_EQ(s.thermal.gpuC, 64.0);
    EXPECT_EQ(s.thermal.sensors[0].celsius, 70.0);
    EXPECT_EQ(s.thermal.sensors[12].celsius, 49.0); // GPU sensors keep theirs

    MetricsSnapshot idle;
    MockOverrides{0.5, {}, {}, {}}.applyTo(idle);
    EXPECT_DOUBLE_EQ(idle.cpu.user, 0.5 * 0.65);
}

TEST_F(MockProviderTest, OverrideFileIsFollowed)
{
    writeOverrides(R"({"thermalState": "critical"})");
    MockMetricsProvider provider(MetricsFixture::normal, m_worker, m_loop, m_clock, m_overrides);
    EXPECT_EQ(provider.takeSample().thermal.state, ThermalState::critical);

    writeOverrides(R"({"cpu": "high"})"); // broken: the earlier overrides stay
    EXPECT_EQ(provider.takeSample().thermal.state, ThermalState::critical);
    writeOverrides(R"({"cpu": 0.5, "x": )" + test::nestedArrays(100'000) + "}"); // nested too deeply: broken too
    EXPECT_EQ(provider.takeSample().thermal.state, ThermalState::critical);

    writeOverrides(R"({"cpu": 0.9})"); // a key missing from the file clears that field
    MetricsSnapshot pinned = provider.takeSample();
    EXPECT_EQ(pinned.thermal.state, ThermalState::nominal);
    EXPECT_EQ(pinned.cpu.total, 0.9);

    std::filesystem::remove(m_overrides); // deleting the file keeps the last overrides
    EXPECT_EQ(provider.takeSample().cpu.total, 0.9);

    writeOverrides("{}");
    EXPECT_EQ(provider.takeSample().cpu.total, 0.32);
}

TEST_F(MockProviderTest, UnchangedFileIsNotReadAgain)
{
    writeOverrides(R"({"gpu": 0.5})");
    const auto stamp = std::filesystem::last_write_time(m_overrides);
    MockMetricsProvider provider(MetricsFixture::normal, m_worker, m_loop, m_clock, m_overrides);
    EXPECT_EQ(provider.takeSample().gpu->utilization, 0.5);
    // Same modification time, new content: not looked at.
    std::ofstream(m_overrides) << R"({"gpu": 0.7})";
    std::filesystem::last_write_time(m_overrides, stamp);
    EXPECT_EQ(provider.takeSample().gpu->utilization, 0.5);
}

} // namespace
} // namespace qelvane
