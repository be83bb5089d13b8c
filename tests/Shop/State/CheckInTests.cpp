/*
 * These tests drive daily check-ins through an engine whose clock starts on 1 October 2026 at
 * 09:00 UTC. A test seeds a saved streak, moves the clock by whole days where it needs to, checks
 * in, and then compares the receipt with the wallet, the streak state, the achievements and the
 * posted notices. Two tests skip the engine and give StreakRules fixed input, so the reward ladder
 * and the saver rules are pinned apart from the clock. The last tests read the week card, which
 * has to forecast what a check-in would do before it happens.
 */
#include "EngineHarness.h"

#include "Shop/State/StreakRules.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using testing::EngineHarness;
using testing::utc;
using K = ShopNoticeKind;

// The best streak is seeded equal to the current one, so a later check on best shows whether the
// engine raised it or kept it.
ShopState withStreak(std::optional<std::string> lastCheckInDay, std::int64_t current,
                     std::optional<std::string> lastSaverDay = std::nullopt)
{
    ShopState state;
    state.streak.lastCheckInDay = std::move(lastCheckInDay);
    state.streak.current = current;
    state.streak.best = current;
    state.streak.lastSaverDay = std::move(lastSaverDay);
    return state;
}

// Returns a reference into the outcome, so callers that pass a temporary must copy the receipt or
// read a field within the same statement. A refused check-in fails the test but yields an empty
// receipt, which lets the remaining checks run without a null dereference.
const CheckInReceipt& granted(const CheckInOutcome& outcome)
{
    static const CheckInReceipt none;
    EXPECT_NE(outcome.granted(), nullptr);
    return outcome.granted() ? *outcome.granted() : none;
}

TEST(CheckInTest, RewardsRiseForSevenDaysThenStay)
{
    // The reward is 10 plus 5 for each day after the first, held between days 1 and 7: day 4 gives
    // 10 + 3 * 5 = 25, and day 365 still gives 40. The two integer limits are there because
    // subtracting 1 from the smallest value before clamping would overflow.
    const std::pair<std::int64_t, std::int64_t> rewards[] = {
        {1, 10},
        {2, 15},
        {3, 20},
        {4, 25},
        {5, 30},
        {6, 35},
        {7, 40},
        {8, 40},
        {365, 40},
        {0, 10},
        {std::numeric_limits<std::int64_t>::min(), 10},
        {std::numeric_limits<std::int64_t>::max(), 40},
    };
    for (const auto& [day, reward] : rewards)
        EXPECT_EQ(StreakRules::reward(day), reward) << day;
}

TEST(CheckInTest, EightConsecutiveDaysPayTheLadder)
{
    EngineHarness h;
    std::vector<std::int64_t> paid;
    // The clock moves after the check-in, so the eighth one falls on 8 October and the loop leaves
    // the clock on 9 October. The streak read below is the stored one and still says 8 on that
    // later day.
    for (int day = 0; day < 8; ++day) {
        paid.push_back(granted(h.engine.checkIn().checkIn()).reward);
        h.advance(86'400);
    }
    EXPECT_EQ(paid, (std::vector<std::int64_t>{10, 15, 20, 25, 30, 35, 40, 40}));
    EXPECT_EQ(h.engine.checkIn().streak().current, 8);
    EXPECT_EQ(h.engine.checkIn().streak().totalCheckIns, 8);
    EXPECT_EQ(h.engine.checkIn().streak().checkInDays.back(), "2026-10-08");
    EXPECT_TRUE(h.achievements.isUnlocked(AchievementID::weekStreak));
    // The week achievement unlocks without posting a shop notice.
    EXPECT_TRUE(h.notices.empty());
}

TEST(CheckInTest, TheFirstCheckInAndASecondOnTheSameDay)
{
    EngineHarness h;
    const CheckInReceipt first = granted(h.engine.checkIn().checkIn());
    EXPECT_EQ(first, (CheckInReceipt{"2026-10-01", 1, 10, false, std::nullopt, false, {}}));
    // Paying the reward and updating the streak together report a single change.
    EXPECT_EQ(h.changes, 1);

    h.advance(3600);
    // An hour later it is still 1 October, so the outcome carries no receipt, reports no change
    // and pays nothing.
    EXPECT_EQ(h.engine.checkIn().checkIn(), CheckInOutcome{CheckInOutcome::AlreadyCheckedIn{}});
    EXPECT_EQ(h.changes, 1);
    EXPECT_EQ(h.wallet.balance(), 10);
}

TEST(CheckInTest, PreviewAppliesTheSaverRules)
{
    const Calendar calendar = Calendar::utc();
    struct Case {
        const char* name;
        ShopState state;
        std::string day;
        // In order: the streak day a check-in would give, the missed day the saver would cover,
        // and the length of the streak that would be lost.
        StreakRules::Preview expected;
    };
    // The saver's seven days run up to the missed day, not to the day of the check-in: from 2 to 9
    // October is 7 and qualifies, from 3 to 9 October is 6 and does not. A covered day counts
    // towards the streak, so 4 becomes 6. An unreadable last day starts over without reporting a
    // loss, while an unreadable saver day makes the saver unavailable and the 4 days are lost.
    const Case cases[] = {
        {"first ever", withStreak(std::nullopt, 0), "2026-10-10", {1, std::nullopt, std::nullopt}},
        {"same day", withStreak("2026-10-10", 4), "2026-10-10", {4, std::nullopt, std::nullopt}},
        {"before the last", withStreak("2026-10-10", 4), "2026-10-08", {4, std::nullopt, std::nullopt}},
        {"next day", withStreak("2026-10-09", 4), "2026-10-10", {5, std::nullopt, std::nullopt}},
        {"one missed, saver never used", withStreak("2026-10-08", 4), "2026-10-10", {6, "2026-10-09", std::nullopt}},
        {"one missed, saver 7 days ago",
         withStreak("2026-10-08", 4, "2026-10-02"),
         "2026-10-10",
         {6, "2026-10-09", std::nullopt}},
        {"one missed, saver 6 days ago", withStreak("2026-10-08", 4, "2026-10-03"), "2026-10-10", {1, std::nullopt, 4}},
        {"two missed, saver ready", withStreak("2026-10-07", 4), "2026-10-10", {1, std::nullopt, 4}},
        {"unreadable last day", withStreak("someday", 4), "2026-10-10", {1, std::nullopt, std::nullopt}},
        {"unreadable saver day", withStreak("2026-10-08", 4, "x"), "2026-10-10", {1, std::nullopt, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StreakRules::preview(c.state.streak, c.day, calendar), c.expected) << c.name;
}

TEST(CheckInTest, TheSaverCoversOneMissedDayAndRechargesAfterSevenDays)
{
    EngineHarness h(withStreak("2026-09-29", 5)); // 30 September was missed
    const CheckInReceipt saved = granted(h.engine.checkIn().checkIn());
    // Day 5 was 29 September, the saved 30 September counts as day 6, and today is day 7, which
    // pays the top reward.
    EXPECT_EQ(saved.streakDay, 7);
    EXPECT_EQ(saved.reward, 40);
    EXPECT_TRUE(saved.saverUsed);
    EXPECT_EQ(h.notices, std::vector<ShopNoticeKind>{K{K::StreakSaved{"2026-09-30"}}});
    EXPECT_EQ(h.engine.checkIn().streak().savedDays, std::vector<std::string>{"2026-09-30"});

    // Missing 3 October, within 7 days of the saved day: the streak restarts and says so.
    h.advance(86'400);
    granted(h.engine.checkIn().checkIn());
    // The check-in on 2 October made the streak 8. Two days on it is 4 October, and the missed 3
    // October is just three days after the saved day.
    h.advance(2 * 86'400);
    const CheckInReceipt reset = granted(h.engine.checkIn().checkIn());
    EXPECT_EQ(reset.streakDay, 1);
    EXPECT_EQ(reset.resetFrom, std::optional<std::int64_t>(8));
    EXPECT_EQ(h.notices.back(), K{K::StreakReset{8}});
    // A reset leaves the best streak at the 8 reached before it.
    EXPECT_EQ(h.engine.checkIn().streak().best, 8);
    // Progress falls back with the streak.
    EXPECT_EQ(h.achievements.progress().at(AchievementID::monthlyRegular), 1);
}

TEST(CheckInTest, ALastCheckInDayThatNamesNoDayDoesNotBlockCheckIns)
{
    // "x" sorts after every real key, so by text order alone it would count as collected for ever.
    EngineHarness h(withStreak("x", 4));
    // The card and the check-in must agree on an unreadable day, or the button would be offered
    // and then refused, or the reverse.
    EXPECT_TRUE(h.engine.checkIn().streakWeek().canCollect);
    const CheckInReceipt receipt = granted(h.engine.checkIn().checkIn());
    EXPECT_EQ(receipt.streakDay, 1);
    // With no readable last day there is nothing to measure a gap from, so the old 4 is not
    // reported as lost. The check-in then overwrites the bad key with a real one.
    EXPECT_EQ(receipt.resetFrom, std::nullopt);
    EXPECT_EQ(h.engine.checkIn().streak().lastCheckInDay, std::optional<std::string>("2026-10-01"));
}

TEST(CheckInTest, EndingAStreakOfOnePostsNoNotice)
{
    // Ten days were missed, from 21 to 30 September, far beyond the one day a saver covers. The
    // receipt still reports the lost streak of 1; the notice alone is held back.
    EngineHarness h(withStreak("2026-09-20", 1));
    const CheckInReceipt receipt = granted(h.engine.checkIn().checkIn());
    EXPECT_EQ(receipt.resetFrom, std::optional<std::int64_t>(1));
    EXPECT_TRUE(h.notices.empty());
}

TEST(CheckInTest, DayThirtyAdoptsTheGoldenCatForGood)
{
    // Day 30 also unlocks an achievement, whose callback re-checks mascot unlocks before the check-in does
    // (the harness wires it as the store does); the receipt must still name the cat.
    EngineHarness h(withStreak("2026-09-30", 29));
    const CheckInReceipt receipt = granted(h.engine.checkIn().checkIn());
    EXPECT_EQ(receipt.streakDay, 30);
    EXPECT_EQ(receipt.unlockedMascots, std::vector<MascotID>{"goldenCat"});
    EXPECT_TRUE(h.inventory.owns("goldenCat"));
    // Unlocks are evaluated twice during this check-in, yet the cat must be announced once.
    EXPECT_EQ(h.notices, std::vector<ShopNoticeKind>{K{K::SecretUnlocked{"goldenCat"}}});
    EXPECT_TRUE(h.achievements.isUnlocked(AchievementID::monthlyRegular));

    // Now it is 6 October with four days missed, so the streak restarts. Ownership does not depend
    // on the running streak, and the receipt lists new unlocks, of which there are none.
    h.advance(5 * 86'400);
    const CheckInReceipt broken = granted(h.engine.checkIn().checkIn());
    EXPECT_EQ(broken.streakDay, 1);
    EXPECT_TRUE(broken.unlockedMascots.empty());
    EXPECT_TRUE(h.inventory.owns("goldenCat"));
}

TEST(CheckInTest, AClockSetBackWaitsUntilItCatchesUp)
{
    EngineHarness h;
    // The engine needs a reading from before the change to notice that the wall clock has gone
    // back.
    h.engine.days().observeClock();
    const Date seen = h.clock.now();
    h.setWall(seen.addingSeconds(-2 * 86'400));
    EXPECT_EQ(h.engine.checkIn().checkIn(), CheckInOutcome{CheckInOutcome::ClockRejected{}});
    EXPECT_EQ(h.wallet.balance(), 0);
    EXPECT_EQ(h.engine.checkIn().streak(), StreakState());

    // A clock 59 seconds behind the latest reading is tolerated, and at 08:59:01 it is still the
    // same day.
    h.setWall(seen.addingSeconds(-59));
    EXPECT_EQ(granted(h.engine.checkIn().checkIn()).day, "2026-10-01");
}

TEST(CheckInTest, ACheckInWhileTheClockRunsFarAheadCountsOnTheTrustedDay)
{
    EngineHarness h(withStreak("2026-09-30", 3));
    h.engine.days().observeClock();
    // The wall clock now reads 10 November while the monotonic clock has not moved. The check-in
    // is dated 1 October, extends the streak from 3 to 4 and flags the jump on the receipt.
    h.setWall(h.clock.now().addingSeconds(40 * 86'400));
    const CheckInReceipt receipt = granted(h.engine.checkIn().checkIn());
    EXPECT_EQ(receipt.day, "2026-10-01");
    EXPECT_EQ(receipt.streakDay, 4);
    EXPECT_TRUE(receipt.clockJumped);
}

TEST(CheckInTest, TheWeekCardPlacesTodayInItsStretchOfSeven)
{
    struct Case {
        std::int64_t current; // streak before today's check-in, last collected yesterday
        std::int64_t dayInWeek;
        std::int64_t firstDot;
    };
    // After 7 days today is streak day 8, the first dot of the second stretch. After 13 it is day
    // 14, the seventh dot of the same stretch, which still starts at 8.
    for (const Case& c : {Case{7, 1, 8}, Case{13, 7, 8}, Case{0, 1, 1}}) {
        SCOPED_TRACE(c.current);
        // A streak of 0 is seeded without a last day, as for someone who has not checked in
        // before.
        EngineHarness h(withStreak(c.current ? std::optional<std::string>("2026-09-30") : std::nullopt, c.current));
        const StreakWeek week = h.engine.checkIn().streakWeek();
        EXPECT_EQ(week.dayInWeek, c.dayInWeek);
        EXPECT_EQ(week.dots.front().streakDay, c.firstDot);
        EXPECT_EQ(week.dots[c.dayInWeek - 1].state, StreakDot::State::available);
        EXPECT_TRUE(week.dots[c.dayInWeek - 1].isToday);
        // Today sits at index dayInWeek - 1, so this starts at the dot after it. On the seventh
        // day there are no dots left to check.
        for (std::int64_t i = c.dayInWeek; i < 7; ++i)
            EXPECT_EQ(week.dots[i].state, StreakDot::State::upcoming);
    }
}

TEST(CheckInTest, TheWeekCardShowsAPendingRestart)
{
    // Five days were missed, from 26 to 30 September. The card already shows the streak as 0 and
    // offers the day 1 reward before the check-in that stores the restart.
    EngineHarness h(withStreak("2026-09-25", 6));
    const StreakWeek week = h.engine.checkIn().streakWeek();
    EXPECT_EQ(week.current, 0);
    EXPECT_TRUE(week.restartsToday);
    EXPECT_EQ(week.collectReward, std::optional<std::int64_t>(10));
    EXPECT_EQ(week.tomorrowReward, 15);
    EXPECT_EQ(week.best, 6);
}

TEST(CheckInTest, TheWeekCardShowsTheSavedDayAndTheSaverRecharge)
{
    EngineHarness h(withStreak("2026-09-29", 2));
    StreakWeek week = h.engine.checkIn().streakWeek();
    // The saver is shown as spoken for before the check-in spends it. It is ready again on 7
    // October, seven days after the day it covers.
    EXPECT_EQ(week.saverCovering, std::optional<std::string>("2026-09-30"));
    EXPECT_FALSE(week.saverAvailable);
    EXPECT_EQ(week.saverReadyDay, std::optional<std::string>("2026-10-07"));
    // Dots are indexed by streak day minus 1. Days 1 and 2 were collected up to 29 September, day
    // 3 is the saved 30 September, and today is day 4.
    EXPECT_EQ(week.dots[3].state, StreakDot::State::available); // streak day 4
    EXPECT_EQ(week.dots[2].state, StreakDot::State::saved);
    EXPECT_EQ(week.dots[2].day, std::optional<std::string>("2026-09-30"));
    EXPECT_EQ(week.dots[1].state, StreakDot::State::collected);
    EXPECT_EQ(week.dots[1].day, std::optional<std::string>("2026-09-29"));

    granted(h.engine.checkIn().checkIn());
    week = h.engine.checkIn().streakWeek();
    EXPECT_FALSE(week.canCollect);
    EXPECT_EQ(week.collectReward, std::nullopt);
    EXPECT_EQ(week.dots[3].state, StreakDot::State::collected);
    EXPECT_EQ(week.dots[2].state, StreakDot::State::saved);
    // Once the check-in has stored the saved day, nothing is pending, but the dot stays marked as
    // saved and the recharge date does not move.
    EXPECT_EQ(week.saverCovering, std::nullopt);
    // Tomorrow (2 October) could not be covered: the saver covered 30 September.
    EXPECT_FALSE(week.saverAvailable);
    EXPECT_EQ(week.saverReadyDay, std::optional<std::string>("2026-10-07"));
}

} // namespace
} // namespace qelvane
