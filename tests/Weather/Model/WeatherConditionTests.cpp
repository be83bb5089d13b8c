#include "Weather/Model/WeatherCondition.h"

#include <gtest/gtest.h>

using namespace qelvane;
namespace wc = qelvane::WeatherConditions;

TEST(WeatherCondition, CodeTable)
{
    struct Row {
        std::int64_t code;
        WeatherCondition condition;
        const char* dayTitle;
        const char* nightTitle;
        double intensity;
        const char* daySymbol;
        const char* nightSymbol;
    };
    const Row rows[] = {
        {0, WeatherCondition::clear, "Sunny", "Clear", 1, "sun.max.fill", "moon.stars.fill"},
        {1, WeatherCondition::mainlyClear, "Mostly clear", "Mostly clear", 1, "sun.max.fill", "moon.fill"},
        {2, WeatherCondition::partlyCloudy, "Partly cloudy", "Partly cloudy", 1, "cloud.sun.fill", "cloud.moon.fill"},
        {45, WeatherCondition::fog, "Fog", "Fog", 0.8, "cloud.fog.fill", "cloud.fog.fill"},
        {48, WeatherCondition::fog, "Freezing fog", "Freezing fog", 1, "cloud.fog.fill", "cloud.fog.fill"},
        {57, WeatherCondition::drizzle, "Freezing drizzle", "Freezing drizzle", 0.55, "cloud.drizzle.fill",
         "cloud.drizzle.fill"},
        {61, WeatherCondition::rain, "Light rain", "Light rain", 0.7, "cloud.rain.fill", "cloud.rain.fill"},
        {65, WeatherCondition::rain, "Heavy rain", "Heavy rain", 1, "cloud.heavyrain.fill", "cloud.heavyrain.fill"},
        {67, WeatherCondition::rain, "Freezing rain", "Freezing rain", 1, "cloud.heavyrain.fill",
         "cloud.heavyrain.fill"},
        {73, WeatherCondition::snow, "Snow", "Snow", 0.75, "cloud.snow.fill", "cloud.snow.fill"},
        {75, WeatherCondition::snow, "Heavy snow", "Heavy snow", 1, "cloud.snow.fill", "cloud.snow.fill"},
        {80, WeatherCondition::rain, "Light showers", "Light showers", 0.7, "cloud.sun.rain.fill",
         "cloud.moon.rain.fill"},
        {82, WeatherCondition::rain, "Heavy showers", "Heavy showers", 1, "cloud.heavyrain.fill",
         "cloud.heavyrain.fill"},
        {96, WeatherCondition::thunderstorm, "Thunderstorm, hail", "Thunderstorm, hail", 1, "cloud.bolt.rain.fill",
         "cloud.bolt.rain.fill"},
        {4, WeatherCondition::overcast, "Overcast", "Overcast", 1, "cloud.fill", "cloud.fill"},
        {50, WeatherCondition::overcast, "Overcast", "Overcast", 1, "cloud.fill", "cloud.fill"},
        {100, WeatherCondition::overcast, "Overcast", "Overcast", 1, "cloud.fill", "cloud.fill"},
        {-1, WeatherCondition::clear, "Clear", "Clear", 1, "sun.max.fill", "moon.stars.fill"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(wc::fromWMO(row.code), row.condition);
        EXPECT_EQ(wc::title(row.code, true), row.dayTitle);
        EXPECT_EQ(wc::title(row.code, false), row.nightTitle);
        EXPECT_EQ(wc::intensity(row.code), row.intensity);
        EXPECT_EQ(wc::symbol(row.code, true), row.daySymbol);
        EXPECT_EQ(wc::symbol(row.code, false), row.nightSymbol);
    }
}

TEST(WeatherCondition, WetnessAndRawValues)
{
    EXPECT_FALSE(wc::isWet(WeatherCondition::snow));
    EXPECT_TRUE(wc::isWet(WeatherCondition::thunderstorm));
    EXPECT_TRUE(wc::isWet(WeatherCondition::drizzle));
    EXPECT_EQ(fromRawValue<WeatherCondition>("partlyCloudy"), WeatherCondition::partlyCloudy);
    EXPECT_FALSE(fromRawValue<WeatherCondition>("Partly cloudy"));
    EXPECT_EQ(allCases<WeatherCondition>().size(), 9u);
    EXPECT_EQ(rawValue(WeatherCondition::thunderstorm), "thunderstorm");
}

TEST(WeatherCondition, EveryListedCodeHasItsClassAndStrength)
{
    const struct {
        std::int64_t code;
        WeatherCondition condition;
        double intensity;
    } rows[] = {
        {0, WeatherCondition::clear, 1},         {1, WeatherCondition::mainlyClear, 1},
        {2, WeatherCondition::partlyCloudy, 1},  {3, WeatherCondition::overcast, 1},
        {45, WeatherCondition::fog, 0.8},        {48, WeatherCondition::fog, 1},
        {51, WeatherCondition::drizzle, 0.35},   {53, WeatherCondition::drizzle, 0.45},
        {55, WeatherCondition::drizzle, 0.55},   {56, WeatherCondition::drizzle, 0.45},
        {57, WeatherCondition::drizzle, 0.55},   {61, WeatherCondition::rain, 0.7},
        {63, WeatherCondition::rain, 0.9},       {65, WeatherCondition::rain, 1},
        {66, WeatherCondition::rain, 0.7},       {67, WeatherCondition::rain, 1},
        {80, WeatherCondition::rain, 0.7},       {81, WeatherCondition::rain, 0.9},
        {82, WeatherCondition::rain, 1},         {71, WeatherCondition::snow, 0.5},
        {73, WeatherCondition::snow, 0.75},      {75, WeatherCondition::snow, 1},
        {77, WeatherCondition::snow, 0.4},       {85, WeatherCondition::snow, 0.6},
        {86, WeatherCondition::snow, 1},         {95, WeatherCondition::thunderstorm, 1},
        {96, WeatherCondition::thunderstorm, 1}, {99, WeatherCondition::thunderstorm, 1},
        {-7, WeatherCondition::clear, 1},        {97, WeatherCondition::overcast, 1},
        {1000, WeatherCondition::overcast, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(wc::fromWMO(row.code), row.condition);
        EXPECT_EQ(wc::intensity(row.code), row.intensity);
        EXPECT_FALSE(wc::title(row.code, true).empty());
        EXPECT_FALSE(wc::title(row.code, false).empty());
    }
}
