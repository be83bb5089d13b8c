/*
 * Checks that the controller's weather text follows both the settings and the weather store. The
 * test chooses a place, stages a report for that same place at the store's staged time, then reads
 * the text in both units and once more with the menu bar switch off.
 */
#include "App/StatusItem/RecordingStatusItemHost.h"
#include "App/StatusItem/StatusItemController.h"
#include "StatusItemTestSupport.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

// A report of the chosen place whose current block describes the model's present.
WeatherReport reportNow(const WeatherLocation& place, Date now, double temperatureC)
{
    WeatherReport report;
    report.location = place;
    report.fetchedAt = now;
    report.current.time = now;
    report.current.temperatureC = temperatureC;
    return report;
}

TEST(StatusItemWeather, TheTrayTextComesFromTheWeatherStore)
{
    testing::TestModel t;
    RecordingStatusItemHost host;
    testing::RecordingPanel panel;
    auto controller = StatusItemController::make(*t.model, t.loop, host, panel, nullptr);
    ASSERT_TRUE(controller->weatherText);
    WeatherStore& weather = t.model->weather();
    WeatherLocation place;
    place.id = 1;
    place.name = "Oslo";
    place.timezone = "Europe/Oslo";
    t.model->settings().weather.location.set(place);
    t.model->settings().weather.showInMenuBar.set(true);
    EXPECT_FALSE(controller->weatherText(TemperatureUnit::celsius)); // no report yet

    const Date now = Date::fromUnixSeconds(1'800'000'000);
    weather.stage().time(now);
    weather.stage().report().set(reportNow(place, now, 21.4));
    EXPECT_EQ(controller->weatherText(TemperatureUnit::celsius), "21°");
    // Converted from the unrounded reading: 21.4 * 1.8 + 32 = 70.52, shown as 71. Starting from
    // the rounded 21 would give 69.8 and show 70.
    EXPECT_EQ(controller->weatherText(TemperatureUnit::fahrenheit), "71°");
    t.model->settings().weather.showInMenuBar.set(false);
    EXPECT_FALSE(controller->weatherText(TemperatureUnit::celsius));
}

} // namespace
} // namespace qelvane
