#include "EngineHarness.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using testing::EngineHarness;
using testing::utc;

const ShopNoticeKind kBehind{ShopNoticeKind::ClockBehind{}};
const ShopNoticeKind kJumped{ShopNoticeKind::ClockJumpedForward{}};

TEST(TrustedClockTest, AWallClockMoreThanSixtySecondsBehindIsNotTrusted)
{
    struct Case {
        double secondsBack;
        ClockVerdict verdict;
        bool behind;
    };
    const Case cases[] = {
        {59, ClockVerdict::ok, false},
        {60, ClockVerdict::ok, false},
        {61, ClockVerdict::behind, true},
        {3 * 86'400, ClockVerdict::behind, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsBack);
        EngineHarness h;
        const Date seen = h.clock.now();
        EXPECT_EQ(h.engine.days().observeClock(), ClockVerdict::ok);
        EXPECT_EQ(h.engine.days().lastSeen(), seen);

        h.setWall(seen.addingSeconds(-c.secondsBack));
        EXPECT_EQ(h.engine.days().observeClock(), c.verdict);
        EXPECT_EQ(h.engine.days().observeClock(), c.verdict);
        EXPECT_EQ(h.engine.days().clockStatus(), c.behind ? ClockStatus::behind(seen) : ClockStatus::ok());
        EXPECT_EQ(h.notices, c.behind ? std::vector<ShopNoticeKind>{kBehind} : std::vector<ShopNoticeKind>{});
        // lastSeen never moves back, so neither does the day.
        EXPECT_EQ(h.engine.days().lastSeen(), seen);
        EXPECT_EQ(h.engine.days().today().day, "2026-10-01");
    }
}

TEST(TrustedClockTest, TheWallClockIsTrustedUpToTwentySixHoursAheadOfTheMonotonicClock)
{
    struct Case {
        double secondsAhead;
        ClockVerdict verdict;
    };
    const Case cases[] = {
        {93'600, ClockVerdict::ok},
        {93'600.001, ClockVerdict::jumpedForward},
        {30 * 86'400, ClockVerdict::jumpedForward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsAhead);
        EngineHarness h;
        h.engine.days().observeClock();
        const Date anchor = h.clock.now();
        h.advance(120); // both clocks run on for two minutes
        const Date projected = anchor.addingSeconds(120);

        h.setWall(projected.addingSeconds(c.secondsAhead));
        const bool jumped = c.verdict == ClockVerdict::jumpedForward;
        EXPECT_EQ(h.engine.days().trustedNow(), jumped ? projected : h.clock.now());
        EXPECT_EQ(h.engine.days().observeClock(), c.verdict);
        EXPECT_EQ(h.engine.days().clockStatus(), jumped ? ClockStatus::jumpedForward() : ClockStatus::ok());
        EXPECT_EQ(h.notices, jumped ? std::vector<ShopNoticeKind>{kJumped} : std::vector<ShopNoticeKind>{});
        EXPECT_EQ(h.engine.days().lastSeen(), jumped ? projected : h.clock.now());
    }
}

TEST(TrustedClockTest, AJumpFollowsTheMonotonicClockUntilTheWallClockIsSetRight)
{
    EngineHarness h;
    h.engine.days().observeClock();
    const Date start = h.clock.now();
    h.setWall(start.addingSeconds(40 * 86'400));
    EXPECT_EQ(h.engine.days().observeClock(), ClockVerdict::jumpedForward);

    h.advance(3600);
    EXPECT_EQ(h.engine.days().trustedNow(), start.addingSeconds(3600));
    EXPECT_EQ(h.engine.days().observeClock(), ClockVerdict::jumpedForward);
    EXPECT_EQ(h.notices.size(), 1u); // the jump persisting posts nothing more
    EXPECT_EQ(h.engine.days().today().day, "2026-10-01");

    // Set right again: trusted at once, and not taken for a clock that went back.
    h.setWall(start.addingSeconds(3600));
    EXPECT_EQ(h.engine.days().observeClock(), ClockVerdict::ok);
    EXPECT_EQ(h.engine.days().clockStatus(), ClockStatus::ok());
    EXPECT_EQ(h.notices.size(), 1u);
}

TEST(TrustedClockTest, SleepIsNotAJumpAndARestartDropsTheAnchor)
{
    EngineHarness h;
    h.engine.days().observeClock();
    // A day and a half asleep: CLOCK_BOOTTIME counts it.
    h.advance(36 * 3600);
    EXPECT_EQ(h.engine.days().observeClock(), ClockVerdict::ok);

    // After a restart the anchor is from another session; the wall clock is trusted even far ahead.
    h.monotonic.reboot("boot-b", 5'000'000'000ull);
    h.setWall(h.clock.now().addingSeconds(10 * 86'400));
    EXPECT_EQ(h.engine.days().trustedNow(), h.clock.now());
    EXPECT_EQ(h.engine.days().observeClock(), ClockVerdict::ok);
    EXPECT_EQ(h.engine.days().clockAnchor()->bootSession, "boot-b");
}

TEST(TrustedClockTest, AMonotonicReadingBelowTheAnchorTrustsTheWallClock)
{
    EngineHarness h;
    h.engine.days().observeClock();
    h.monotonic.setNanoseconds(1);
    h.setWall(h.clock.now().addingSeconds(5 * 86'400));
    EXPECT_EQ(h.engine.days().observeClock(), ClockVerdict::ok);
}

TEST(TrustedClockTest, RollingTheDay)
{
    EngineHarness h;
    EXPECT_EQ(h.engine.days().today().day, ""); // a fresh save file
    h.engine.days().observeClock();
    EXPECT_EQ(h.engine.days().today().day, "2026-10-01");
    h.engine.activity().addDistance(10);
    EXPECT_EQ(h.engine.days().today().metersRun, 10);

    // After midnight, before anything ran, readers see the new day while `today` still holds the old.
    h.setWall(utc(2026, 10, 2, 0, 0, 5));
    h.monotonic.advanceBySeconds(h.clock.now().secondsSince(utc(2026, 10, 1, 9)));
    EXPECT_EQ(h.engine.days().currentCounters().day, "2026-10-02");
    EXPECT_EQ(h.engine.days().currentCounters().metersRun, 0);
    EXPECT_EQ(h.engine.days().today().day, "2026-10-01");

    h.engine.days().rollDayIfNeeded(h.clock.now());
    EXPECT_EQ(h.engine.days().today().day, "2026-10-02");
    EXPECT_EQ(h.engine.days().today().metersRun, 0);
    EXPECT_EQ(h.engine.activity().lifetime().metersRun, 10);
}

TEST(TrustedClockTest, CountersOfALaterDayStayUntilTheCalendarReachesIt)
{
    ShopState state;
    state.today.day = "2026-10-05";
    state.today.passiveFish = 7;
    EngineHarness h(state);
    h.engine.days().observeClock();
    EXPECT_EQ(h.engine.days().today().day, "2026-10-05");
    EXPECT_EQ(h.engine.days().currentCounters().passiveFish, 7);
}

TEST(TrustedClockTest, DayKeysShiftByCalendarDays)
{
    EngineHarness h;
    EXPECT_EQ(h.engine.days().key("2024-03-01", -1), std::optional<std::string>("2024-02-29"));
    EXPECT_EQ(h.engine.days().key("2026-12-31", 1), std::optional<std::string>("2027-01-01"));
    EXPECT_EQ(h.engine.days().key("yesterday", 1), std::nullopt);
    EXPECT_EQ(h.engine.days().dayKey(utc(2026, 10, 1, 23, 59, 59)), "2026-10-01");
    EXPECT_EQ(h.engine.days().dayKey(utc(2026, 10, 2)), "2026-10-02");
}

TEST(TrustedClockTest, DaysFollowTheCalendarsTimeZone)
{
    ShopState state;
    FixedClock clock(utc(2026, 10, 1, 23, 30)); // 01:30 on 2 October in Berlin
    FixedMonotonicSource monotonic(1'000'000'000ull);
    FixedActivitySource activity;
    const Calendar berlin = *Calendar::named("Europe/Berlin");
    Wallet wallet(0, {}, clock, berlin);
    Inventory inventory({}, "cat");
    AchievementTracker achievements({}, {}, wallet, clock);
    EconomyEvents events;
    EconomyEngine engine(state, wallet, inventory, achievements, clock, berlin, monotonic, activity, events);
    engine.days().observeClock();
    EXPECT_EQ(engine.days().today().day, "2026-10-02");
}

} // namespace
} // namespace qelvane
