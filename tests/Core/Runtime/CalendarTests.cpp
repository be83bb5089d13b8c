#include "Core/Runtime/Calendar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace qelvane;

namespace {

Date utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return *Calendar::utc().date(year, month, day, hour, minute);
}

Calendar zone(const char* id)
{
    auto calendar = Calendar::named(id);
    EXPECT_TRUE(calendar.has_value()) << id;
    return calendar.value_or(Calendar::utc());
}

} // namespace

TEST(Calendar, UtcDatesMatchUnixTime)
{
    EXPECT_EQ(utc(2001, 1, 1), Date());
    EXPECT_EQ(utc(1970, 1, 1).unixSeconds(), 0.0);
    EXPECT_EQ(utc(1, 1, 1), Date::distantPast());
    const CalendarFields f = Calendar::utc().fields(Date::fromUnixSeconds(1700000000));
    EXPECT_EQ(f, (CalendarFields{2023, 11, 14, 22, 13, 20, 3}));
}

TEST(Calendar, UnknownZoneNamesAreRefused)
{
    EXPECT_FALSE(Calendar::named("Mars/Olympus_Mons"));
    EXPECT_FALSE(Calendar::named(""));
    EXPECT_EQ(zone("Europe/Berlin").zoneId(), "Europe/Berlin");
}

TEST(Calendar, SpringForwardDayIsTwentyThreeHoursLong)
{
    const Calendar berlin = zone("Europe/Berlin");
    // 2024-03-31: 02:00 CET jumps to 03:00 CEST.
    const Date noon = *berlin.date(2024, 3, 31, 12);
    const Date start = berlin.startOfDay(noon);
    EXPECT_EQ(start, utc(2024, 3, 30, 23));
    EXPECT_EQ(berlin.startOfNextDay(noon).secondsSince(start), 23 * 3600.0);
    // Adding a day keeps the wall-clock time across the change.
    const Date before = *berlin.date(2024, 3, 30, 9, 30);
    const Date after = berlin.addingDays(before, 1);
    EXPECT_EQ(berlin.hour(after), 9);
    EXPECT_EQ(after.secondsSince(before), 23 * 3600.0);
    EXPECT_EQ(berlin.daysBetween(before, after), 1);
    // 02:30 does not exist that day: it moves forward past the gap.
    EXPECT_EQ(berlin.hour(*berlin.date(2024, 3, 31, 2, 30)), 3);
    // Autumn: the repeated 02:30 takes its first occurrence (still CEST, UTC+2).
    EXPECT_EQ(*berlin.date(2024, 10, 27, 2, 30), utc(2024, 10, 27, 0, 30));
    EXPECT_EQ(berlin.startOfNextDay(*berlin.date(2024, 10, 27, 12))
                  .secondsSince(berlin.startOfDay(*berlin.date(2024, 10, 27, 12))),
              25 * 3600.0);
}

TEST(Calendar, DayStartsAfterAGapThatSwallowsMidnight)
{
    // Brazil moved its clocks from 00:00 to 01:00 on 2018-11-04: that day began at 01:00 local.
    const Calendar saoPaulo = zone("America/Sao_Paulo");
    const Date noon = *saoPaulo.date(2018, 11, 4, 12);
    const Date start = saoPaulo.startOfDay(noon);
    EXPECT_EQ(start, utc(2018, 11, 4, 3));
    EXPECT_EQ(saoPaulo.hour(start), 1);
    EXPECT_EQ(saoPaulo.day(start), 4);
    EXPECT_EQ(saoPaulo.startOfNextDay(*saoPaulo.date(2018, 11, 3, 12)), start);
}

TEST(Calendar, MonthEndsAndLeapDays)
{
    const Calendar calendar = zone("America/New_York");
    struct Case {
        int year, month, day, add;
        int expectYear, expectMonth, expectDay;
    };
    const Case cases[] = {
        {2023, 1, 31, 1, 2023, 2, 1},  {2024, 2, 28, 1, 2024, 2, 29}, {2023, 2, 28, 1, 2023, 3, 1},
        {2023, 12, 31, 1, 2024, 1, 1}, {2024, 3, 1, -1, 2024, 2, 29}, {2024, 1, 1, 366, 2025, 1, 1},
    };
    for (const Case& c : cases) {
        const Date d = calendar.addingDays(*calendar.date(c.year, c.month, c.day, 8), c.add);
        const CalendarFields f = calendar.fields(d);
        EXPECT_EQ(f.year, c.expectYear) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(f.month, c.expectMonth) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(f.day, c.expectDay) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(f.hour, 8);
    }
    EXPECT_FALSE(calendar.date(2023, 2, 29));
    EXPECT_TRUE(calendar.date(2024, 2, 29));
    EXPECT_FALSE(calendar.date(2024, 4, 31));
    EXPECT_FALSE(calendar.date(2024, 13, 1));
    EXPECT_FALSE(calendar.date(2024, 1, 1, 24));
}

TEST(Calendar, DaysBetweenCountsCalendarDaysNotPeriods)
{
    const Calendar tokyo = zone("Asia/Tokyo");
    const Date lateEvening = *tokyo.date(2024, 5, 1, 23, 59);
    const Date earlyMorning = *tokyo.date(2024, 5, 2, 0, 1);
    EXPECT_EQ(tokyo.daysBetween(lateEvening, earlyMorning), 1);
    EXPECT_EQ(tokyo.daysBetween(earlyMorning, lateEvening), -1);
    EXPECT_TRUE(tokyo.isSameDay(*tokyo.date(2024, 5, 2, 0, 0), earlyMorning));
}

TEST(Calendar, NamedZonesIgnoreTheProcessZone)
{
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    setenv("TZ", "Pacific/Kiritimati", 1); // UTC+14
    tzset();
    const Calendar berlin = zone("Europe/Berlin");
    const Date moment = utc(2024, 7, 1, 22, 30);
    EXPECT_EQ(berlin.hour(moment), 0);
    EXPECT_EQ(berlin.day(moment), 2);
    EXPECT_EQ(berlin.secondsFromUtc(moment), 7200);
    EXPECT_EQ(Calendar::utc().hour(moment), 22);
    EXPECT_EQ(Calendar::current().zoneId(), "Pacific/Kiritimati");
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(Calendar, TheCurrentZoneFollowsAChangeOfTZ)
{
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    for (const char* name : {"Asia/Tokyo", "Asia/Tokyo", "America/Chicago", "Asia/Tokyo"}) {
        setenv("TZ", name, 1);
        tzset();
        EXPECT_EQ(Calendar::current().zoneId(), name);
    }
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Without TZ, the usual case on a desktop, the system's zone is read once and not on every sample.
TEST(Calendar, WithoutTZTheSystemsZoneIsReadOnce)
{
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    unsetenv("TZ");
    tzset();
    const std::string first = Calendar::current().zoneId();
    const int reads = Calendar::hostZoneReads();
    for (int sample = 0; sample < 3; ++sample)
        EXPECT_EQ(Calendar::current().zoneId(), first);
    EXPECT_EQ(Calendar::hostZoneReads(), reads);
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    tzset();
}

TEST(Calendar, FixedOffsetZonesTakeAnyWholeSecondsUpToEighteenHours)
{
    struct Case {
        std::int64_t seconds;
        const char* id;
    };
    for (const Case& c : {Case{19800, "GMT+05:30"}, Case{-12600, "GMT-03:30"}, Case{0, "GMT+00:00"},
                          Case{64800, "GMT+18:00"}, Case{3723, "GMT+01:02:03"}}) {
        const auto calendar = Calendar::fixedOffset(c.seconds);
        ASSERT_TRUE(calendar) << c.seconds;
        EXPECT_EQ(calendar->zoneId(), c.id);
        EXPECT_EQ(calendar->secondsFromUtc(utc(2026, 7, 1)), c.seconds);
    }
    EXPECT_EQ(Calendar::fixedOffset(19800)->hour(utc(2026, 1, 1, 23, 0)), 4);
    EXPECT_FALSE(Calendar::fixedOffset(64801));
    EXPECT_FALSE(Calendar::fixedOffset(-64801));
    EXPECT_FALSE(Calendar::fixedOffset(std::int64_t(1) << 40));
}
