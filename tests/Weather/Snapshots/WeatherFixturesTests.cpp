/*
 * Checks the made-up weather reports used for snapshots against exact numbers, so a change to
 * their formulas shows up here. A report is computed from a condition, a phase of the sun, a
 * moment, a place, an optional temperature, a wind speed and an age in seconds. The moment is
 * fixed and the machine's time zone is pinned through TZ, which makes the results the same on any
 * machine. The pin has to come before a place or report is made, since both depend on the current
 * zone.
 */
#include "Weather/Snapshots/WeatherFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace qelvane {
namespace weather_fixtures_test {

// Pins the machine's time zone for one test, and restores it.
struct PinnedZone {
    // Empty when TZ was not set, so the destructor can tell that from a TZ set to an empty string.
    std::optional<std::string> saved;
    explicit PinnedZone(const char* zone)
    {
        // The value is copied before setenv runs, because the pointer from getenv may not survive
        // the change.
        if (const char* v = std::getenv("TZ"))
            saved = v;
        setenv("TZ", zone, 1);
    }
    // Restores what the constructor found. The environment belongs to the whole process, so
    // without this the pinned zone would leak into later tests.
    ~PinnedZone()
    {
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
    }
};

// Twenty past the hour, so that the start of the current hourly slot, 13:00, differs from now
// itself.
const Date kNow = *Calendar::utc().date(2026, 7, 14, 13, 20);

// A place in the machine's zone as the built-in places are, read now.
WeatherLocation machinePlace()
{
    WeatherLocation place = WeatherFixtures::london();
    // Read at the time of the call, so the zone must be pinned first. The phase of the sun shifts
    // the offset for a place in the machine's zone; one in another zone keeps its own.
    place.timezone = Calendar::current().zoneId();
    return place;
}

using Sun = WeatherFixtures::Sun;

TEST(WeatherFixturesTest, SlotsDaysAndCurrentValues)
{
    const PinnedZone zone("UTC");
    // No temperature is given, so the condition and phase supply 27 °C. The last argument makes
    // the report 300 seconds old: it was fetched at 13:15.
    const WeatherReport r = WeatherFixtures::report(WeatherCondition::mainlyClear, Sun::day, kNow, machinePlace(),
                                                    std::nullopt, 14, 300);
    ASSERT_EQ(r.hourly.size(), 36u);
    ASSERT_EQ(r.daily.size(), 7u);
    EXPECT_EQ(r.fetchedAt, kNow.addingSeconds(-300));
    EXPECT_EQ(r.current.time, r.fetchedAt);
    // The first slot starts the hour before the one holding now; slot 1 carries the current values.
    EXPECT_EQ(r.hourly[0].time, *Calendar::utc().date(2026, 7, 14, 12));
    EXPECT_EQ(r.hourly[1].time, *Calendar::utc().date(2026, 7, 14, 13));
    EXPECT_EQ(r.hourly[0].code, 0);
    EXPECT_EQ(r.hourly[1].code, 1);
    EXPECT_DOUBLE_EQ(r.hourly[1].temperatureC, 27);
    EXPECT_DOUBLE_EQ(*r.hourly[1].windKmh, 14);
    // Feels 1.5 °C colder than 27, since a wind of 14 km/h is not above the 20 km/h step tested
    // below.
    EXPECT_DOUBLE_EQ(*r.hourly[1].apparentC, 25.5);
    // The direction repeats every four slots: slot 5 gives 5 % 4 = 1, so 225 + 10 = 235.
    EXPECT_EQ(r.hourly[5].windDirection, 225 + 10 * (5 % 4));
    EXPECT_EQ(r.hourly[7].humidity, 60 + 2);
    EXPECT_EQ(r.current.humidity, 64);
    EXPECT_EQ(r.current.cloudCover, 18);
    for (std::size_t i = 1; i < r.daily.size(); ++i) {
        EXPECT_EQ(r.daily[i].sunrise, r.daily[0].sunrise->addingSeconds(86400.0 * static_cast<double>(i)));
        // Six hours before sunrise. With sunrise at 6:20 the date of a day is 00:20, not midnight.
        EXPECT_EQ(r.daily[i].date, r.daily[i].sunrise->addingSeconds(-21600));
    }
    // Sunrise is seven hours before now, at 6:20, and sunset four hours after it, at 17:20.
    EXPECT_EQ(r.daily[0].sunrise, kNow.addingSeconds(-25200));
    EXPECT_EQ(r.daily[0].sunset, kNow.addingSeconds(14400));
    EXPECT_EQ(r.daily[2].code, 61);
    EXPECT_EQ(r.daily[6].precipitationProbability, 20);
}

TEST(WeatherFixturesTest, TemperaturesAndClasses)
{
    const PinnedZone zone("UTC");
    const WeatherLocation place = machinePlace();
    // Wind of exactly 20 km/h subtracts 1.5 °C, 20.1 km/h subtracts 4 °C.
    EXPECT_DOUBLE_EQ(
        *WeatherFixtures::report(WeatherCondition::clear, Sun::day, kNow, place, 10, 20, 0).current.apparentC, 8.5);
    EXPECT_DOUBLE_EQ(
        *WeatherFixtures::report(WeatherCondition::clear, Sun::day, kNow, place, 10, 20.1, 0).current.apparentC, 6);
    // Snow at night without a temperature: -3 - 6; a given temperature is taken as it is.
    const WeatherReport snow = WeatherFixtures::report(WeatherCondition::snow, Sun::night, kNow, place, std::nullopt,
                                                       12, 0);
    EXPECT_DOUBLE_EQ(snow.current.temperatureC, -9);
    EXPECT_FALSE(snow.current.isDay);
    EXPECT_EQ(snow.current.humidity, 64) << "snow is not wet";
    EXPECT_DOUBLE_EQ(*snow.current.precipitationMm, 0);
    EXPECT_DOUBLE_EQ(
        WeatherFixtures::report(WeatherCondition::snow, Sun::night, kNow, place, 2, 12, 0).current.temperatureC, 2);
    const WeatherReport fog = WeatherFixtures::report(WeatherCondition::fog, Sun::dawn, kNow, place, std::nullopt, 12,
                                                      0);
    // Fog raises the humidity like wet weather, to 91 where snow has 64, yet brings no
    // precipitation.
    EXPECT_EQ(fog.current.humidity, 91);
    EXPECT_EQ(fog.hourly[0].humidity, 88);
    EXPECT_DOUBLE_EQ(*fog.current.precipitationMm, 0);
    EXPECT_TRUE(fog.current.isDay) << "dawn counts as day";
    // A clear 27 °C day: day 0 at 30.8 / 22.8, day 5 at 35.3 / 25.1.
    const WeatherReport clear = WeatherFixtures::report(WeatherCondition::clear, Sun::day, kNow, place, 27, 12, 0);
    // Day 0 lies 3.8 above and 4.2 below the given 27 °C, day 5 lies 8.3 above and 1.9 below. The
    // sums are not exact in binary, hence the tolerance.
    EXPECT_NEAR(clear.daily[0].maxC, 30.8, 1e-9);
    EXPECT_NEAR(clear.daily[0].minC, 22.8, 1e-9);
    EXPECT_NEAR(clear.daily[5].maxC, 35.3, 1e-9);
    EXPECT_NEAR(clear.daily[5].minC, 25.1, 1e-9);
    // Rain's varied codes take their own chances of rain.
    const WeatherReport rain = WeatherFixtures::report(WeatherCondition::rain, Sun::day, kNow, place, std::nullopt, 12,
                                                       0);
    // Slot 4 has code 3 although the report is for rain. Its chance of rain follows its own code
    // and is 0, while slot 3 has 90.
    EXPECT_EQ(rain.hourly[4].code, 3);
    EXPECT_EQ(rain.hourly[4].precipitationProbability, 0);
    EXPECT_EQ(rain.hourly[3].precipitationProbability, 90);
    EXPECT_EQ(WeatherFixtures::report(WeatherCondition::thunderstorm, Sun::day, kNow, place, std::nullopt, 12, 0)
                  .hourly[4]
                  .code,
              81);
}

TEST(WeatherFixturesTest, ZonesByPhase)
{
    struct Case {
        const char* tz;
        Sun sun;
        std::int64_t offset;
    };
    // The phase adds to the machine's offset: nothing by day, 8 h at night, -8 h at dawn and 3 h
    // 35 min at dusk. In UTC, 13:20 then reads 21:20, 5:20 and 16:55. A sum too far from UTC is
    // moved by a whole day, which keeps the clock time and changes the date.
    const Case cases[] = {
        {"UTC", Sun::day, 0},
        {"UTC", Sun::night, 28800},
        {"UTC", Sun::dawn, -28800},
        {"UTC", Sun::dusk, 12900},
        // Pacific/Kiritimati is +14 h: +8 wraps to -2 h.
        {"Pacific/Kiritimati", Sun::night, 50400 + 28800 - 86400},
        {"Pacific/Kiritimati", Sun::dusk, 63300}, // not above 64800: no wrap
        // Pacific/Pago_Pago is -11 h: -8 wraps to +5 h.
        {"Pacific/Pago_Pago", Sun::dawn, -39600 - 28800 + 86400},
        {"Pacific/Pago_Pago", Sun::night, -39600 + 28800},
    };
    for (const Case& c : cases) {
        // Lives for one round of the loop, so each case starts from the original zone.
        const PinnedZone zone(c.tz);
        const Calendar shifted = WeatherFixtures::zone(c.sun, kNow);
        EXPECT_EQ(shifted.secondsFromUtc(kNow), c.offset) << c.tz << " " << static_cast<int>(c.sun);
        const WeatherReport r = WeatherFixtures::report(WeatherCondition::clear, c.sun, kNow, machinePlace(),
                                                        std::nullopt, 12, 0);
        // The report must agree with the shifted zone in three places: its stored offset, the zone
        // name of its location and the calendar built from it.
        EXPECT_EQ(r.utcOffsetSeconds, c.offset) << c.tz;
        EXPECT_EQ(r.location.timezone, shifted.zoneId()) << c.tz;
        EXPECT_EQ(r.timeZone().secondsFromUtc(kNow), c.offset) << c.tz;
    }
    const PinnedZone zone("UTC");
    // The shifted zone is a plain fixed offset, not a named region.
    EXPECT_EQ(WeatherFixtures::zone(Sun::dusk, kNow).zoneId(), Calendar::fixedOffset(12900)->zoneId());
}

TEST(WeatherFixturesTest, AnotherZoneIsKeptAndRunsRepeat)
{
    const PinnedZone zone("UTC");
    WeatherLocation tokyo = WeatherFixtures::tokyo();
    // Set by hand, because the place has to lie outside the machine's zone for this test. Asking
    // for night must then leave its +9 h alone.
    tokyo.timezone = "Asia/Tokyo";
    const WeatherReport r = WeatherFixtures::report(WeatherCondition::clear, Sun::night, kNow, tokyo, std::nullopt, 12,
                                                    0);
    EXPECT_EQ(r.location, tokyo);
    EXPECT_EQ(r.utcOffsetSeconds, 9 * 3600);
    // Two separate calls with equal arguments give equal reports, so nothing random or taken from
    // the real clock may enter them.
    EXPECT_EQ(WeatherFixtures::report(WeatherCondition::rain, Sun::dusk, kNow, machinePlace(), 14, 22, 60),
              WeatherFixtures::report(WeatherCondition::rain, Sun::dusk, kNow, machinePlace(), 14, 22, 60));
    EXPECT_EQ(WeatherFixtures::reykjavik().name, "Reykjav\xC3\xADk");
    // Nine letters but ten bytes, as the accented one takes two in UTF-8.
    EXPECT_EQ(WeatherFixtures::reykjavik().name.size(), 10u);
}

} // namespace weather_fixtures_test

} // namespace qelvane
