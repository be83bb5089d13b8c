/*
 * Tests the weather command-line modes and the JSON objects they print. Most mode tests build a
 * ScriptedService, whose transport answers from canned files on a virtual loop, hand a LoopScript
 * and a shared ModeResult to a steps function, call drive until the script ends, and only then
 * read the report, the exit code and the recorded requests. The object tests need no loop: they
 * pass hand-built places and reports, and a chosen "now", straight to the JSON functions. Towards
 * the end, one test goes through WeatherCLI::run, one uses curl on a real-time loop, and the last
 * compares client configurations without sending anything.
 */
#include "Core/Net/ScriptedHttpTransport.h"
#include "Core/Runtime/RealTimeMainLoop.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Debug/Weather/LoopScript.h"
#include "Debug/Weather/WeatherCLI.h"
#include "Debug/Weather/WeatherLiveModes.h"
#include "Debug/Weather/WeatherReportObjects.h"
#include "Platform/Net/CurlHttpTransport.h"
#include "Support/TempFolder.h"
#include "Weather/Model/WeatherFormat.h"
#include "Weather/Store/WeatherSearch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace qelvane {
namespace weather_live_test {

using namespace std::chrono_literals;

// 2026-10-17 12:00:00 UTC, the moment the canned forecast describes.
constexpr double kOriginUnix = 1792238400;

// A file that cannot be opened yields an empty string, not an error. For places.json that surfaces
// as a parse exception while ScriptedService is built; an empty forecast.json is only noticed once
// a test uses the forecast.
std::string dataFile(const std::string& name)
{
    std::ifstream in(std::filesystem::path(QELVANE_TEST_DATA_DIR) / "weather" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The wall clock of a virtual loop: the origin plus the loop's time.
class LoopClock final : public AppClock {
public:
    // Keeps only a reference, so the loop must outlive the clock.
    explicit LoopClock(const MainLoop& loop) : m_loop(loop) {}
    Date now() const override
    {
        // The conversion to double seconds keeps fractions: after 2500 ms of loop time the clock
        // reads 12:00:02.5.
        return Date::fromUnixSeconds(kOriginUnix).addingSeconds(std::chrono::duration<double>(m_loop.now()).count());
    }

private:
    const MainLoop& m_loop;
};

// Undoes the escapes byte by byte, so "%C3%BC" becomes the two UTF-8 bytes of ü. A plus sign stays
// a plus sign, so a space must arrive as %20 to match the original text.
std::string percentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the percent sign: in "%41" the test is 2 < 3 and the escape
        // is decoded, while a cut-off "%4" is copied as it stands. std::stoi throws on text such
        // as "zz".
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The query items of a URL, decoded; an item may repeat.
std::vector<std::pair<std::string, std::string>> queryItems(const std::string& url)
{
    std::vector<std::pair<std::string, std::string>> items;
    const auto start = url.find('?');
    if (start == std::string::npos)
        return items;
    std::stringstream rest(url.substr(start + 1));
    std::string item;
    while (std::getline(rest, item, '&')) {
        const auto eq = item.find('=');
        // Only the value is decoded. Without an equals sign eq is npos, so substr takes the whole
        // item as the key and the value is empty.
        items.emplace_back(item.substr(0, eq), eq == std::string::npos ? "" : percentDecoded(item.substr(eq + 1)));
    }
    return items;
}

// The first match wins. A missing key and an empty value both give an empty string, so a test that
// must tell them apart, or count repeats, has to use queryItems.
std::string item(const std::string& url, const std::string& key)
{
    for (const auto& [k, v] : queryItems(url))
        if (k == key)
            return v;
    return {};
}

// The service as the tests script it: canned places and one canned forecast (answered after 100 ms), a
// refused connection on the loopback port, or "not connected" for everything.
struct ScriptedService {
    // Declared first because the transport and the clock are built on it; members are destroyed in
    // reverse order, so it also outlives them.
    VirtualMainLoop loop;
    ScriptedHttpTransport transport{loop};
    LoopClock clock{loop};
    nlohmann::json places = nlohmann::json::parse(dataFile("places.json"));
    std::string forecast = dataFile("forecast.json");
    // Read at each request, so a test can set it after construction as long as it does so before
    // drive.
    bool disconnected = false;

    ScriptedService()
    {
        // The responder captures this, so a service must stay where it was built; a copy or move
        // would leave the responder pointing at the old object.
        transport.setResponder([this](const HttpRequest& request) {
            // This test has to come before the forecast one: the offline client's loopback address
            // also contains the forecast path and would otherwise get the canned forecast.
            if (disconnected || request.url.starts_with("http://127.0.0.1:9/"))
                return ScriptedHttpTransport::failure(HttpErrorCode::couldNotConnect);
            if (request.url.find("/v1/forecast?") != std::string::npos)
                return ScriptedHttpTransport::ok(forecast, 200, 100ms);
            // Places are keyed by name and language, as in "London|en". An unlisted pair gets
            // status 200 with an empty object, which stands for a search without matches rather
            // than a failed one. contains is asked first because operator[] would insert a null
            // entry.
            const std::string key = item(request.url, "name") + "|" + item(request.url, "language");
            return ScriptedHttpTransport::ok(places.contains(key) ? places[key].dump() : "{}", 200, 20ms);
        });
    }
    WeatherCLI::WeatherNet net() { return {loop, transport, clock, {}}; }

    // Runs the script on the virtual loop until it ends.
    void drive(LoopScript& script)
    {
        script.start();
        // The limit is 200000 steps of 5 ms, or 1000 seconds of virtual time, so a script that
        // never ends fails the test instead of hanging it.
        for (int i = 0; i < 200000 && !script.finished(); ++i)
            loop.advanceBy(5ms);
        // A fatal assertion returns from this function only; the calling test carries on and
        // checks whatever the result holds by then.
        ASSERT_TRUE(script.finished());
    }
};

// Pins the time zone and the locale for the local time texts, and restores them.
struct PinnedEnvironment {
    // nullopt marks a variable that was not set at all, so that it is removed again instead of
    // being left behind empty.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    explicit PinnedEnvironment(const char* tz)
    {
        set("TZ", tz);
        set("LC_ALL", "en_US.UTF-8");
    }
    void set(const char* key, const char* value)
    {
        const char* old = std::getenv(key);
        // The old value is copied before setenv runs, since the pointer from getenv may not
        // survive the change.
        saved.emplace_back(key, old ? std::optional<std::string>(old) : std::nullopt);
        // This changes the environment of the whole process, so the object must stay alive for as
        // long as a test produces local time texts.
        setenv(key, value, 1);
    }
    ~PinnedEnvironment()
    {
        // Newest first: if a key was set twice, the value written last is the original one.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
};

// Comparing whole key sets catches an extra key as well as a missing one, and ignores their order.
std::set<std::string> keysOf(const nlohmann::json& object)
{
    std::set<std::string> keys;
    for (const auto& [k, v] : object.items())
        keys.insert(k);
    return keys;
}

Date origin() { return Date::fromUnixSeconds(kOriginUnix); }

// All times hang on the fetch time. With origin() the day starts at midnight, the sun rises at
// 07:00 and sets at 17:00 UTC.
WeatherReport reportAt(Date fetched)
{
    WeatherReport r;
    r.location = WeatherLocation{.id = 2643743,
                                 .name = "London",
                                 .region = "England",
                                 .country = "United Kingdom",
                                 .countryCode = "GB",
                                 .latitude = 51.5,
                                 .longitude = -0.13,
                                 .timezone = "UTC"};
    r.fetchedAt = fetched;
    r.current.time = fetched;
    r.current.temperatureC = 12.5;
    r.current.code = 61;
    r.current.cloudCover = 80;
    r.current.windKmh = 20;
    // Four slots, from an hour before the fetch to two hours after it, at 9, 10, 11 and 12
    // degrees. The first is already past, so a test can see it dropped.
    for (int i = -1; i < 3; ++i) {
        WeatherReport::Hour h;
        h.time = fetched.addingSeconds(3600.0 * i);
        h.temperatureC = 10 + i;
        h.code = 3;
        // Only the slot at the fetch time has a probability. The 40 therefore identifies that slot
        // in the output, and the others show how a missing value is written.
        h.precipitationProbability = i == 0 ? std::optional<std::int64_t>(40) : std::nullopt;
        r.hourly.push_back(h);
    }
    r.daily.push_back(WeatherReport::Day{.date = fetched.addingSeconds(-12 * 3600),
                                         .code = 61,
                                         .maxC = 14,
                                         .minC = 7,
                                         .sunrise = fetched.addingSeconds(-5 * 3600),
                                         .sunset = fetched.addingSeconds(5 * 3600),
                                         .precipitationProbability = 70});
    return r;
}

// MARK: Objects

TEST(WeatherReportObjectsTest, PlaceObject)
{
    const WeatherLocation full{.id = 7,
                               .name = "Oslo",
                               .region = "Oslo",
                               .country = "Norway",
                               .countryCode = "NO",
                               .latitude = 59.9,
                               .longitude = 10.75,
                               .timezone = "Europe/Oslo"};
    const nlohmann::json p = WeatherCLI::placeJSON(full);
    EXPECT_EQ(keysOf(p),
              (std::set<std::string>{"id", "name", "region", "country", "countryCode", "flag", "subtitle", "latitude",
                                     "longitude", "timezone"}));
    EXPECT_EQ(p["subtitle"], "Norway") << "a region equal to the name is left out";
    // The UTF-8 bytes of the regional indicators N and O, which together form the flag for the
    // code "NO".
    EXPECT_EQ(p["flag"], "\xF0\x9F\x87\xB3\xF0\x9F\x87\xB4");
    const WeatherLocation bare{.id = 8,
                               .name = "Nowhere",
                               .region = std::nullopt,
                               .country = std::nullopt,
                               .countryCode = std::nullopt,
                               .latitude = 0,
                               .longitude = 0,
                               .timezone = "UTC"};
    const nlohmann::json q = WeatherCLI::placeJSON(bare);
    // Absent optional fields keep their keys and become null, while the derived flag and subtitle
    // become empty strings.
    EXPECT_TRUE(q["countryCode"].is_null());
    EXPECT_TRUE(q["region"].is_null());
    EXPECT_EQ(q["flag"], "");
    EXPECT_EQ(q["subtitle"], "");
}

// Renders one unchanged report at several moments: 10 minutes, 61 minutes and 6 hours after the
// fetch. Only "now" differs, so any change in the chip or the hourly list comes from the report's
// age.
TEST(WeatherReportObjectsTest, ReportObject)
{
    const PinnedEnvironment pinned("UTC");
    const Date fetched = origin();
    WeatherReport r = reportAt(fetched);
    const nlohmann::json o = WeatherCLI::reportJSON(r, fetched.addingSeconds(600));
    EXPECT_EQ(keysOf(o),
              (std::set<std::string>{"location", "fetchedAt", "localTime", "utcOffsetSeconds", "current", "sun", "sky",
                                     "chip", "hourly", "daily"}));
    EXPECT_EQ(o["fetchedAt"], "2026-10-17T12:00:00Z");
    EXPECT_EQ(keysOf(o["current"]).size(), 13u);
    EXPECT_EQ(o["current"]["condition"], "rain");
    EXPECT_TRUE(o["current"]["apparentC"].is_null());
    EXPECT_EQ(keysOf(o["sky"]).size(), 11u);
    // 12.5 °C is a tie on both scales, as 12.5 * 9 / 5 + 32 is 54.5. The expected 13 and 55 fix
    // that these halves round up.
    EXPECT_EQ(o["chip"]["celsius"], "13°");
    EXPECT_EQ(o["chip"]["fahrenheit"], "55°");
    EXPECT_EQ(o["chip"]["fromForecast"], false);
    // Three upcoming hours from now, one day; hour labels carry no U+0020.
    ASSERT_EQ(o["hourly"].size(), 3u);
    for (const auto& h : o["hourly"])
        EXPECT_EQ(h["time"].get<std::string>().find(' '), std::string::npos) << h["time"];
    // At 12:10 the 11:00 slot is gone but the 12:00 slot, the one with the 40, still counts as
    // upcoming.
    EXPECT_EQ(o["hourly"][0]["precipitationProbability"], 40);
    EXPECT_TRUE(o["hourly"][1]["precipitationProbability"].is_null());
    ASSERT_EQ(o["daily"].size(), 1u);
    EXPECT_EQ(o["daily"][0]["day"], "Sat");
    EXPECT_EQ(o["daily"][0]["sunset"], "2026-10-17T17:00:00Z");

    // Conditions from the hourly slot an hour later: the chip follows the slot.
    const nlohmann::json later = WeatherCLI::reportJSON(r, fetched.addingSeconds(3600 + 60));
    // It is now 13:01, so the chip takes the 13:00 slot, 10 + 1 degrees, and no longer the 12.5 of
    // the current reading.
    EXPECT_EQ(later["chip"]["fromForecast"], true);
    EXPECT_EQ(later["chip"]["celsius"], "11°");
    // Too old for anything: every chip value null, the current reading still there.
    const nlohmann::json stale = WeatherCLI::reportJSON(r, fetched.addingSeconds(6 * 3600));
    for (const char* key : {"celsius", "fahrenheit", "symbol", "fromForecast"})
        EXPECT_TRUE(stale["chip"][key].is_null()) << key;
    EXPECT_EQ(stale["current"]["weatherCode"], 61);
    // At 18:00 even the last slot, 14:00, is past.
    EXPECT_TRUE(stale["hourly"].empty());

    // A zone with an offset writes it into the dates.
    r.location.timezone = "Asia/Tokyo";
    EXPECT_EQ(WeatherCLI::reportJSON(r, fetched)["fetchedAt"], "2026-10-17T21:00:00+09:00");
    // The offset is -12600 seconds. The sign covers hours and minutes together, so noon becomes
    // 08:30, written with -03:30.
    EXPECT_EQ(WeatherCLI::isoDate(fetched, *Calendar::fixedOffset(-(3 * 3600 + 1800))), "2026-10-17T08:30:00-03:30");
    // 1800.7 seconds are 30 minutes and 0.7 seconds; the fraction is cut off, not rounded up to
    // 12:30:01.
    EXPECT_EQ(WeatherCLI::dateText(fetched.addingSeconds(1800.7)), "2026-10-17 12:30:00 +0000");
}

// The inputs are exact binary fractions, so scaling gives true ties: 437.5, 12.5 and -12.5. Halves
// go away from zero: rounding to even would turn 0.125 into 0.12, and rounding upwards would turn
// -0.125 into -0.12.
TEST(WeatherReportObjectsTest, RoundingAndErrorTexts)
{
    EXPECT_DOUBLE_EQ(WeatherCLI::roundedTo(0.4375, 3), 0.438);
    EXPECT_DOUBLE_EQ(WeatherCLI::roundedTo(0.125, 2), 0.13);
    EXPECT_DOUBLE_EQ(WeatherCLI::roundedTo(-0.125, 2), -0.13);
    EXPECT_EQ(WeatherCLI::errorText(WeatherError::server(503)), "server(503)");
    EXPECT_EQ(WeatherCLI::errorText(WeatherError::offline()), "offline");
    EXPECT_EQ(WeatherCLI::errorText(WeatherError::badResponse()), "badResponse");
    EXPECT_EQ(WeatherCLI::errorText(WeatherError::cancelled()), "cancelled");
}

// MARK: Search and dump

TEST(WeatherLiveModesTest, SearchResultsEmptyOneLetterAndFailure)
{
    struct Case {
        std::string place;
        bool disconnected;
        std::set<std::string> keys;
        int code;
        std::size_t requests;
        // -1 marks the case that ends in an error, where the report has no count to compare.
        std::int64_t count;
    };
    const std::set<std::string> full{"query", "language", "url", "ms", "count", "results"};
    // Finding nothing still gives the full report, only with exit code 1; a failed request
    // replaces the result keys with "error". One letter or an empty name gives a count of 0
    // without any request.
    const Case cases[] = {
        {"London", false, full, 0, 1, 2},
        {"Atlantis", false, full, 1, 1, 0},
        {"L", false, full, 1, 0, 0},
        {"", false, full, 1, 0, 0},
        {"London", true, {"query", "language", "error"}, 1, 1, -1},
    };
    for (const Case& c : cases) {
        // A new service for each case, so the request count starts from zero.
        ScriptedService service;
        service.disconnected = c.disconnected;
        LoopScript script(service.loop);
        auto result = std::make_shared<WeatherCLI::ModeResult>();
        WeatherCLI::searchSteps(script, service.net(), c.place, "en", result);
        service.drive(script);
        // Checked before any indexing: operator[] on a non-const JSON object inserts null for a
        // missing key and would change the set.
        EXPECT_EQ(keysOf(result->report), c.keys) << c.place;
        EXPECT_EQ(result->code, c.code) << c.place;
        EXPECT_EQ(service.transport.requests().size(), c.requests) << c.place;
        EXPECT_EQ(result->report["query"], c.place);
        if (c.count >= 0) {
            EXPECT_EQ(result->report["count"], c.count);
            EXPECT_EQ(result->report["results"].size(), static_cast<std::size_t>(c.count));
            // The report carries the URL even for a query that was too short to send, so it can be
            // checked in those cases too.
            EXPECT_EQ(item(result->report["url"], "count"), "8");
            EXPECT_EQ(item(result->report["url"], "format"), "json");
        } else {
            EXPECT_EQ(result->report["error"], "offline");
        }
    }
}

// The name contains what could break a query apart: an ampersand starts a new item, an equals sign
// ends a key, a hash starts a fragment, and there are spaces and a two-byte ü besides.
TEST(WeatherLiveModesTest, PlaceNamesReachTheRequestOnlyAsAQueryValue)
{
    ScriptedService service;
    const std::string name = "Saint & Sons = #1 M\xC3\xBCnchen";
    LoopScript script(service.loop);
    auto result = std::make_shared<WeatherCLI::ModeResult>();
    WeatherCLI::searchSteps(script, service.net(), name, "de", result);
    service.drive(script);
    const std::string url = result->report["url"];
    const auto items = queryItems(url);
    // item stops at the first match, so a second "name" would go unseen without this count.
    EXPECT_EQ(std::ranges::count_if(items, [](const auto& i) { return i.first == "name"; }), 1);
    EXPECT_EQ(item(url, "name"), name);
    EXPECT_EQ(item(url, "language"), "de");
    EXPECT_EQ(url.find('#'), std::string::npos);
    EXPECT_EQ(url.find(' '), std::string::npos);
    ASSERT_EQ(service.transport.requests().size(), 1u);
    // The same check on the request that was actually sent, not just on the URL the report shows.
    EXPECT_EQ(item(service.transport.requests()[0].url, "name"), name);
}

// A dump searches for the place first and then asks for its forecast. The first block follows that
// to the end; the cases after it stop at the search.
TEST(WeatherLiveModesTest, DumpKeysAndFailures)
{
    const PinnedEnvironment pinned("UTC");
    {
        ScriptedService service;
        LoopScript script(service.loop);
        auto result = std::make_shared<WeatherCLI::ModeResult>();
        WeatherCLI::dumpSteps(script, service.net(), "London", "en", result);
        service.drive(script);
        EXPECT_EQ(result->code, 0);
        EXPECT_EQ(keysOf(result->report).size(), 13u);
        EXPECT_EQ(result->report["query"], "London");
        EXPECT_EQ(result->report["location"]["name"], "London");
        // Exactly the delay the responder gives a forecast. Equality works because the time is
        // virtual.
        EXPECT_EQ(result->report["forecastMs"], 100);
        EXPECT_TRUE(result->report["url"].get<std::string>().starts_with("https://api.open-meteo.com/v1/forecast?"));
    }
    struct Case {
        std::string place;
        bool disconnected;
        std::string error;
        std::size_t requests;
    };
    for (const Case& c : {Case{"Atlantis", false, "no match", 1}, Case{"London", true, "offline", 1}}) {
        ScriptedService service;
        service.disconnected = c.disconnected;
        LoopScript script(service.loop);
        auto result = std::make_shared<WeatherCLI::ModeResult>();
        WeatherCLI::dumpSteps(script, service.net(), c.place, "en", result);
        service.drive(script);
        // Compares the whole object, so a failed dump may carry nothing beyond the query and the
        // error.
        EXPECT_EQ(result->report, (nlohmann::json{{"query", c.place}, {"error", c.error}})) << c.place;
        EXPECT_EQ(result->code, 1);
        EXPECT_EQ(service.transport.requests().size(), c.requests) << "no forecast request";
    }
}

// MARK: End to end

TEST(WeatherLiveModesTest, EndToEndPassesOnTheScriptedService)
{
    const PinnedEnvironment pinned("UTC");
    test::TempFolder folder("qelvane-weather-e2e-test");
    ScriptedService service;
    LoopScript script(service.loop);
    std::ostringstream err;
    auto result = std::make_shared<WeatherCLI::ModeResult>();
    WeatherCLI::e2eSteps(script, service.net(), folder.path(), err, result);
    service.drive(script);
    const nlohmann::json& report = result->report;
    // The size is checked as well, since the loop below would also pass on a list that came out
    // short.
    EXPECT_EQ(report["checks"].size(), 39u);
    for (const auto& c : report["checks"])
        EXPECT_TRUE(c["pass"].get<bool>()) << c.dump();
    EXPECT_EQ(report["passed"], 39);
    EXPECT_EQ(report["failed"], 0);
    EXPECT_EQ(result->code, 0);
    EXPECT_EQ(result->closing, "");
    EXPECT_EQ(keysOf(report),
              (std::set<std::string>{"harness", "startedAt", "seconds", "passed", "failed", "checks", "reports"}));
    // The script starts at loop time zero, so the start is the origin itself.
    EXPECT_EQ(report["startedAt"], "2026-10-17T12:00:00Z");
    EXPECT_EQ(keysOf(report["reports"]), (std::set<std::string>{"Hanoi", "London", "Reykjavik"}));
    // Looking checks up by index also fixes their order. The detail below is "Hà Nội" in UTF-8
    // bytes.
    EXPECT_EQ(report["checks"][11]["name"], "localized name (vi) for Hanoi");
    EXPECT_EQ(report["checks"][11]["detail"], "H\xC3\xA0 N\xE1\xBB\x99i");
    // Every passed check must also have its own progress line in the error stream, so the count
    // has to agree with the report.
    int progress = 0;
    std::istringstream lines(err.str());
    for (std::string line; std::getline(lines, line);)
        progress += line.starts_with("weather-e2e: PASS ") ? 1 : 0;
    EXPECT_EQ(progress, 39);
}

// With every request refused the script still runs through to its end. It then reports exit code 1
// and a closing line, which stays empty in the passing run.
TEST(WeatherLiveModesTest, EndToEndOfflineEndsWithItsClosingLine)
{
    const PinnedEnvironment pinned("UTC");
    test::TempFolder folder("qelvane-weather-e2e-offline");
    ScriptedService service;
    service.disconnected = true;
    LoopScript script(service.loop);
    std::ostringstream err;
    auto result = std::make_shared<WeatherCLI::ModeResult>();
    WeatherCLI::e2eSteps(script, service.net(), folder.path(), err, result);
    service.drive(script);
    const nlohmann::json& checks = result->report["checks"];
    EXPECT_EQ(result->code, 1);
    EXPECT_EQ(result->closing, "weather-e2e: offline: the weather service could not be reached");
    // Checks 0 to 10 all need an answer from the service, so each fails with the same detail.
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_FALSE(checks[i]["pass"].get<bool>());
        EXPECT_EQ(checks[i]["detail"], "offline");
    }
    // In the passing run index 11 holds the localized name for Hanoi. That check is not added
    // here, so the next one moves up into its place. It passes offline because it expects no
    // request at all.
    EXPECT_EQ(checks[11]["name"], "one-letter query is not sent") << "no localized-name check without an answer";
    EXPECT_TRUE(checks[11]["pass"].get<bool>());
    // A check that needs a place from an earlier search names that as its reason, not the network.
    EXPECT_EQ(checks[12]["detail"], "no place");
}

// The modes run through the entry on a real-time loop over the scripted transport: what is printed where.
TEST(WeatherLiveModesTest, EntryPrintsTheReportAndExitCode)
{
    // The factory receives the loop the entry runs on, because the transport must deliver its
    // answers there, and hands over ownership of what it builds.
    const auto live = WeatherCLI::Live{.transport = [](MainLoop& loop) -> std::unique_ptr<HttpTransport> {
                                           auto t = std::make_unique<ScriptedHttpTransport>(loop);
                                           t->setResponder([](const HttpRequest&) {
                                               return ScriptedHttpTransport::failure(HttpErrorCode::couldNotConnect);
                                           });
                                           return t;
                                       },
                                       .language = {}};
    std::ostringstream out, err;
    const std::optional<int> code = WeatherCLI::run({"qelvane", "--weather-search", "Oslo"}, out, err, live);
    // The entry returns an optional; comparing it with 1 also rejects an empty one.
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err.str(), "");
    // parse throws on trailing text, so this also proves that the output is a single JSON value
    // with nothing after it.
    const nlohmann::json printed = nlohmann::json::parse(out.str());
    // The language was left empty above, so the report falls back to the preferred one. The
    // expected value is therefore computed, not written out, as it can differ between machines.
    EXPECT_EQ(
        printed,
        (nlohmann::json{{"query", "Oslo"}, {"language", WeatherSearch::preferredLanguage()}, {"error", "offline"}}));
}

} // namespace weather_live_test

} // namespace qelvane

namespace qelvane::weather_live_test {

// The offline client's plain-http forecast base on the loopback reaches the real transport and is refused
// there (offline), rather than rejected as a bad address. Nothing leaves the machine.
TEST(WeatherLiveModesTest, OfflineClientIsRefusedOnTheLoopback)
{
    RealTimeMainLoop loop;
    CurlHttpTransport transport(loop, HttpTransport::userAgent("test"));
    SystemClock clock;
    const WeatherCLI::WeatherNet net{loop, transport, clock, {}};
    OpenMeteoClient client(transport, clock, net.offline());
    std::optional<WeatherResult> answer;
    const WeatherLocation place{.id = 1,
                                .name = "Here",
                                .region = std::nullopt,
                                .country = std::nullopt,
                                .countryCode = std::nullopt,
                                .latitude = 1,
                                .longitude = 2,
                                .timezone = "UTC"};
    client.forecast(place, [&answer](WeatherResult r) { answer = std::move(r); });
    // The answer arrives only while the loop runs. The ten seconds are an upper limit, so a
    // callback that never comes fails the test instead of blocking it.
    ASSERT_TRUE(loop.runUntil([&answer] { return answer.has_value(); }, std::chrono::seconds(10)));
    // Must hold before the std::get below, which throws when the variant contains a report.
    ASSERT_TRUE(std::holds_alternative<WeatherError>(*answer));
    EXPECT_EQ(std::get<WeatherError>(*answer), WeatherError::offline());
    EXPECT_TRUE(client.forecastURL(place).starts_with("http://127.0.0.1:9/v1/forecast?"));
    // The same net gives both configurations: only the offline one points its forecast at the
    // loopback.
    EXPECT_TRUE(net.live().forecastBase.starts_with("https://"));
}

} // namespace qelvane::weather_live_test

namespace qelvane::weather_live_test {

// The tools' clients take the service bases the switches name, on the app's terms: https anywhere, plain
// http only to this machine. The offline client keeps its unreachable forecast base whatever is named.
TEST(WeatherLiveModesTest, ClientsTakeTheEndpointSwitchesAsTheAppDoes)
{
    // Expected values come from a default configuration, so the table follows the client's own
    // defaults if they change.
    const OpenMeteoClient::Configuration defaults;
    const std::string offlineForecast = "http://127.0.0.1:9/v1/forecast";
    // Each row gives the switches that are set and the live bases they should lead to. loopback is
    // expected as soon as either base is plain http to this machine: in "both" the https search
    // base does not turn it off. A refused address falls back to the default and leaves the flag
    // false.
    const struct {
        const char* what;
        std::map<std::string, std::string> environment;
        std::string forecast;
        std::string search;
        bool loopback;
    } cases[] = {
        {"none", {}, defaults.forecastBase, defaults.geocodingBase, false},
        {"search on this machine",
         {{"QELVANE_WEATHER_SEARCH_URL", "http://127.0.0.1:8123/v1/search"}},
         defaults.forecastBase,
         "http://127.0.0.1:8123/v1/search",
         true},
        {"forecast from a mirror",
         {{"QELVANE_WEATHER_FORECAST_URL", "https://mirror.example/v1/forecast"}},
         "https://mirror.example/v1/forecast",
         defaults.geocodingBase,
         false},
        {"both",
         {{"QELVANE_WEATHER_FORECAST_URL", "http://localhost:8124/f"},
          {"QELVANE_WEATHER_SEARCH_URL", "https://mirror.example/s"}},
         "http://localhost:8124/f",
         "https://mirror.example/s",
         true},
        {"plain http elsewhere is refused",
         {{"QELVANE_WEATHER_SEARCH_URL", "http://example.org/v1/search"}},
         defaults.forecastBase,
         defaults.geocodingBase,
         false},
        {"empty is unset", {{"QELVANE_WEATHER_SEARCH_URL", ""}}, defaults.forecastBase, defaults.geocodingBase, false},
    };
    // These only fill the net; the loop is never advanced and no request is made.
    VirtualMainLoop loop;
    ScriptedHttpTransport transport(loop);
    LoopClock clock{loop};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The lookup owns a copy of the row's map and reads nothing from the process environment,
        // so variables set on the machine cannot affect the outcome.
        const auto environment = c.environment;
        const WeatherCLI::WeatherNet net{loop, transport, clock, {},
                                         [environment](const char* name) -> std::optional<std::string> {
                                             const auto found = environment.find(name);
                                             // An unlisted switch is nullopt, while the "empty is
                                             // unset" row returns an empty string from here; both
                                             // must end in the default base.
                                             if (found == environment.end())
                                                 return std::nullopt;
                                             return found->second;
                                         }};
        const OpenMeteoClient::Configuration live = net.live();
        EXPECT_EQ(live.forecastBase, c.forecast);
        EXPECT_EQ(live.geocodingBase, c.search);
        EXPECT_EQ(live.allowLoopbackHttp, c.loopback);
        const OpenMeteoClient::Configuration offline = net.offline();
        // The forecast switch has no effect here, but the search base still follows its own
        // switch, as in the live configuration.
        EXPECT_EQ(offline.forecastBase, offlineForecast);
        EXPECT_EQ(offline.geocodingBase, c.search);
        // True in every row, even without switches, because the offline forecast base is itself
        // plain http to this machine.
        EXPECT_TRUE(offline.allowLoopbackHttp);
    }
}

} // namespace qelvane::weather_live_test
