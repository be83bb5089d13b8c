#include "Core/Util/Format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <unicode/locid.h>

namespace qelvane {
namespace format_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(FormatTests, FixedFollowsTheCFormatOfTheBinaryValue)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {2.5, -1, "2"}, // negative count: no decimals; 2.5 is exact, so it rounds to even like "%.0f"
        {3.5, 0, "4"},
        {1.23456, 5, "1.23456"},
        {0.125, 2, "0.12"}, // exact binary half: to even
        {0.005, 2, "0.01"}, // stored just above the half
        {1.005, 2, "1.00"}, // stored just below the half
        {-1.25, 1, "-1.2"},
        {-0.04, 1, "-0.0"},
        {1234567.891, 3, "1234567.891"},
        {0.1, 20, "0.10000000000000000555"},
        {kNaN, 2, "nan"},
        {kInf, 1, "inf"},
        {-kInf, 0, "-inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::fixed(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}

TEST(FormatTests, ScaledParts)
{
    struct Case {
        double value;
        double base;
        Format::Parts parts;
        int exponent;
    };
    const Case cases[] = {
        {0, 1024, {"0", "B", 0}, 0},
        {999, 1024, {"999", "B", 999}, 0},
        {999.9, 1024, {"999", "B", 999.9}, 0}, // text truncated, value not
        {1000, 1024, {"0.98", "KB", 0.98}, 1},
        {1024, 1024, {"1.00", "KB", 1}, 1},
        {1536, 1024, {"1.50", "KB", 1.5}, 1},
        {1500, 1000, {"1.50", "KB", 1.5}, 1},
        {12.3 * 1024 * 1024, 1024, {"12.3", "MB", 12.3}, 2},
        {118.0 * 1024 * 1024 * 1024, 1024, {"118", "GB", 118}, 3},
        {2000 * std::pow(1024.0, 5), 1024, {"2000", "PB", 2000}, 5}, // five divisions at most
        {-5, 1024, {"0", "B", 0}, 0},
        {kNaN, 1000, {"0", "B", 0}, 0},
    };
    for (const auto& c : cases) {
        const auto scaled = Format::scaledParts(c.value, c.base);
        EXPECT_EQ(scaled.parts, c.parts) << c.value;
        EXPECT_EQ(scaled.exponent, c.exponent) << c.value;
    }
}

TEST(FormatTests, Bytes)
{
    const std::pair<double, const char*> cases[] = {
        {512, "512 B"},
        {999, "999 B"},
        {1000, "0.98 KB"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {-5, "0 B"},
        {999.9, "999 B"},
        {12.3 * 1048576, "12.3 MB"},
        {118.0 * 1073741824, "118 GB"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Format::bytes(value), text) << value;
}

TEST(FormatTests, RateParts)
{
    struct Case {
        double bytesPerSecond;
        bool bits;
        Format::Parts parts;
    };
    const Case cases[] = {
        {1023, false, {"0", "KB/s", 0}},
        {1024, false, {"1.0", "KB/s", 1}},
        {10240, false, {"10", "KB/s", 10}},
        {-1, false, {"0", "KB/s", 0}},
        {kNaN, false, {"0", "KB/s", 0}},
        {1000 * 1024, false, {"1.0", "MB/s", 1}}, // 1000 KB/s steps up to 0.977 MB/s
        {5.5 * 1048576, false, {"5.5", "MB/s", 5.5}},
        {2000.0 * 1073741824, false, {"2000", "GB/s", 2000}}, // no step past GB/s
        {0, true, {"0.0", "Kbps", 0}},
        {125000, true, {"1.0", "Mbps", 1}},
        {1250, true, {"10", "Kbps", 10}},
        {-3, true, {"0.0", "Kbps", 0}},
        {125e9, true, {"1000", "Gbps", 1000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::rateParts(c.bytesPerSecond, c.bits), c.parts) << c.bytesPerSecond << " bits " << c.bits;
}

TEST(FormatTests, Percent)
{
    const std::pair<double, const char*> cases[] = {
        {0, "0%"}, {0.004, "0%"}, {0.005, "1%"}, {-0.2, "0%"}, {0.37, "37%"}, {1.5, "150%"}, {kNaN, "0%"},
    };
    for (const auto& [fraction, text] : cases) {
        EXPECT_EQ(Format::percent(fraction), text) << fraction;
        const auto parts = Format::percentParts(fraction);
        EXPECT_EQ(parts.joined(), std::string(text).insert(std::string(text).size() - 1, " ")) << fraction;
        EXPECT_EQ(parts.value, std::stod(parts.text));
    }
}

TEST(FormatTests, TemperatureParts)
{
    struct Case {
        double celsius;
        TemperatureUnit unit;
        Format::Parts parts;
    };
    const Case cases[] = {
        {36.6, TemperatureUnit::celsius, {"37", "\u00B0C", 37}},
        {0, TemperatureUnit::fahrenheit, {"32", "\u00B0F", 32}},
        {-0.5, TemperatureUnit::celsius, {"-1", "\u00B0C", -1}}, // halves away from zero
        {22.2, TemperatureUnit::fahrenheit, {"72", "\u00B0F", 72}},
        {-19.5, TemperatureUnit::celsius, {"-20", "\u00B0C", -20}},
        {kNaN, TemperatureUnit::celsius, {"0", "\u00B0C", 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::temperatureParts(c.celsius, c.unit), c.parts) << c.celsius;
}

TEST(FormatTests, Grouped)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-1000000, "-1,000,000"},
        {123456789, "123,456,789"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(Format::grouped(n), text) << n;
}

TEST(FormatTests, Duration)
{
    const std::pair<double, const char*> cases[] = {
        {0, "0m"},
        {59, "0m"},
        {3599.9, "59m"},
        {3600, "1h 0m"},
        {86399, "23h 59m"},
        {86400, "1d 0h"},
        {12 * 86400 + 5 * 3600 + 59, "12d 5h"},
        {-10, "0m"},
        {kNaN, "0m"},
        {kInf, "106751991167300d 15h"}, // saturates instead of failing
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Format::duration(seconds), text) << seconds;
}

TEST(FormatTests, Elapsed)
{
    const std::pair<double, const char*> cases[] = {
        {0, "0s"},         {42, "42s"},     {-3, "-3s"},     {59.4, "59s"}, {59.5, "1m 0s"},
        {3599, "59m 59s"}, {3600, "1h 0m"}, {3900, "1h 5m"}, {-2.5, "-3s"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Format::elapsed(seconds), text) << seconds;
}

TEST(FormatTests, Ago)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {-5, "now"}, {0, "now"},    {1, "-1s"},   {30, "-30s"},   {59, "-59s"},
        {60, "-1m"}, {90, "-1.5m"}, {120, "-2m"}, {138, "-2.3m"}, {3600, "-60m"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Format::ago(seconds), text) << seconds;
}

TEST(FormatTests, JoinedLeavesOutAnEmptyUnit)
{
    EXPECT_EQ((Format::Parts{"12", "", 12}).joined(), "12");
    EXPECT_EQ((Format::Parts{"12", "MB", 12}).joined(), "12 MB");
}

TEST(FormatTests, LocaleIsPosixEnglish)
{
    EXPECT_STREQ(Format::locale().getName(), "en_US_POSIX");
    EXPECT_EQ(&Format::locale(), &Format::locale());
}

// A process locale with a decimal comma must not leak into any text.
TEST(FormatTests, IgnoresTheProcessLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        // Build the locale into a private folder when the machine has the sources but not the locale.
        const auto folder = std::filesystem::temp_directory_path() / "qelvane-format-locales";
        std::filesystem::create_directories(folder);
        const std::string command = "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() +
            "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            ::setenv("LOCPATH", folder.c_str(), 1);
        }
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
            GTEST_SKIP() << "no German locale to test with";
    }
    char sample[16];
    std::snprintf(sample, sizeof sample, "%.1f", 1.5);
    ASSERT_STREQ(sample, "1,5"); // the locale is really in effect

    EXPECT_EQ(Format::fixed(1.5, 1), "1.5");
    EXPECT_EQ(Format::bytes(1536), "1.50 KB");
    EXPECT_EQ(Format::rateParts(5.5 * 1048576, false).value, 5.5);
    EXPECT_EQ(Format::grouped(1234567), "1,234,567");
    EXPECT_EQ(Format::ago(90), "-1.5m");

    std::setlocale(LC_ALL, previous.c_str());
    ::unsetenv("LOCPATH");
}

TEST(FormatTests, GeneralAndFixedMatchPrintf)
{
    // printf is the oracle for the forms the rest of the program used to print with it.
    const double values[] = {0,      0.3,     0.6,  0.9,    1,    2.5,      0.125,  1.005, -0.04, 12.5,  99.99999,
                             123456, 1234567, 1e-5, 0.0001, 1e21, -3.75e-7, 46.284, 1e300, kInf,  -kInf, kNaN};
    for (const double v : values) {
        char text[512];
        std::snprintf(text, sizeof text, "%g", v);
        EXPECT_EQ(Format::general(v), text) << v;
        std::snprintf(text, sizeof text, "%.3g", v);
        EXPECT_EQ(Format::general(v, 3), text) << v;
        for (const int decimals : {0, 1, 2, 3}) {
            std::snprintf(text, sizeof text, "%.*f", decimals, v);
            EXPECT_EQ(Format::fixed(v, decimals), text) << v << ' ' << decimals;
        }
    }
}

TEST(FormatTests, PaddedMatchesPrintf)
{
    for (const long long n : {0LL, 7LL, -5LL, 42LL, 999LL, 1000LL, -1234LL, 9223372036854775807LL}) {
        for (const int width : {0, 2, 3, 4}) {
            char text[64];
            std::snprintf(text, sizeof text, "%0*lld", width, n);
            EXPECT_EQ(Format::padded(n, width), text) << n << ' ' << width;
        }
    }
}

} // namespace format_test
} // namespace qelvane
