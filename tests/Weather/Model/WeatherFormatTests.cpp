#include "Weather/Model/WeatherFormat.h"
#include "Weather/Model/WeatherMoon.h"
#include "Weather/WeatherTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace qelvane::weathertest {
namespace {

struct TextCase {
    double value;
    const char* text;
};

TEST(WeatherFormat, Age)
{
    for (const TextCase& c : {TextCase{89, "just now"},
                              {90, "2 min ago"},
                              {3599, "60 min ago"},
                              {3600, "1 h ago"},
                              {5400, "2 h ago"},
                              {129600, "2 d ago"},
                              {-30, "just now"},
                              {-1e300, "just now"},
                              {1e300, "9200000000000000000 d ago"}})
        EXPECT_EQ(WeatherFormat::age(c.value), c.text) << c.value;
}

TEST(WeatherFormat, ShortAge)
{
    for (const TextCase& c : {TextCase{0, "1m"},
                              {29, "1m"},
                              {90, "2m"},
                              {3599, "60m"},
                              {3600, "1h"},
                              {129599, "36h"},
                              {129600, "2d"},
                              {-45, "1m"},
                              {-1e300, "1m"},
                              {1e300, "9200000000000000000d"}})
        EXPECT_EQ(WeatherFormat::shortAge(c.value), c.text) << c.value;
}

TEST(WeatherFormat, Span)
{
    for (const TextCase& c : {TextCase{2520, "42 min"},
                              {39600, "11 h"},
                              {3900, "1 h 05 min"},
                              {3570, "1 h"},
                              {-60, "0 min"},
                              {0, "0 min"},
                              {3540, "59 min"},
                              {1e300, "153333333333333333 h 20 min"}})
        EXPECT_EQ(WeatherFormat::span(c.value), c.text) << c.value;
}

TEST(WeatherFormat, Wind)
{
    EXPECT_EQ(WeatherFormat::wind(10, true), "6 mph");
    EXPECT_EQ(WeatherFormat::wind(12.5, false), "13 km/h");
    EXPECT_EQ(WeatherFormat::wind(0, false), "0 km/h");
    EXPECT_EQ(WeatherFormat::wind(0, true), "0 mph");
    EXPECT_EQ(WeatherFormat::wind(1e300, false), "9200000000000000000 km/h");
}

TEST(WeatherFormat, Compass)
{
    for (const auto& [degrees, point] :
         std::vector<std::pair<double, const char*>>{{0, "N"},
                                                     {22.4, "N"},
                                                     {22.5, "NE"},
                                                     {337.4, "NW"},
                                                     {337.5, "N"},
                                                     {-90, "W"},
                                                     {450, "E"},
                                                     {180, "S"},
                                                     {-337.5, "NE"},
                                                     {1e300, "N"},
                                                     {std::numeric_limits<double>::infinity(), "N"},
                                                     {std::numeric_limits<double>::quiet_NaN(), "N"}})
        EXPECT_EQ(WeatherFormat::compass(degrees), point) << degrees;
}

TEST(WeatherFormat, RoundingIsHalfAwayFromZeroAndSaturates)
{
    EXPECT_EQ(WeatherFormat::roundedInteger(1.5), 2);
    EXPECT_EQ(WeatherFormat::roundedInteger(-1.5), -2);
    EXPECT_EQ(WeatherFormat::roundedInteger(std::numeric_limits<double>::infinity()), 9200000000000000000LL);
    EXPECT_EQ(WeatherFormat::roundedInteger(-std::numeric_limits<double>::infinity()), -9200000000000000000LL);
    EXPECT_EQ(WeatherFormat::roundedInteger(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(WeatherFormat, LocalTimesFollowTheLocaleAndTheZone)
{
    const Date instant = utc(2026, 3, 10, 15, 5); // a Tuesday
    const Calendar london = *Calendar::named("Europe/London");
    const Calendar tokyo = *Calendar::named("Asia/Tokyo"); // 00:05 on Wednesday
    struct Case {
        const char* locale;
        const char* dateTemplate;
        const Calendar* zone;
        const char* text;
    };
    const Case cases[] = {
        {"en_US", "jmm", &london, "3:05\u202fPM"}, {"en_US", "jmm", &tokyo, "12:05\u202fAM"},
        {"en_GB", "jmm", &london, "15:05"},        {"en_GB", "jmm", &tokyo, "00:05"},
        {"de_DE", "jmm", &london, "15:05"},        {"de_DE", "jmm", &tokyo, "00:05"},
        {"en_US", "j", &london, "3\u202fPM"},      {"en_GB", "j", &london, "15"},
        {"de_DE", "j", &london, "15 Uhr"},         {"de_DE", "j", &tokyo, "00 Uhr"},
        {"en_US", "EEE", &london, "Tue"},          {"en_GB", "EEE", &tokyo, "Wed"},
        {"de_DE", "EEE", &london, "Di"},           {"de_DE", "EEE", &tokyo, "Mi"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeatherFormat::string(instant, c.dateTemplate, *c.zone, c.locale), c.text)
            << c.locale << " " << c.dateTemplate << " " << c.zone->zoneId();
}

TEST(WeatherFormat, OneFormatterPerTemplateZoneAndLocale)
{
    const Date instant = utc(2026, 3, 10, 15, 5);
    const Calendar kolkata = *Calendar::named("Asia/Kolkata");
    const Calendar lima = *Calendar::named("America/Lima");
    const std::size_t before = WeatherFormat::formatterCount();
    WeatherFormat::string(instant, "MMMd", kolkata, "fr_FR");
    WeatherFormat::string(instant, "MMMd", kolkata, "fr_FR");
    EXPECT_EQ(WeatherFormat::formatterCount(), before + 1);
    WeatherFormat::string(instant, "MMMd", lima, "fr_FR");
    EXPECT_EQ(WeatherFormat::formatterCount(), before + 2);
    WeatherFormat::string(instant, "MMMd", lima, "it_IT"); // the user's locale changed
    EXPECT_EQ(WeatherFormat::formatterCount(), before + 3);
}

TEST(WeatherFormat, TheSharedFormatterServesManyThreads)
{
    const Calendar zone = *Calendar::named("Europe/Berlin");
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const int hour = (t * 5 + i) % 24;
                const std::string text = WeatherFormat::string(utc(2026, 1, 10, hour, 7), "Hmm", zone,
                                                               "de_DE"); // Berlin is UTC+1
                char expected[8];
                std::snprintf(expected, sizeof expected, "%02d:07", (hour + 1) % 24);
                if (text != expected)
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(WeatherFormat, UserLocaleComesFromTheEnvironmentWithoutEncoding)
{
    const char* saved[3];
    const char* names[] = {"LC_ALL", "LC_TIME", "LANG"};
    std::string copies[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = std::getenv(names[i]);
        if (saved[i])
            copies[i] = saved[i];
    }
    ::unsetenv("LC_ALL");
    ::setenv("LC_TIME", "de_DE.UTF-8", 1);
    ::setenv("LANG", "en_GB.UTF-8", 1);
    EXPECT_EQ(WeatherFormat::userLocaleName(), "de_DE");
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(WeatherFormat::userLocaleName(), "en_US_POSIX");
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            ::setenv(names[i], copies[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

TEST(WeatherMoon, Names)
{
    for (const auto& [phase, name] : std::vector<std::pair<double, const char*>>{{0.0, "New moon"},
                                                                                 {0.97, "New moon"},
                                                                                 {0.5, "Full moon"},
                                                                                 {0.25, "First quarter"},
                                                                                 {0.75, "Last quarter"},
                                                                                 {0.9, "Waning crescent"},
                                                                                 {0.1, "Waxing crescent"},
                                                                                 {0.4, "Waxing gibbous"},
                                                                                 {0.6, "Waning gibbous"}})
        EXPECT_EQ(WeatherMoon::name(phase), name) << phase;
}

} // namespace
} // namespace qelvane::weathertest
