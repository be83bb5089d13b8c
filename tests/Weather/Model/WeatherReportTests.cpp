#include "Weather/WeatherTestSupport.h"

#include <gtest/gtest.h>

namespace weather_report_test {

using namespace qelvane;
using namespace qelvane::weathertest;

namespace {

const Date kTen = utc(2026, 3, 10, 10);

} // namespace

TEST(WeatherReportConditions, CurrentBlockAnswersForLessThanFortyFiveMinutes)
{
    const WeatherReport report = sampleReport(kTen);
    const auto fresh = report.conditions(kTen.addingSeconds(44 * 60 + 59));
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->fromForecast);
    EXPECT_EQ(fresh->code, 2);
    EXPECT_EQ(fresh->temperatureC, 11.5);

    // At 45:00 the slot started at 10:00 decides.
    const auto stale = report.conditions(kTen.addingSeconds(45 * 60));
    ASSERT_TRUE(stale);
    EXPECT_TRUE(stale->fromForecast);
    EXPECT_EQ(stale->code, 70);
}

TEST(WeatherReportConditions, ClockAheadKeepsTheCurrentBlock)
{
    const WeatherReport report = sampleReport(kTen.addingSeconds(3 * 3600));
    const auto now = report.conditions(kTen);
    ASSERT_TRUE(now);
    EXPECT_FALSE(now->fromForecast);
}

TEST(WeatherReportConditions, TheLatestStartedSlotAnswersForLessThanAnHour)
{
    WeatherReport report = sampleReport(utc(2026, 3, 10, 6));
    const Date t = utc(2026, 3, 10, 12).addingSeconds(59 * 60 + 59);
    const auto running = report.conditions(t);
    ASSERT_TRUE(running);
    EXPECT_TRUE(running->fromForecast);
    EXPECT_EQ(running->code, 72);

    // The 13:00 slot missing: at 13:00 the 12:00 slot is an hour old and older slots are never taken.
    std::erase_if(report.hourly, [](const WeatherReport::Hour& h) { return h.time >= utc(2026, 3, 10, 13); });
    EXPECT_FALSE(report.conditions(utc(2026, 3, 10, 13)));
    EXPECT_FALSE(report.facts(utc(2026, 3, 10, 13)));
}

TEST(WeatherReportConditions, NoneWhenEverySlotStartsLaterOrThereAreNone)
{
    WeatherReport report = sampleReport(utc(2026, 3, 10, 6));
    EXPECT_FALSE(report.conditions(utc(2026, 3, 10, 7)));
    EXPECT_FALSE(report.facts(utc(2026, 3, 10, 7)));
    report.hourly.clear();
    EXPECT_FALSE(report.conditions(utc(2026, 3, 10, 9)));
}

TEST(WeatherReportFacts, ComeFromTheSameSourceAsTheConditions)
{
    WeatherReport report = sampleReport(kTen);
    report.current.humidity.reset();
    const auto fromCurrent = report.facts(kTen.addingSeconds(600));
    ASSERT_TRUE(fromCurrent);
    EXPECT_EQ(*fromCurrent, (WeatherFacts{9.0, std::nullopt, 14.0, 250.0, false}));

    const auto fromSlot = report.facts(utc(2026, 3, 10, 11, 30));
    ASSERT_TRUE(fromSlot);
    EXPECT_EQ(*fromSlot, (WeatherFacts{std::nullopt, 61, std::nullopt, 110.0, true}));
}

TEST(WeatherReportUpcoming, HoursStartWithTheRunningSlotOrTheNextOne)
{
    WeatherReport report = sampleReport();
    const Date halfPastTen = utc(2026, 3, 10, 10, 30);
    auto hours = report.upcomingHours(halfPastTen, 24);
    ASSERT_EQ(hours.size(), 5u);
    EXPECT_EQ(hours.front().time, kTen);

    // Without the 10:00 slot the latest started is 09:00, an hour old: the list starts after it.
    std::erase_if(report.hourly, [](const WeatherReport::Hour& h) { return h.time == kTen; });
    hours = report.upcomingHours(halfPastTen, 24);
    ASSERT_EQ(hours.size(), 4u);
    EXPECT_EQ(hours.front().time, utc(2026, 3, 10, 11));

    struct Case {
        Date t;
        std::size_t count;
        std::size_t expected;
        std::optional<int> firstHour;
    };
    const WeatherReport full = sampleReport();
    for (const Case& c : {Case{utc(2026, 3, 9), 3, 3, 8}, Case{utc(2026, 3, 10, 13, 10), 24, 2, 13},
                          Case{utc(2026, 3, 10, 15), 24, 0, std::nullopt}, Case{kTen, 0, 0, std::nullopt}}) {
        const auto list = full.upcomingHours(c.t, c.count);
        EXPECT_EQ(list.size(), c.expected);
        if (c.firstHour && !list.empty()) {
            EXPECT_EQ(list.front().time, utc(2026, 3, 10, *c.firstHour));
        }
    }
}

TEST(WeatherReportUpcoming, DaysStartWithThePlacesCurrentDay)
{
    WeatherReport report = sampleReport();
    const Calendar zone = *Calendar::named("Asia/Tokyo");
    for (int d = 1; d <= 4; ++d) {
        WeatherReport::Day day;
        day.date = *zone.date(2026, 3, d);
        day.code = d;
        report.daily.push_back(day);
    }
    const auto lateOnTheSecond = report.upcomingDays(*zone.date(2026, 3, 2, 23, 59), 7);
    ASSERT_EQ(lateOnTheSecond.size(), 3u);
    EXPECT_EQ(lateOnTheSecond.front().code, 2);
    const auto third = report.upcomingDays(*zone.date(2026, 3, 3), 2);
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third.front().code, 3);
    EXPECT_EQ(report.upcomingDays(*zone.date(2026, 2, 1), 7).front().code, 1);
}

TEST(WeatherReportTimeZone, NamedZoneThenFixedOffsetThenGMT)
{
    struct Case {
        const char* timezone;
        std::int64_t offset;
        const char* expected;
        int secondsFromUtc;
    };
    for (const Case& c : {Case{"Europe/London", 3600, "Europe/London", 0}, Case{"Mars/Base", 19800, "GMT+05:30", 19800},
                          Case{"", -16200, "GMT-04:30", -16200}, Case{"Mars/Base", 400000, "GMT", 0},
                          Case{"Mars/Base", INT64_MIN, "GMT", 0}}) {
        WeatherReport report = sampleReport();
        report.location.timezone = c.timezone;
        report.utcOffsetSeconds = c.offset;
        const Calendar zone = report.timeZone();
        EXPECT_EQ(zone.zoneId(), c.expected) << c.timezone << " " << c.offset;
        EXPECT_EQ(zone.secondsFromUtc(utc(2026, 1, 15)), c.secondsFromUtc);
    }
}

} // namespace weather_report_test
