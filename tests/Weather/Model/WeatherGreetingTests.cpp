#include "Weather/Model/WeatherGreeting.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using WeatherGreeting::PartOfDay;

// Ten points a byte: widths are easy to reckon.
double stubMeasure(std::string_view text) { return 10.0 * double(text.size()); }

WeatherSkyInput input(std::int64_t code, double localHour, std::string place, WeatherSun::Phase phase)
{
    WeatherSkyInput sky;
    sky.code = code;
    sky.localHour = localHour;
    sky.place = std::move(place);
    sky.sun.phase = phase;
    return sky;
}

TEST(WeatherGreeting, PartsOfTheDay)
{
    for (const auto& [hour, part] : std::vector<std::pair<double, PartOfDay>>{{4.99, PartOfDay::night},
                                                                              {5, PartOfDay::morning},
                                                                              {11.99, PartOfDay::morning},
                                                                              {12, PartOfDay::afternoon},
                                                                              {17, PartOfDay::evening},
                                                                              {21.99, PartOfDay::evening},
                                                                              {22, PartOfDay::night},
                                                                              {-1, PartOfDay::night},
                                                                              {30, PartOfDay::night}})
        EXPECT_EQ(WeatherGreeting::partOfDay(hour), part) << hour;
}

TEST(WeatherGreeting, Phrases)
{
    using C = WeatherCondition;
    struct Case {
        std::optional<C> condition;
        PartOfDay part;
        bool sunUp;
        const char* phrase;
    };
    const Case cases[] = {
        {C::clear, PartOfDay::morning, true, "Sunny morning"},
        {C::clear, PartOfDay::morning, false, "Clear morning"}, // the sun at dawn
        {C::mainlyClear, PartOfDay::afternoon, true, "Sunny afternoon"},
        {C::clear, PartOfDay::evening, true, "Clear evening"},
        {C::clear, PartOfDay::evening, false, "Clear evening"},
        {C::partlyCloudy, PartOfDay::morning, true, "Good morning"},
        {std::nullopt, PartOfDay::evening, false, "Good evening"},
        {std::nullopt, PartOfDay::night, false, "Quiet night"},
        {C::partlyCloudy, PartOfDay::night, false, "Quiet night"},
        {C::overcast, PartOfDay::afternoon, true, "Grey afternoon"},
        {C::fog, PartOfDay::morning, true, "Foggy morning"},
        {C::drizzle, PartOfDay::evening, true, "Drizzly evening"},
        {C::rain, PartOfDay::night, false, "Rainy night"},
        {C::snow, PartOfDay::afternoon, true, "Snow day"},
        {C::snow, PartOfDay::morning, false, "Snow day"},
        {C::snow, PartOfDay::evening, false, "Snowy evening"},
        {C::snow, PartOfDay::night, false, "Snowy night"},
        {C::thunderstorm, PartOfDay::evening, false, "Stormy evening"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeatherGreeting::phrase(c.condition, c.part, c.sunUp), c.phrase);
}

TEST(WeatherGreeting, LinesDropTheNameBeforeTheCity)
{
    struct Case {
        const char* name;
        WeatherSkyInput sky;
        double hereHour;
        std::optional<std::string> person;
        double width;
        const char* line;
    };
    const Case cases[] = {
        {"same part of the day", input(63, 14, "London", WeatherSun::Phase::day), 15, "Orwen", 1000,
         "Rainy afternoon, Orwen"},
        {"London at night", input(63, 23, "London", WeatherSun::Phase::night), 15, "Orwen", 1000,
         "Rainy night in London, Orwen"},
        {"Tokyo evening", input(2, 19, "Tokyo", WeatherSun::Phase::dusk), 9, "Orwen", 1000,
         "Good evening in Tokyo, Orwen"},
        {"Melbourne, no room for the name", input(95, 18, "Melbourne", WeatherSun::Phase::dusk), 8, "Orwen", 280,
         "Stormy evening in Melbourne"},
        {"a city too long", input(95, 18, "Thiruvananthapuram", WeatherSun::Phase::dusk), 8, "Orwen", 250,
         "Stormy evening, Orwen"},
        {"no room at all", input(95, 18, "Melbourne", WeatherSun::Phase::dusk), 8, "Orwen", 20, "Stormy evening"},
        {"no name", input(0, 9, "Lima", WeatherSun::Phase::day), 20, std::nullopt, 1000, "Sunny morning in Lima"},
        {"no place", input(0, 9, "", WeatherSun::Phase::day), 20, "Orwen", 1000, "Sunny morning, Orwen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeatherGreeting::text(c.sky, c.hereHour, c.person, c.width, stubMeasure), c.line) << c.name;
}

TEST(WeatherGreeting, NoCodeCountsAsNoCondition)
{
    WeatherSkyInput sky;
    sky.localHour = 2;
    EXPECT_EQ(WeatherGreeting::text(sky, 2, std::nullopt, 1000, stubMeasure), "Quiet night");
}

TEST(WeatherGreeting, FitsIsTheWidthComparison)
{
    EXPECT_TRUE(WeatherGreeting::fits("abcd", 40, stubMeasure));
    EXPECT_FALSE(WeatherGreeting::fits("abcd", 39.9, stubMeasure));
}

} // namespace
} // namespace qelvane
