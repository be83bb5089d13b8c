#include "Weather/Model/WeatherSun.h"

#include "Weather/WeatherTestSupport.h"

#include <gtest/gtest.h>

namespace weather_sun_test {

using namespace qelvane;
using namespace qelvane::weathertest;
using Phase = WeatherSun::Phase;

namespace {

WeatherReport::Day day(int dayOfMonth, std::optional<Date> sunrise, std::optional<Date> sunset)
{
    WeatherReport::Day entry;
    entry.date = utc(2026, 1, dayOfMonth);
    entry.sunrise = sunrise;
    entry.sunset = sunset;
    return entry;
}

// Sunrise 07:00 and sunset 17:00 on the 10th, sunrise 07:02 on the 11th.
std::vector<WeatherReport::Day> twoDays()
{
    return {day(10, utc(2026, 1, 10, 7), utc(2026, 1, 10, 17)),
            day(11, utc(2026, 1, 11, 7, 2), utc(2026, 1, 11, 17, 1))};
}

} // namespace

TEST(WeatherSun, DaylightPhasesAndArc)
{
    struct Case {
        int hour, minute;
        Phase phase;
        double arc;
    };
    const auto days = twoDays();
    for (const Case& c :
         {Case{7, 0, Phase::dawn, 0}, Case{7, 49, Phase::dawn, 49.0 / 600}, Case{7, 50, Phase::day, 50.0 / 600},
          Case{12, 0, Phase::day, 0.5}, Case{16, 10, Phase::day, 550.0 / 600}, Case{16, 11, Phase::dusk, 551.0 / 600},
          Case{17, 0, Phase::dusk, 1}}) {
        const auto sun = WeatherSun::at(utc(2026, 1, 10, c.hour, c.minute), days, false);
        EXPECT_EQ(sun.phase, c.phase) << c.hour << ":" << c.minute;
        EXPECT_NEAR(sun.arc, c.arc, 1e-9) << c.hour << ":" << c.minute;
        EXPECT_EQ(sun.sunrise, utc(2026, 1, 10, 7));
        EXPECT_EQ(sun.sunset, utc(2026, 1, 10, 17));
    }
}

TEST(WeatherSun, TwilightOutsideDaylightAndNightArc)
{
    struct Case {
        Date t;
        Phase phase;
        double arc;
    };
    const auto days = twoDays();
    const double night = Date(utc(2026, 1, 11, 7, 2)).secondsSince(utc(2026, 1, 10, 17)); // 50520 s
    for (const Case& c :
         {Case{utc(2026, 1, 10, 17, 29), Phase::dusk, 0.98}, Case{utc(2026, 1, 10, 17, 30), Phase::night, 1800 / night},
          Case{utc(2026, 1, 11, 6, 32), Phase::night, (night - 1800) / night},
          Case{utc(2026, 1, 11, 6, 33), Phase::dawn, 0.02}}) {
        const auto sun = WeatherSun::at(c.t, days, true);
        EXPECT_EQ(sun.phase, c.phase);
        EXPECT_NEAR(sun.arc, c.arc, 1e-9);
    }
    EXPECT_NEAR(1800 / night, 0.036, 0.0005);
    // At 02:00 on the 11th the shown times are that day's own, the arc runs from the 10th's sunset.
    const auto early = WeatherSun::at(utc(2026, 1, 11, 2), days, true);
    EXPECT_EQ(early.sunrise, utc(2026, 1, 11, 7, 2));
    EXPECT_EQ(early.sunset, utc(2026, 1, 11, 17, 1));
    EXPECT_NEAR(early.arc, 9 * 3600 / night, 1e-9);
}

TEST(WeatherSun, ShortSpansAreIgnoredAndNoUsableDayFallsBack)
{
    const Date rise = utc(2026, 1, 10, 12);
    const std::vector<WeatherReport::Day> tooShort{day(10, rise, rise.addingSeconds(540))};
    EXPECT_EQ(WeatherSun::at(rise.addingSeconds(60), tooShort, true), (WeatherSun{Phase::day, 0.5, {}, {}}));
    EXPECT_EQ(WeatherSun::at(rise.addingSeconds(60), tooShort, false), (WeatherSun{Phase::night, 0.5, {}, {}}));
    EXPECT_EQ(WeatherSun::at(rise, {}, true), (WeatherSun{Phase::day, 0.5, {}, {}}));
    const std::vector<WeatherReport::Day> noTimes{day(10, std::nullopt, rise), day(11, rise, std::nullopt)};
    EXPECT_EQ(WeatherSun::at(rise, noTimes, false).phase, Phase::night);

    const std::vector<WeatherReport::Day> justLongEnough{day(10, rise, rise.addingSeconds(601))};
    const auto sun = WeatherSun::at(rise.addingSeconds(300), justLongEnough, false);
    EXPECT_EQ(sun.phase, Phase::dawn);
    EXPECT_NEAR(sun.arc, 300.0 / 601, 1e-12);
}

TEST(WeatherSun, BeforeTheFirstDayAndAfterTheLastOneDayIsBorrowed)
{
    const auto days = twoDays();
    // 03:00 on the 10th: the previous sunset is the 10th's sunset moved back a day.
    const auto before = WeatherSun::at(utc(2026, 1, 10, 3), days, true);
    EXPECT_EQ(before.phase, Phase::night);
    EXPECT_NEAR(before.arc, 10.0 / 14, 1e-9);
    // 23:00 on the 11th: the next sunrise is the 11th's moved on a day.
    const auto after = WeatherSun::at(utc(2026, 1, 11, 23), days, true);
    EXPECT_EQ(after.phase, Phase::night);
    const double span = Date(utc(2026, 1, 12, 7, 2)).secondsSince(utc(2026, 1, 11, 17, 1));
    EXPECT_NEAR(after.arc, Date(utc(2026, 1, 11, 23)).secondsSince(utc(2026, 1, 11, 17, 1)) / span, 1e-9);
    // Before the first day's date nothing is "today": the borrowed times are shown.
    const auto dayBefore = WeatherSun::at(utc(2026, 1, 9, 22), days, true);
    EXPECT_EQ(dayBefore.sunrise, utc(2026, 1, 10, 7));
    EXPECT_EQ(dayBefore.sunset, utc(2026, 1, 9, 17));
}

TEST(WeatherSun, DaysWithoutTimesMakeOneLongNight)
{
    std::vector<WeatherReport::Day> days;
    for (int d = 1; d <= 5; ++d) {
        const bool polar = d == 3 || d == 4;
        days.push_back(day(d, polar ? std::nullopt : std::optional(utc(2026, 1, d, 10)),
                           polar ? std::nullopt : std::optional(utc(2026, 1, d, 14))));
    }
    const Date t = utc(2026, 1, 3, 12);
    const auto sun = WeatherSun::at(t, days, true);
    EXPECT_EQ(sun.phase, Phase::night);
    const Date dayTwoSunset = utc(2026, 1, 2, 14), dayFiveSunrise = utc(2026, 1, 5, 10);
    EXPECT_NEAR(sun.arc, t.secondsSince(dayTwoSunset) / dayFiveSunrise.secondsSince(dayTwoSunset), 1e-9);
    EXPECT_EQ(sun.sunrise, dayFiveSunrise);
    EXPECT_EQ(sun.sunset, dayTwoSunset);
}

TEST(WeatherSun, PhaseRawValues)
{
    EXPECT_EQ(fromRawValue<Phase>("dusk"), Phase::dusk);
    EXPECT_FALSE(fromRawValue<Phase>("noon"));
    EXPECT_EQ(rawValue(Phase::night), "night");
}

} // namespace weather_sun_test
