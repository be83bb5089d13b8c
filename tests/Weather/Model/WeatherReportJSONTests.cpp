#include "Weather/Model/WeatherReportJSON.h"

#include "Weather/WeatherTestSupport.h"

#include <gtest/gtest.h>

namespace weather_report_json_test {

using namespace qelvane;
using namespace qelvane::weathertest;
using nlohmann::json;

namespace {

WeatherReport reportWithDays()
{
    WeatherReport report = sampleReport();
    WeatherReport::Day day;
    day.date = utc(2026, 3, 10);
    day.code = 61;
    day.maxC = 14.5;
    day.minC = 6;
    day.sunset = utc(2026, 3, 10, 18, 5);
    day.precipitationProbability = 80;
    report.daily.push_back(day);
    return report;
}

json encoded(const WeatherReport& report)
{
    auto tree = WeatherReportJSON::encode(report);
    EXPECT_TRUE(tree);
    return tree.value_or(json());
}

} // namespace

TEST(WeatherReportJSON, RoundTripsAndLeavesAbsentFieldsOut)
{
    const WeatherReport report = reportWithDays();
    const json tree = encoded(report);
    EXPECT_FALSE(tree["daily"][0].contains("sunrise"));
    EXPECT_EQ(tree["daily"][0]["sunset"], utc(2026, 3, 10, 18, 5).unixSeconds());
    EXPECT_FALSE(tree["hourly"][0].contains("apparentC"));
    EXPECT_EQ(tree["location"]["name"], "London");
    const auto back = WeatherReportJSON::decode(tree);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, report);
    EXPECT_FALSE(back->daily[0].sunrise);
}

TEST(WeatherReportJSON, StrictAboutRequiredFieldsLenientAboutOthers)
{
    const json good = encoded(reportWithDays());
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        bool decodes;
    };
    const Case cases[] = {
        {"day without maxC", [](json& t) { t["daily"][0].erase("maxC"); }, false},
        {"current without apparentC", [](json& t) { t["current"].erase("apparentC"); }, true},
        {"null optional", [](json& t) { t["current"]["humidity"] = nullptr; }, true},
        {"unknown keys",
         [](json& t) {
             t["uvIndex"] = 3;
             t["current"]["uvIndex"] = 4;
             t["daily"][0]["uvIndex"] = 5;
         },
         true},
        {"code as text", [](json& t) { t["current"]["code"] = "3"; }, false},
        {"code with a fraction", [](json& t) { t["hourly"][1]["code"] = 3.5; }, false},
        {"isDay as number", [](json& t) { t["hourly"][0]["isDay"] = 1; }, false},
        {"hourly missing", [](json& t) { t.erase("hourly"); }, false},
        {"location missing", [](json& t) { t.erase("location"); }, false},
        {"location without name", [](json& t) { t["location"].erase("name"); }, false},
        {"optional of wrong kind", [](json& t) { t["current"]["windKmh"] = "fast"; }, false},
        {"root is an array", [](json& t) { t = json::array({t}); }, false},
        {"null required", [](json& t) { t["current"]["temperatureC"] = nullptr; }, false},
        {"null list", [](json& t) { t["daily"] = nullptr; }, false},
        {"null location", [](json& t) { t["location"] = nullptr; }, false},
        {"code written as 3.0", [](json& t) { t["current"]["code"] = 3.0; }, true},
        {"code past 2^63", [](json& t) { t["current"]["code"] = 1e19; }, false},
        {"code past the signed range", [](json& t) { t["current"]["code"] = 9223372036854775808ULL; }, false},
        {"null optional instant", [](json& t) { t["daily"][0]["sunrise"] = nullptr; }, true},
    };
    for (const Case& c : cases) {
        json tree = good;
        c.edit(tree);
        EXPECT_EQ(WeatherReportJSON::decode(tree).has_value(), c.decodes) << c.name;
    }
    json noApparent = good;
    noApparent["current"].erase("apparentC");
    EXPECT_FALSE(WeatherReportJSON::decode(noApparent)->current.apparentC);
}

TEST(WeatherReportJSON, ImplausibleReadingsFailWhenRequiredAndAreDroppedWhenOptional)
{
    const json good = encoded(reportWithDays());
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        bool decodes;
    };
    const Case cases[] = {
        {"current 201 C", [](json& t) { t["current"]["temperatureC"] = 201; }, false},
        {"current -200 C", [](json& t) { t["current"]["temperatureC"] = -200; }, true},
        {"hour 1e300 C", [](json& t) { t["hourly"][2]["temperatureC"] = 1e300; }, false},
        {"day min -250 C", [](json& t) { t["daily"][0]["minC"] = -250; }, false},
        {"felt 500 C", [](json& t) { t["current"]["apparentC"] = 500; }, true},
        {"wind 1001", [](json& t) { t["current"]["windKmh"] = 1001; }, true},
    };
    for (const Case& c : cases) {
        json tree = good;
        c.edit(tree);
        EXPECT_EQ(WeatherReportJSON::decode(tree).has_value(), c.decodes) << c.name;
    }
    json tree = good;
    tree["current"]["apparentC"] = 500;
    tree["hourly"][0]["windKmh"] = 5000;
    const auto decoded = WeatherReportJSON::decode(tree);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->current.apparentC);
    EXPECT_FALSE(decoded->hourly[0].windKmh);
}

TEST(WeatherReportJSON, ListsOutOfOrderAreSortedStably)
{
    json tree = encoded(reportWithDays());
    std::swap(tree["hourly"][0], tree["hourly"][4]);
    json twin = tree["hourly"][1];
    twin["code"] = 99;
    tree["hourly"].push_back(twin); // same time as slot 1, read after it
    const auto decoded = WeatherReportJSON::decode(tree);
    ASSERT_TRUE(decoded);
    for (std::size_t i = 1; i < decoded->hourly.size(); ++i)
        EXPECT_LE(decoded->hourly[i - 1].time, decoded->hourly[i].time);
    EXPECT_EQ(decoded->hourly[1].code, 69);
    EXPECT_EQ(decoded->hourly[2].code, 99);
}

} // namespace weather_report_json_test
