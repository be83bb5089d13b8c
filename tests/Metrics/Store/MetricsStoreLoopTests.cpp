#include "Metrics/StoreTestHarness.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using test::kMenuBarBase;
using test::StoreHarness;
using K = MetricKinds;

TEST(MetricsStoreLoop, MenuBarTierCadence)
{
    StoreHarness h;
    h.store->start();
    h.settle();
    h.advance(10);
    std::vector<MetricKinds> expected{{K::system, K::volumes}, kMenuBarBase};
    for (int t = 1; t <= 10; ++t)
        expected.push_back(t % 5 == 0 ? kMenuBarBase : K::cpu);
    EXPECT_EQ(h.provider.kindsCalled(), expected);
    EXPECT_DOUBLE_EQ(h.callTime(7), 6.0);
    EXPECT_EQ(h.store->lastUpdated(), h.wallStart().addingSeconds(10));
    EXPECT_EQ(h.store->system().model, "XPS 13 Plus 9320"); // from the background pass of start()
}

TEST(MetricsStoreLoop, EnergySavingHalvesTheMenuBarRates)
{
    StoreHarness h;
    h.store->setEnergySaving(true);
    h.store->setMenuBarNeeds(K::gpu);
    h.store->start();
    h.settle();
    h.advance(10);
    // Ticks still come every second; kinds come due every 2 s (CPU), 4 s (GPU) and 10 s.
    std::vector<MetricKinds> sampled;
    for (std::size_t i = 1; i < h.provider.calls.size(); ++i)
        sampled.push_back(h.provider.calls[i].kinds);
    const MetricKinds base10{kMenuBarBase | K::gpu};
    EXPECT_EQ(sampled,
              (std::vector<MetricKinds>{base10, K::cpu, K{K::cpu, K::gpu}, K::cpu, K{K::cpu, K::gpu}, kMenuBarBase}));
}

TEST(MetricsStoreLoop, OpeningThePanelSamplesEverythingAtOnce)
{
    StoreHarness h;
    h.store->start();
    h.settle();
    h.advance(0.5);
    const std::size_t before = h.provider.calls.size();
    h.store->setDemand(MetricsDemand::panel(false));
    h.settle();
    ASSERT_EQ(h.provider.calls.size(), before + 2);
    EXPECT_EQ(h.provider.calls[before].kinds, (K{K::volumes, K::processes, K::diskIO})); // slow kinds, cold disk
    EXPECT_EQ(h.provider.calls[before + 1].kinds,
              (K{K::cpu, K::memory, K::network, K::battery, K::sensors, K::gpu, K::system}));
    EXPECT_DOUBLE_EQ(h.callTime(before + 1), 0.5);
    EXPECT_TRUE(h.log.contains("demand panel(processes: false)"));

    h.advance(2); // ticks at 1.5 and 2.5
    EXPECT_EQ(h.provider.calls.back().kinds,
              (K{K::cpu, K::memory, K::diskIO, K::network, K::battery, K::sensors, K::gpu}));
}

TEST(MetricsStoreLoop, ProcessQualifiersFollowTheDemand)
{
    struct Case {
        MetricsDemand demand;
        bool wantsAll;
        MetricKinds background;
    };
    const Case cases[] = {
        {MetricsDemand::panel(true), true, {K::volumes, K::processes, K::allProcesses, K::rootProcesses, K::diskIO}},
        {MetricsDemand::panel(false), true, {K::volumes, K::processes, K::allProcesses, K::diskIO}},
        {MetricsDemand::panel(true), false, {K::volumes, K::processes, K::rootProcesses, K::diskIO}},
    };
    for (const Case& c : cases) {
        StoreHarness h;
        h.store->setWantsAllProcesses(c.wantsAll);
        h.store->start();
        h.settle();
        const std::size_t before = h.provider.calls.size();
        h.store->setDemand(c.demand);
        h.settle();
        EXPECT_EQ(h.provider.calls[before].kinds, c.background) << c.demand.text();
    }
}

TEST(MetricsStoreLoop, DueSlack)
{
    struct Case {
        double clockShift;
        bool cpuDue;
    };
    // The second tick comes 1 s after the first; shifting the wall clock makes it 0.96 s or 0.94 s.
    for (const Case& c : {Case{-0.04, true}, Case{-0.06, false}}) {
        StoreHarness h;
        h.store->start();
        h.settle();
        const std::size_t before = h.provider.calls.size();
        h.clock.offsetS = c.clockShift;
        h.advance(1);
        EXPECT_EQ(h.provider.calls.size() > before, c.cpuDue) << c.clockShift;
    }
}

TEST(MetricsStoreLoop, WallClockSetBackDoesNotStallSampling)
{
    StoreHarness h;
    h.store->start();
    h.settle();
    h.clock.offsetS = -3600;
    h.advance(1);
    EXPECT_EQ(h.provider.calls.back().kinds, kMenuBarBase);
    h.advance(1);
    EXPECT_EQ(h.provider.calls.back().kinds, K::cpu);
}

TEST(MetricsStoreLoop, SampleSoon)
{
    StoreHarness h;
    h.store->start();
    h.settle();
    h.advance(0.5);
    std::size_t before = h.provider.calls.size();
    h.store->sampleSoon(K::gpu); // not sampled in the menu-bar tier without the need
    h.settle();
    EXPECT_EQ(h.provider.calls.size(), before);
    h.store->sampleSoon(K::memory);
    h.settle();
    ASSERT_EQ(h.provider.calls.size(), before + 1);
    EXPECT_EQ(h.provider.calls.back().kinds, K::memory);

    // Processes in flight: asking again does nothing.
    h.provider.holdKinds = K::processes;
    h.store->setDemand(MetricsDemand::panel(false));
    h.settle();
    ASSERT_TRUE(h.store->inFlight().contains(K::processes));
    h.advance(0.5);
    before = h.provider.calls.size();
    h.store->sampleSoon(K::processes);
    h.settle();
    EXPECT_EQ(h.provider.calls.size(), before);
    h.advance(5);
    for (std::size_t i = before; i < h.provider.calls.size(); ++i)
        EXPECT_FALSE(h.provider.calls[i].kinds.contains(K::processes)); // never piled up
}

TEST(MetricsStoreLoop, StartTwiceRunsOneLoopAndStopStartsAgain)
{
    StoreHarness h;
    h.store->start();
    h.store->start();
    h.settle();
    h.advance(3);
    EXPECT_EQ(h.provider.calls.size(), 5u); // start pass + ticks at 0, 1, 2, 3
    EXPECT_EQ(h.volumes.starts, 1);

    h.store->stop();
    EXPECT_EQ(h.volumes.stops, 1);
    h.advance(5);
    EXPECT_EQ(h.provider.calls.size(), 5u);

    h.store->start();
    h.settle();
    EXPECT_EQ(h.volumes.starts, 2);
    EXPECT_EQ(h.provider.calls[5].kinds, (K{K::system, K::volumes}));
    h.advance(2);
    EXPECT_EQ(h.provider.calls.size(), 9u); // ticks at 8, 9 and 10: one loop, not two
}

TEST(MetricsStoreLoop, RestartWhileASampleIsOutRunsOneLoop)
{
    StoreHarness h;
    h.provider.holdAll = true;
    h.store->start();
    h.settle();
    h.store->stop();
    h.store->start();
    h.settle();
    ASSERT_EQ(h.provider.held.size(), 3u); // two start passes; the new loop finds nothing due yet
    h.provider.holdAll = false;
    while (!h.provider.held.empty())
        h.provider.releaseOldest(); // the old loop's late sample is applied but does not go on
    h.settle();
    const std::size_t before = h.provider.calls.size();
    h.advance(3);
    EXPECT_EQ(h.provider.calls.size(), before + 3);
}

TEST(MetricsStoreLoop, UnchangedDemandKeepsTheSchedule)
{
    StoreHarness h;
    h.store->start();
    h.settle();
    h.advance(0.5);
    const std::size_t before = h.provider.calls.size();
    h.store->setDemand(MetricsDemand::menuBar());
    h.settle();
    EXPECT_EQ(h.provider.calls.size(), before);
    EXPECT_FALSE(h.log.contains("demand menuBar"));
}

TEST(MetricsStoreLoop, WakeDuringASampleSkipsTheNextSleep)
{
    StoreHarness h;
    h.provider.holdAll = true;
    h.store->start();
    h.settle();
    ASSERT_EQ(h.provider.held.size(), 2u); // start pass and first foreground sample
    h.store->setMenuBarNeeds(K::sensors); // wakes the loop while it waits
    h.provider.holdAll = false;
    h.provider.releaseOldest();
    h.provider.releaseOldest();
    h.settle();
    EXPECT_EQ(h.provider.calls.back().kinds, K::sensors);
    EXPECT_DOUBLE_EQ(h.callTime(h.provider.calls.size() - 1), 0.0);
}

TEST(MetricsStoreLoop, VolumeChanges)
{
    StoreHarness h;
    h.store->start();
    h.settle();
    h.advance(0.5);
    std::size_t before = h.provider.calls.size();
    h.volumes.change(h.loop);
    h.settle();
    EXPECT_EQ(h.provider.calls.size(), before);
    EXPECT_TRUE(h.log.contains("volumes changed (panel closed): deferred to next panel open"));

    h.store->setDemand(MetricsDemand::panel(false));
    h.advance(3);
    before = h.provider.calls.size();
    h.volumes.change(h.loop);
    h.settle();
    ASSERT_EQ(h.provider.calls.size(), before + 2);
    EXPECT_EQ(h.provider.calls[before].kinds, K::volumes);
    EXPECT_EQ(h.provider.calls[before + 1].kinds, K::diskIO); // sampled recently, so on the tick
}

TEST(MetricsStoreLoop, LateResultsAfterStop)
{
    StoreHarness h;
    h.provider.holdAll = true;
    h.provider.make = [&](MetricKinds) {
        MetricsSnapshot s = MetricsFixtures::snapshot(MetricsFixture::busy);
        s.timestamp = h.clock.now();
        return s;
    };
    h.store->start();
    h.settle();
    h.store->stop();
    h.provider.releaseOldest(); // background system and volumes: dropped
    EXPECT_TRUE(h.store->system().model.empty());
    EXPECT_FALSE(h.store->inFlight().contains(K::system));
    h.provider.releaseOldest(); // foreground: still applied
    EXPECT_EQ(h.store->cpu().total, 0.68);
    h.advance(5);
    EXPECT_EQ(h.provider.calls.size(), 2u);
}

TEST(MetricsStoreLoop, StoreEndEndsTheLoop)
{
    StoreHarness h;
    h.provider.holdKinds = K::system;
    h.store->start();
    h.settle();
    h.store.reset();
    h.provider.releaseOldest(); // the answer finds no store and does nothing
    h.advance(5);
    EXPECT_EQ(h.provider.calls.size(), 2u);
}

} // namespace
} // namespace qelvane
