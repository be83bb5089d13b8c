#include "Weather/Model/WeatherReportJSON.h"

#include "Support/GoldenPrint.h"
#include "WeatherTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Pins the bytes of the cached forecast and what its reader makes of odd caches, so a change to how the
// records are described cannot change either unseen.
namespace weather_report_json_bytes_test {

using namespace qelvane;
using namespace qelvane::weathertest;
using nlohmann::json;

struct Case {
    const char* input;
    const char* expected;
};

#include "WeatherReportJSONBytesCases.inc"

std::string outcome(const json& input)
{
    const auto report = WeatherReportJSON::decode(input);
    if (!report)
        return "refused";
    const auto written = WeatherReportJSON::encode(*report);
    return written ? written->dump() : "unwritable";
}

TEST(WeatherReportJSONBytes, OddCachesReadAsBefore)
{
    int n = 0;
    for (const Case& c : kCases) {
        const std::string got = outcome(json::parse(c.input));
        test::printGolden("case" + std::to_string(n++), got);
        EXPECT_EQ(got, c.expected) << c.input;
    }
}

TEST(WeatherReportJSONBytes, ReportsWriteTheSameBytes)
{
    WeatherReport full = sampleReport();
    full.current.precipitationMm = 0.25;
    full.current.time = full.current.time.addingSeconds(0.5);
    full.hourly[0].precipitationProbability = 30;
    full.hourly[0].cloudCover = 75;
    full.hourly[0].windKmh = 12.5;
    full.hourly[0].apparentC = -1.75;
    full.hourly[1].isDay = false;
    WeatherReport::Day day;
    day.date = utc(2026, 3, 10);
    day.code = 61;
    day.maxC = 14.5;
    day.minC = 6;
    day.sunrise = utc(2026, 3, 10, 6, 21, 7);
    day.sunset = utc(2026, 3, 10, 18, 5);
    day.precipitationProbability = 80;
    full.daily = {day, day};
    full.daily[1].date = utc(2026, 3, 11);
    full.daily[1].sunrise.reset();
    full.utcOffsetSeconds = -3600;
    WeatherReport odd = sampleReport();
    odd.current.temperatureC = std::nan("");
    odd.current.windKmh = std::numeric_limits<double>::infinity();
    odd.hourly.clear();
    std::vector<std::string> got;
    for (const WeatherReport& report : {full, odd}) {
        const auto written = WeatherReportJSON::encode(report);
        got.push_back(written ? written->dump() : "unwritable");
    }
    test::printGolden("kReports", got);
    EXPECT_EQ(got, kReports);
}

} // namespace weather_report_json_bytes_test
