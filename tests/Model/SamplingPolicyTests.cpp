/*
 * Feeds a SamplingPolicy made-up snapshots at chosen times and checks what it decides: whether to
 * save energy, how long to watch a load near an alert threshold, when to refresh the process list,
 * and which metric kinds the menu bar needs. A test adjusts the settings in its PolicyHarness,
 * pushes CPU loads through sample(), then reads the outcome from the policy or from the metrics
 * store it writes to. Time moves by the Date handed to update(), so a spell of two minutes needs
 * no waiting.
 */
#include "Model/SamplingPolicy.h"
#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Settings/AppSettings.h"
#include "Metrics/Providers/MockMetricsProvider.h"
#include "Metrics/Store/MetricsStore.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

// Members are built from the ones above them, so their order matters: the loop comes before the
// worker, and the settings and store before the policy. Destruction runs the other way round, so
// the policy goes before what it was built on.
struct PolicyHarness {
    VirtualMainLoop loop;
    LoopExecutor worker{loop};
    FixedClock clock{Date::fromUnixSeconds(1'800'000'000)};
    MockMetricsProvider provider{MetricsFixture::normal, worker, loop, clock};
    AppSettings settings{DefaultsStore::ephemeral({})};
    MetricsStore metrics{{provider, loop, clock, &settings.monitoring, nullptr}};
    SamplingPolicy policy{settings, metrics};
    // Taken from the clock once; after that sample() moves this value and leaves the clock where
    // it was.
    Date now = clock.now();

    void sample(double cpu, double afterSeconds = 1)
    {
        // Time advances before the update, so h.now afterwards is exactly the moment the policy
        // saw.
        now = now.addingSeconds(afterSeconds);
        MetricsSnapshot snapshot;
        snapshot.cpu.total = cpu;
        policy.update(snapshot, now);
    }
};

TEST(SamplingPolicyTest, EnergySavingOnBatteryBelowTwentyPercent)
{
    struct Case {
        std::int64_t percent;
        bool pluggedIn;
        bool charging;
        bool lowPowerMode;
        bool saveEnergy;
        bool expected;
    };
    // The limit is strict: 19% saves and 20% does not. Being plugged in or charging blocks the
    // battery rule even at 5%, while low power mode saves regardless of both. With saveEnergy off
    // the answer is no in either situation.
    const Case cases[] = {
        {19, false, false, false, true, true},  {20, false, false, false, true, false},
        {5, true, false, false, true, false},   {5, false, true, false, true, false},
        {5, true, true, true, true, true},      {19, false, false, false, false, false},
        {90, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        PolicyHarness h;
        h.settings.menuBar.saveEnergy.set(c.saveEnergy);
        MetricsSnapshot snapshot;
        BatteryMetrics battery;
        battery.percent = c.percent;
        battery.charging = c.charging;
        battery.pluggedIn = c.pluggedIn;
        battery.lowPowerMode = c.lowPowerMode;
        snapshot.battery = battery;
        h.policy.update(snapshot, h.now);
        EXPECT_EQ(h.metrics.energySaving(), c.expected) << c.percent << "% plugged " << c.pluggedIn;
    }
    // sample() sets no battery, as on a machine without one, so the setting alone must not turn
    // saving on.
    PolicyHarness desktop;
    desktop.settings.menuBar.saveEnergy.set(true);
    desktop.sample(0.5);
    EXPECT_FALSE(desktop.metrics.energySaving());
}

TEST(SamplingPolicyTest, AlertWatchStartsNearTheThresholdAndEndsWellBelowIt)
{
    PolicyHarness h;
    h.settings.notifications.highCPU.set(true);
    h.settings.notifications.highCPUThreshold.set(0.9);
    // The load is 0.03 under the 0.9 threshold, so the watch starts before the alert itself could
    // be due.
    h.sample(0.87);
    ASSERT_TRUE(h.policy.alertWatchUntil());
    EXPECT_EQ(*h.policy.alertWatchUntil(), h.now.addingSeconds(20));
    EXPECT_TRUE(h.policy.culpritWatch());
    EXPECT_TRUE(h.metrics.menuBarNeeds().contains(MetricKinds::processes));

    // Between the margins nothing moves, even past the end.
    const auto until = *h.policy.alertWatchUntil();
    // This is 25 s later, past the 20 s end, but 0.80 is only 0.10 below the threshold, so the
    // watch neither ends nor gets a new end.
    h.sample(0.80, 25);
    EXPECT_EQ(h.policy.alertWatchUntil(), until);
    // Far below and past the end: over.
    h.sample(0.70);
    EXPECT_FALSE(h.policy.alertWatchUntil());
    // The short heavy spell the cheer detector followed ends too once the load falls.
    for (int i = 0; i < 5; ++i)
        h.sample(0.10);
    EXPECT_FALSE(h.policy.culpritWatch());
    EXPECT_FALSE(h.metrics.menuBarNeeds().contains(MetricKinds::processes));
}

TEST(SamplingPolicyTest, AlertWatchFarBelowEndsOnlyAtItsEnd)
{
    PolicyHarness h;
    h.settings.notifications.highCPU.set(true);
    h.settings.notifications.highCPUThreshold.set(0.9);
    h.sample(0.86);
    // The load is far below at once, yet only 10 of the 20 s have passed. The next sample lands
    // exactly on the end, which already counts as over.
    h.sample(0.10, 10);
    EXPECT_TRUE(h.policy.alertWatchUntil());
    h.sample(0.10, 10);
    EXPECT_FALSE(h.policy.alertWatchUntil());

    // With the alert off the watch ends at its end whatever the load.
    h.sample(0.95);
    h.settings.notifications.highCPU.set(false);
    h.sample(0.95, 5);
    EXPECT_TRUE(h.policy.alertWatchUntil());
    h.sample(0.95, 15);
    EXPECT_FALSE(h.policy.alertWatchUntil());
}

TEST(SamplingPolicyTest, OneEarlyProcessSampleHundredSeventeenSecondsIntoEachSpell)
{
    PolicyHarness h;
    h.settings.notifications.highCPU.set(true);
    h.settings.notifications.highCPUThreshold.set(0.9);
    h.sample(0.95);
    // The first high sample marks the start of the spell, so the loop below brings the time to 116
    // s after it, one second short of the refresh.
    const Date spell = h.now;
    for (int i = 0; i < 116; ++i)
        h.sample(0.95);
    EXPECT_FALSE(h.policy.culpritRefreshedFor()); // 116 s in
    h.sample(0.95);
    EXPECT_EQ(h.policy.culpritRefreshedFor(), spell); // 117 s in
    for (int i = 0; i < 30; ++i)
        h.sample(0.95);
    EXPECT_EQ(h.policy.culpritRefreshedFor(), spell);

    // A dip and a new spell: another refresh, 117 s after the new start.
    h.sample(0.5);
    EXPECT_FALSE(h.policy.cpuHighSince());
    h.sample(0.95);
    const Date second = h.now;
    for (int i = 0; i < 117; ++i)
        h.sample(0.95);
    EXPECT_EQ(h.policy.culpritRefreshedFor(), second);
}

TEST(SamplingPolicyTest, MenuBarNeedsFollowTheTraySettings)
{
    PolicyHarness h;
    auto needs = [&] { return SamplingPolicy::menuBarNeeds(h.settings, false); };
    h.settings.notifications.highTemperature.set(false);
    h.settings.mascot.stateReactions.set(false);
    h.settings.menuBar.speedSource.set(LoadSource::busiest);
    h.settings.menuBar.textMetric.set(MenuBarTextMetric::none);
    EXPECT_EQ(needs(), MetricKinds::gpu);
    h.settings.menuBar.speedSource.set(LoadSource::cpu);
    h.settings.menuBar.textMetric.set(MenuBarTextMetric::cpuTemperature);
    EXPECT_EQ(needs(), MetricKinds::sensors);
    h.settings.menuBar.textMetric.set(MenuBarTextMetric::battery);
    EXPECT_EQ(needs(), MetricKinds());
    h.settings.mascot.stateReactions.set(true);
    EXPECT_EQ(needs(), MetricKinds::sensors);
    // The second argument adds processes on top of what the settings ask for.
    EXPECT_EQ(SamplingPolicy::menuBarNeeds(h.settings, true),
              (MetricKinds{MetricKinds::sensors, MetricKinds::processes}));
}

} // namespace
} // namespace qelvane
