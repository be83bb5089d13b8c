/*
 * Checks how a weather report is kept on disk between runs: which file is chosen from the
 * environment, what its JSON looks like and which contents are turned down on reading. Each test
 * works in a temporary folder of its own and drives the cache through save, load and clear. Some
 * tests go the whole way round, from save to load. Others write the file by hand first, so that
 * load meets content that save would not produce. A load that can't use the file gives an empty
 * optional, and the tests expect no exception from it.
 */
#include "Weather/Model/WeatherReportJSON.h"
#include "Weather/Service/WeatherCache.h"

#include "Support/HostileFiles.h"
#include "Support/TempFolder.h"
#include "Weather/WeatherTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sys/stat.h>

namespace weather_cache_test {

using namespace qelvane;
using namespace qelvane::weathertest;
using nlohmann::json;

namespace {

// Stands in for the process environment, so a test neither reads nor changes the real one. The
// lambda owns the map and stays usable after the caller's copy is gone. A missing name gives
// nullopt while a name set to "" gives an empty string, a difference the cases below depend on.
AppDataLocation::EnvironmentLookup environment(std::map<std::string, std::string> values)
{
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    };
}

// A file that can't be opened reads as an empty string, so callers that need the text check for
// that first.
std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const std::filesystem::path& file, const std::string& text)
{
    // The temporary stream truncates an existing file and closes at the end of this statement, so
    // the text is on disk before the next load. Parent folders are not created.
    std::ofstream(file, std::ios::binary) << text;
}

WeatherReport reportWithSlashes()
{
    WeatherReport report = sampleReport();
    // Sunset is left unset on purpose: the written JSON must then have no such key.
    WeatherReport::Day day;
    day.date = utc(2026, 3, 10);
    day.maxC = 12;
    day.minC = 4;
    day.sunrise = utc(2026, 3, 10, 6, 21);
    report.daily.push_back(day);
    return report; // its zone "Europe/London" holds a slash
}

} // namespace

TEST(WeatherCacheFile, ChoosingTheFile)
{
    test::TempFolder folder("qelvane-weather-cache");
    const std::string data = (folder / "data").string();
    struct Case {
        // An entry set to "" is not the same as a missing one; the cases cover both.
        std::map<std::string, std::string> variables;
        bool ephemeral;
        std::optional<std::filesystem::path> expected;
    };
    // An empty QELVANE_WEATHER_CACHE counts as not set, so the data folder decides again. A path
    // in it wins even in an ephemeral run, and a relative path is kept as given. Without it, an
    // ephemeral run has no file.
    const Case cases[] = {
        {{{"XDG_DATA_HOME", data}}, false, folder / "data/Qelvane/weather.json"},
        {{{"XDG_DATA_HOME", data}, {"QELVANE_WEATHER_CACHE", ""}}, false, folder / "data/Qelvane/weather.json"},
        {{{"XDG_DATA_HOME", data}, {"QELVANE_WEATHER_CACHE", ""}}, true, std::nullopt},
        {{{"XDG_DATA_HOME", data}}, true, std::nullopt},
        {{{"QELVANE_WEATHER_CACHE", "/tmp/x/w.json"}}, true, "/tmp/x/w.json"},
        {{{"QELVANE_WEATHER_CACHE", "relative/w.json"}}, false, "relative/w.json"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeatherCache::forSession(c.ephemeral, environment(c.variables)).file(), c.expected);
}

TEST(WeatherCacheFile, EphemeralRunWithoutTheVariableKeepsNoFile)
{
    test::TempFolder folder("qelvane-weather-cache");
    // Both variables lead into the temporary folder, so a file written through either of them
    // would show in the emptiness check below.
    const auto cache = WeatherCache::forSession(
        true, environment({{"XDG_DATA_HOME", folder.path().string()}, {"HOME", folder.path().string()}}));
    // With no file to write to, save does nothing, and load and clear accept that state too.
    cache.save(sampleReport(), utc(2026, 3, 10, 10, 30));
    EXPECT_FALSE(cache.load());
    cache.clear();
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    // With the variable, the ephemeral run reads and writes that file.
    const auto named = WeatherCache::forSession(true,
                                                environment({{"QELVANE_WEATHER_CACHE", (folder / "w.json").string()}}));
    named.save(sampleReport(), utc(2026, 3, 10, 10, 30));
    EXPECT_EQ(named.load(), sampleReport());
}

TEST(WeatherCacheFile, WritesSortedCompactEscapedJSONAndReadsItBack)
{
    test::TempFolder folder("qelvane-weather-cache");
    // Neither parent folder exists yet, so save has to create both.
    const WeatherCache cache(folder / "missing/inner/weather.json");
    const WeatherReport report = reportWithSlashes();
    // A quarter second is exact in binary, so the number can be compared as text after it has been
    // written.
    const Date savedAt = Date::fromUnixSeconds(1773140000.25);
    cache.save(report, savedAt);
    const std::string text = readText(folder / "missing/inner/weather.json");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // Keys come out in alphabetical order: report, savedAt, version. The text therefore starts
    // with the report and ends with the version.
    EXPECT_EQ(text.rfind("{\"report\":{", 0), 0u);
    EXPECT_NE(text.find("},\"savedAt\":1773140000.25,\"version\":1}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"timezone\":\"Europe\\/London\""), std::string::npos);
    // Dates are stored as Unix seconds: 10 March 2026 at 00:00 UTC is 1773100800, and 6 h 21 min
    // adds 22860. A whole number is written without a fraction.
    EXPECT_NE(text.find("\"sunrise\":1773123660"), std::string::npos);
    // The added day is the report's single one and has no sunset, so an unset value is left out
    // rather than written as null.
    EXPECT_EQ(text.find("\"sunset\""), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat((folder / "missing").c_str(), &info), 0);
    // The folders made on the way are closed to other users as well, not just the file.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((folder / "missing/inner/weather.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "private, like the save file";

    EXPECT_EQ(cache.load(), report);
}

TEST(WeatherCacheFile, VersionAndSavedAtRules)
{
    test::TempFolder folder("qelvane-weather-cache");
    const WeatherCache cache(folder / "weather.json");
    const json report = *WeatherReportJSON::encode(sampleReport());
    struct Case {
        const char* name;
        json file;
        bool loads;
    };
    // Version must be present and a number, but its value does not matter: 0 and 2 load like 1.
    // SavedAt may be whole or fractional, but not text. Unknown keys such as "extra" are ignored.
    const Case cases[] = {
        {"version 1", {{"version", 1}, {"savedAt", 1.5}, {"report", report}}, true},
        {"version 0", {{"version", 0}, {"savedAt", 1.5}, {"report", report}}, true},
        {"version 2", {{"version", 2}, {"savedAt", 1}, {"report", report}, {"extra", true}}, true},
        {"version as text", {{"version", "1"}, {"savedAt", 1.5}, {"report", report}}, false},
        {"no version", {{"savedAt", 1.5}, {"report", report}}, false},
        {"no savedAt", {{"version", 1}, {"report", report}}, false},
        {"savedAt as text", {{"version", 1}, {"savedAt", "now"}, {"report", report}}, false},
        {"no report", {{"version", 1}, {"savedAt", 1.5}}, false},
    };
    for (const Case& c : cases) {
        writeText(folder / "weather.json", c.file.dump());
        EXPECT_EQ(cache.load().has_value(), c.loads) << c.name;
    }
    // The last text has every outer key with a proper type, yet its empty report lacks required
    // values and is refused.
    for (const std::string damaged : {"", "{", "null", "[]", "{\"version\":1,\"savedAt\":1,\"report\":{}}"}) {
        writeText(folder / "weather.json", damaged);
        EXPECT_FALSE(cache.load()) << damaged;
    }
}

TEST(WeatherCacheFile, EmptyListsClearingAndNoFile)
{
    test::TempFolder folder("qelvane-weather-cache");
    const WeatherCache cache(folder / "weather.json");
    WeatherReport bare = sampleReport();
    // Lists may be empty: a report without hours or days still loads, with both lists empty.
    bare.hourly.clear();
    cache.save(bare, utc(2026, 3, 10, 10, 30));
    const auto loaded = cache.load();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->hourly.empty());
    EXPECT_TRUE(loaded->daily.empty());

    cache.clear();
    EXPECT_FALSE(std::filesystem::exists(folder / "weather.json"));
    cache.clear(); // no file: silent
    EXPECT_FALSE(cache.load());

    const WeatherCache none = WeatherCache::none();
    none.save(bare, utc(2026, 3, 10, 10, 30));
    none.clear();
    EXPECT_FALSE(none.load());
    EXPECT_FALSE(none.file());
}

TEST(WeatherCacheFile, DamagedReadingsAndOrderFollowTheReportRules)
{
    test::TempFolder folder("qelvane-weather-cache");
    const WeatherCache cache(folder / "weather.json");
    json report = *WeatherReportJSON::encode(sampleReport());
    // The first and last hours change places in the file. Load must sort them by time, so the
    // result still runs from 8:00 to 14:00.
    std::swap(report["hourly"][0], report["hourly"][6]);
    // Wind is optional in a report, so an impossible value is dropped and the rest still loads.
    report["current"]["windKmh"] = 4000;
    writeText(folder / "weather.json", json{{"version", 1}, {"savedAt", 1}, {"report", report}}.dump());
    const auto loaded = cache.load();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->current.windKmh);
    EXPECT_EQ(loaded->hourly.front().time, utc(2026, 3, 10, 8));
    EXPECT_EQ(loaded->hourly.back().time, utc(2026, 3, 10, 14));

    // The current temperature is required. At -546.3 °C, below absolute zero, there is nothing
    // valid to keep and the whole report is refused.
    report["current"]["temperatureC"] = -273.15 * 2;
    writeText(folder / "weather.json", json{{"version", 1}, {"savedAt", 1}, {"report", report}}.dump());
    EXPECT_FALSE(cache.load());

    // A folder or an endless file in the file's place reads as nothing.
    std::filesystem::remove(folder / "weather.json");
    std::filesystem::create_directory(folder / "weather.json");
    EXPECT_FALSE(cache.load());
    // A folder can't be written as a file; the test needs save to return here without throwing.
    cache.save(sampleReport(), utc(2026, 3, 10, 10, 30));
    EXPECT_FALSE(WeatherCache("/dev/zero").load());
}

TEST(WeatherCacheFile, DeeplyNestedFilesLoadNothing)
{
    test::TempFolder folder("qelvane-weather-cache");
    const WeatherCache cache(folder / "weather.json");
    cache.save(sampleReport(), utc(2026, 3, 10, 10, 30));
    std::string text = readText(folder / "weather.json");
    ASSERT_TRUE(cache.load());
    // The insertion goes just before the closing brace, so the text stays valid JSON with one more
    // key. An extra key alone is accepted, as the version 2 case shows; here its 100000 nested
    // arrays are what load must turn down.
    text.insert(text.size() - 1, ",\"extra\":" + std::string(100000, '[') + std::string(100000, ']'));
    writeText(folder / "weather.json", text);
    EXPECT_FALSE(cache.load());
}

TEST(WeatherCacheFile, AFIFOALinkOrAHugeFileIsNoCacheAndIsReplacedNotWrittenThrough)
{
    using test::Hostile;
    for (const Hostile kind : {Hostile::fifo, Hostile::linkToDevZero, Hostile::linkToOutsideFile, Hostile::oversized}) {
        SCOPED_TRACE(test::nameOf(kind));
        test::TempFolder folder("qelvane-weather-cache");
        const WeatherCache cache(folder / "weather.json");
        // The size passed is one byte past the largest file the cache accepts, the smallest that
        // counts as too big.
        test::placeHostile(kind, folder / "weather.json", folder / "outside", WeatherCache::kLargestFile + 1);
        // Starts out filled, so the empty value checked below proves that load ran and assigned
        // its result.
        std::optional<WeatherReport> loaded = sampleReport();
        // Opening a FIFO that has no writer can block for good, and reading /dev/zero never ends.
        // The time limit turns such a hang into a failed test.
        ASSERT_TRUE(test::returnsWithin(
            std::chrono::seconds(3), [&] { loaded = cache.load(); }, folder / "weather.json"));
        EXPECT_FALSE(loaded);
        // Save must put a regular file in place of what is there. Writing through the link would
        // change the outside file, whose text is compared below.
        cache.save(sampleReport(), utc(2026, 3, 10, 10, 30));
        EXPECT_EQ(cache.load(), sampleReport());
        if (kind == Hostile::linkToOutsideFile) {
            EXPECT_EQ(readText(folder / "outside"), test::kOutsideText);
        }
    }
}

} // namespace weather_cache_test
