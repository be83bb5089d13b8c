#include "Core/Util/ISO8601.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <string>

namespace qelvane {
namespace {

// An independent oracle: the C++ calendar and printf.
std::string chronoText(long long unixSeconds)
{
    using namespace std::chrono;
    const sys_seconds time{seconds(unixSeconds)};
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const long long secondOfDay = (time - day).count();
    char text[96]; // room for any long long, so GCC sees no truncation
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), secondOfDay / 3600,
                  secondOfDay / 60 % 60, secondOfDay % 60);
    return text;
}

TEST(ISO8601Tests, WholeSecondsAgreesWithTheCalendarAcrossTheYears)
{
    // Every 97 days and 7 hours from the year 1 to 9999, leap days and the Unix epoch's sides included.
    for (long long unix = -62135596800LL; unix <= 253402300799LL; unix += 97LL * 86400 + 25213) {
        ASSERT_EQ(ISO8601::wholeSeconds(Date::fromUnixSeconds(static_cast<double>(unix))), chronoText(unix)) << unix;
        ASSERT_EQ(ISO8601::parseWholeSeconds(chronoText(unix)), Date::fromUnixSeconds(static_cast<double>(unix)))
            << unix;
    }
}

TEST(ISO8601Tests, WholeSecondsRoundsDownClampsAndSurvivesNonFiniteDates)
{
    struct Case {
        double unixSeconds;
        const char* text;
    };
    const Case cases[] = {
        {1759309200.0, "2025-10-01T09:00:00Z"}, {1759309200.999, "2025-10-01T09:00:00Z"},
        {-0.5, "1969-12-31T23:59:59Z"},         {-1e13, "0001-01-01T00:00:00Z"},
        {1e13, "9999-12-31T23:59:59Z"},         {std::numeric_limits<double>::quiet_NaN(), "2001-01-01T00:00:00Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ISO8601::wholeSeconds(Date::fromUnixSeconds(c.unixSeconds)), c.text) << c.unixSeconds;
}

TEST(ISO8601Tests, TimePointsAndWallClocks)
{
    using namespace std::chrono;
    EXPECT_EQ(ISO8601::wholeSeconds(system_clock::time_point(seconds(1773480600)) + milliseconds(999)),
              "2026-03-14T09:30:00Z");
    EXPECT_EQ(ISO8601::wholeSeconds(system_clock::time_point(milliseconds(-1))), "1969-12-31T23:59:59Z");
    const Date date = Date::fromUnixSeconds(1792225800); // 2026-10-17T08:30:00Z
    EXPECT_EQ(ISO8601::wallClock(date, 0), "2026-10-17T08:30:00Z");
    EXPECT_EQ(ISO8601::wallClock(date, 19800), "2026-10-17T14:00:00+05:30");
    EXPECT_EQ(ISO8601::wallClock(date, -(9 * 3600)), "2026-10-16T23:30:00-09:00");
    EXPECT_EQ(ISO8601::wallClock(date, 3600, ISO8601::Designator::none), "2026-10-17T09:30:00");
}

TEST(ISO8601Tests, TextKeepsTheShortestFractionAndReadsBack)
{
    for (const double seconds :
         {0.0, 0.25, 1e-6, -0.5, 813232800.125, Date::distantPast().secondsSinceReferenceDate()}) {
        const Date date = Date::fromSecondsSinceReferenceDate(seconds);
        const std::string text = ISO8601::text(date);
        EXPECT_EQ(ISO8601::parse(text), date) << text;
    }
    EXPECT_EQ(ISO8601::text(Date::fromSecondsSinceReferenceDate(0.25)), "2001-01-01T00:00:00.25Z");
    EXPECT_EQ(ISO8601::text(Date::distantPast()), "0001-01-01T00:00:00Z");
    EXPECT_EQ(ISO8601::text(Date::fromSecondsSinceReferenceDate(std::numeric_limits<double>::infinity())), "");
}

TEST(ISO8601Tests, TheTwoReadersDifferOnlyInFractionsAndLeapSeconds)
{
    struct Case {
        const char* text;
        bool parses;
        bool parsesWholeSeconds;
    };
    const Case cases[] = {
        {"2026-10-01T09:00:00Z", true, true},       {"2026-10-01T11:00:00+02:00", true, true},
        {"2026-10-01T09:00:00.5Z", true, false},    {"2016-12-31T23:59:60Z", true, false},
        {"2026-02-29T09:00:00Z", false, false},     {"2026-04-31T09:00:00Z", false, false},
        {"2026-10-01T24:00:00Z", false, false},     {"2026-10-01T09:00:00", false, false},
        {"2026-10-01T09:00:00+2:00", false, false}, {"2026-10-01T09:00:00Zjunk", false, false},
        {"2026-10-01T09:00:00.Z", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ISO8601::parse(c.text).has_value(), c.parses) << c.text;
        EXPECT_EQ(ISO8601::parseWholeSeconds(c.text).has_value(), c.parsesWholeSeconds) << c.text;
    }
    EXPECT_EQ(ISO8601::parse("2026-10-01T11:00:00+02:00"), ISO8601::parse("2026-10-01T09:00:00Z"));
}

} // namespace
} // namespace qelvane
