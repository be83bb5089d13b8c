/*
 * These tests feed activity into the engine, such as distance, downloads, samples, panel events
 * and moods, and check what reaches the lifetime totals, today's figures, the achievements and the
 * wallet. Time matters in several of them: the engine measures how long a mood lasted when the
 * next report or mood change arrives, so the tests advance the clock first and then send a report.
 * The change counter shows which events ask for a save. Bad numbers and extreme amounts are mixed
 * in because one of them could spoil a running total for good.
 */
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qelvane {
namespace {

using testing::EngineHarness;
using testing::utc;

// NaN compares false with everything, so a guard like value <= 0 would let it through, and adding
// it once would turn a total into NaN.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(EconomyEventsTest, DistanceReportsAreCappedAndFeedTheMarathon)
{
    EngineHarness h;
    h.engine.activity().addDistance(500);
    // One report counts for at most 60 metres, and the capped value goes to the lifetime, today's
    // and the mascot's totals alike.
    EXPECT_EQ(h.engine.activity().lifetime().metersRun, 60);
    EXPECT_EQ(h.engine.days().today().metersRun, 60);
    EXPECT_EQ(h.engine.activity().lifetime().metersByMascot.at("cat"), 60);
    for (double bad : {0.0, -5.0, kNaN, kInfinity})
        h.engine.activity().addDistance(bad);
    EXPECT_EQ(h.engine.activity().lifetime().metersRun, 60);

    for (int i = 0; i < 23; ++i)
        h.engine.activity().addDistance(10); // 290 m
    // The total is 60 + 230 = 290 metres. This is an exact comparison, and a plain floor(0.29 *
    // 100) / 100 would fail it, because in doubles that product falls just below 29.
    EXPECT_EQ(h.achievements.progress().at(AchievementID::marathon), 0.29);
    h.engine.activity().addDistance(9);
    // At 299 metres progress is cut down to a hundredth, not rounded up to 0.3, so it cannot show
    // a step that has not been reached.
    EXPECT_EQ(h.achievements.progress().at(AchievementID::marathon), 0.29);
    EXPECT_EQ(h.changes, 0); // saved with the next save something else asks for
}

TEST(EconomyEventsTest, DownloadsFeedTheDataHoarderAndUnlockAtTheExactGoal)
{
    EngineHarness h;
    h.engine.activity().addDownloaded(2.345e9);
    // 2.345 billion bytes show as 2.34, cut to hundredths.
    EXPECT_EQ(h.achievements.progress().at(AchievementID::dataHoarder), 2.34);
    h.engine.activity().addDownloaded(kNaN);
    h.engine.activity().addDownloaded(-1);
    EXPECT_EQ(h.engine.activity().lifetime().bytesDownloaded, 2.345e9);
    // Both amounts are whole numbers of bytes, so they add up to exactly 10 billion with no
    // rounding error, and reaching the goal is enough to unlock.
    h.engine.activity().addDownloaded(7.655e9);
    EXPECT_TRUE(h.achievements.isUnlocked(AchievementID::dataHoarder));
}

TEST(EconomyEventsTest, SamplesReplaceThePeaksOnlyBeyondTheirSteps)
{
    struct Case {
        double cpu;
        std::optional<double> hottest;
        double peakAfter;
        std::optional<double> hottestAfter;
        bool changed;
    };
    // The rows run in order on one engine, so each is judged against the peaks left by the rows
    // before it. A sample is compared with the stored peak, not the previous sample: 0.503 is too
    // close to 0.5 to replace it, while 0.506 is far enough above. A load of 1.4 is held to 1.0,
    // and NaN or infinity changes nothing.
    const Case cases[] = {
        {0.5, 41.0, 0.5, 41.0, true},         {0.503, 41.2, 0.5, 41.0, false},
        {0.506, 41.3, 0.506, 41.3, true},     {kNaN, std::nullopt, 0.506, 41.3, false},
        {0.2, kInfinity, 0.506, 41.3, false}, {1.4, -3.0, 1.0, 41.3, true},
    };
    EngineHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cpu);
        const int before = h.changes;
        h.advance(1);
        h.engine.activity().recordSample(c.cpu, std::string("make"), c.hottest);
        EXPECT_EQ(h.engine.days().today().peakCPU, c.peakAfter);
        EXPECT_EQ(h.engine.days().today().hottestC, c.hottestAfter);
        // A sample that raises both peaks still reports one change, as the first and third rows
        // show.
        EXPECT_EQ(h.changes - before, c.changed ? 1 : 0);
    }
    EXPECT_EQ(h.engine.days().today().peakCPUProcess, std::optional<std::string>("make"));
}

TEST(EconomyEventsTest, TheWelcomeGiftIsPaidOnceOnTheFirstClose)
{
    EngineHarness h;
    h.engine.handle(AppEvent::panelOpened());
    h.engine.handle(AppEvent::panelClosed());
    EXPECT_TRUE(h.engine.activity().welcomeGiftGranted());
    // The clock has not moved in this test, so the creation time equals the moment of the close.
    EXPECT_EQ(h.engine.activity().createdAt(), h.clock.now());
    EXPECT_EQ(h.wallet.balance(), 100 + 50); // the gift and the Hello, Human reward
    // Lifetime earnings follow from the wallet's recorded entries, which the harness passes to
    // noteLedger, so both payments must show up here too.
    EXPECT_EQ(h.engine.activity().lifetime().fishEarned, 150);
    EXPECT_TRUE(h.achievements.isUnlocked(AchievementID::helloHuman));

    h.engine.handle(AppEvent::panelOpened());
    h.engine.handle(AppEvent::panelClosed());
    EXPECT_EQ(h.wallet.balance(), 150);
}

TEST(EconomyEventsTest, ClosingThePanelLeavesADeferredGiftToTheFirstRunFlow)
{
    EngineHarness h;
    h.engine.activity().setDefersWelcomeGift(true);
    h.engine.handle(AppEvent::panelOpened());
    h.engine.handle(AppEvent::panelClosed());
    EXPECT_FALSE(h.engine.activity().welcomeGiftGranted());
    // With the gift deferred, closing the panel pays neither the gift nor the achievement reward
    // that came with it in the test above.
    EXPECT_EQ(h.wallet.balance(), 0);

    // The flow's gift step grants it.
    h.engine.activity().grantWelcomeGiftIfNeeded();
    EXPECT_TRUE(h.engine.activity().welcomeGiftGranted());
    EXPECT_EQ(h.wallet.ledger().front().reason, LedgerReason::welcomeGift());
}

TEST(EconomyEventsTest, CountedEvents)
{
    EngineHarness h;
    // The two events differ in their flag, yet both count as a quit. The achievement unlocks once,
    // so its 25 fish are not paid again.
    h.engine.handle(AppEvent::processQuit("make", false));
    h.engine.handle(AppEvent::processQuit("cc1plus", true));
    EXPECT_EQ(h.engine.activity().lifetime().processesQuit, 2);
    EXPECT_TRUE(h.achievements.isUnlocked(AchievementID::cleanupCrew));
    EXPECT_EQ(h.wallet.balance(), 25); // paid once

    h.engine.handle(AppEvent::mascotPetted());
    EXPECT_EQ(h.engine.activity().lifetime().pets, 1);
    EXPECT_EQ(h.achievements.progress().at(AchievementID::goodKitty), 1);
    // Two quits and one petting, one change each.
    EXPECT_EQ(h.changes, 3);

    // These events leave the state alone, so they must not ask for a save.
    for (const AppEvent& ignored : {AppEvent::appLaunched(true), AppEvent::fishGranted(5), AppEvent::goldenFishCaught(),
                                    AppEvent::mascotEquipped("fox")})
        h.engine.handle(ignored);
    EXPECT_EQ(h.changes, 3);
}

TEST(EconomyEventsTest, FullThrottleNeedsTwentySecondsOfOnePanic)
{
    struct Case {
        int seconds;
        bool unlocked;
    };
    for (const Case& c : {Case{19, false}, Case{20, true}}) {
        SCOPED_TRACE(c.seconds);
        EngineHarness h;
        h.engine.handle(AppEvent::moodEntered(MascotMood::panic));
        EXPECT_EQ(h.engine.activity().lifetime().panicMoments, 1);
        EXPECT_EQ(h.engine.days().today().panicMoments, 1);
        // Time in panic is added up as samples arrive, so the clock moves before each report.
        // After 20 steps the total is exactly 20 seconds, which is enough; 19 is not.
        for (int i = 0; i < c.seconds; ++i) {
            h.advance(1);
            h.engine.activity().addDistance(1); // one sample a second
        }
        EXPECT_EQ(h.achievements.isUnlocked(AchievementID::fullThrottle), c.unlocked);
    }
}

TEST(EconomyEventsTest, SleepCountsPiecewiseAndSkipsLongGaps)
{
    EngineHarness h;
    h.engine.handle(AppEvent::moodEntered(MascotMood::sleeping));
    h.engine.handle(AppEvent::moodEntered(MascotMood::sleeping)); // the same mood again changes nothing
    for (int i = 0; i < 36; ++i) {
        h.advance(1);
        // A report of zero metres adds no distance but still lets the engine count the second that
        // has passed.
        h.engine.activity().addDistance(0);
    }
    EXPECT_EQ(h.engine.days().today().secondsAsleep, 36);
    // 36 seconds are 0.01 of an hour.
    EXPECT_EQ(h.achievements.progress().at(AchievementID::catNap), 0.01);

    h.advance(3600); // the machine slept for an hour
    h.engine.activity().addDistance(0);
    // The long gap is dropped whole rather than shortened to some limit, so the total stays at 36.
    EXPECT_EQ(h.engine.activity().lifetime().secondsAsleep, 36);

    h.advance(60);
    // Leaving the mood closes the stretch by itself, without a distance report. The 60 second gap
    // is short enough to count, giving 36 + 60 = 96.
    h.engine.handle(AppEvent::moodEntered(MascotMood::overheated));
    EXPECT_EQ(h.engine.activity().lifetime().secondsAsleep, 96);
    EXPECT_EQ(h.engine.activity().lifetime().overheatMoments, 1);
    EXPECT_TRUE(h.achievements.isUnlocked(AchievementID::hotPaws));
}

TEST(EconomyEventsTest, NightOwlHours)
{
    struct Case {
        int hour;
        int minute;
        double second;
        bool unlocked;
    };
    // The window includes 02:00:00 and ends just before 04:00:00.
    const Case cases[] = {
        {1, 59, 59, false}, {2, 0, 0, true}, {2, 30, 0, true}, {3, 59, 59, true}, {4, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hour << ":" << c.minute << ":" << c.second);
        EngineHarness h(ShopState(), utc(2026, 10, 2, c.hour, c.minute, c.second));
        h.engine.handle(AppEvent::mascotPetted());
        EXPECT_EQ(h.achievements.isUnlocked(AchievementID::nightOwl), c.unlocked);
    }

    // The trusted time decides: a wall clock set far ahead to 02:30 does not count.
    EngineHarness h(ShopState(), utc(2026, 10, 1, 12));
    // Noon is noted first, so the later wall time, unsupported by the monotonic clock, can be
    // recognised as a jump.
    h.engine.days().observeClock();
    h.setWall(utc(2026, 10, 5, 2, 30));
    h.engine.handle(AppEvent::panelOpened());
    EXPECT_FALSE(h.achievements.isUnlocked(AchievementID::nightOwl));
}

TEST(EconomyEventsTest, LedgerTotalsSplitEarningsFromSpending)
{
    struct Case {
        std::int64_t amount;
        LedgerReason reason;
        std::int64_t earned;
        std::int64_t spent;
    };
    // Debug grants count as neither earned nor spent, while a negative correction counts as spent.
    // The smallest 64-bit integer has no positive counterpart, so its spending stops at the
    // largest value instead of overflowing.
    const Case cases[] = {
        {100, LedgerReason::welcomeGift(), 100, 0},
        {-250, LedgerReason::purchase("fox"), 0, 250},
        {40, LedgerReason::debug("qa"), 0, 0},
        {-3, LedgerReason::correction("qa"), 0, 3},
        {0, LedgerReason::passive(), 0, 0},
        {std::numeric_limits<std::int64_t>::min(), LedgerReason::correction("edited"), 0,
         std::numeric_limits<std::int64_t>::max()},
    };
    // A fresh engine for each row keeps the totals from adding up across rows.
    for (const Case& c : cases) {
        EngineHarness h;
        h.engine.activity().noteLedger(c.amount, c.reason);
        EXPECT_EQ(h.engine.activity().lifetime().fishEarned, c.earned) << c.amount;
        EXPECT_EQ(h.engine.activity().lifetime().fishSpent, c.spent) << c.amount;
    }
}

} // namespace
} // namespace qelvane
