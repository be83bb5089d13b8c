/*
 * Queues the steps of the three weather modes that talk to the service: a place search, a forecast
 * dump and an end-to-end run through client, cache, store and chip. The builders only add steps to
 * a LoopScript, which runs them on the loop after the builder has returned, so what the steps
 * share is held by shared_ptr, and an asynchronous step calls next when its answer has been
 * handled. The last steps leave a report and an exit code in the ModeResult. The end-to-end run
 * keeps going after a failed check, and its later phases build on the places and the cached
 * forecast that earlier ones left.
 */
#include "Debug/Weather/WeatherLiveModes.h"

#include "Core/Runtime/LoopExecutor.h"
#include "Core/Settings/DefaultsStore.h"
#include "Core/Settings/WeatherSettings.h"
#include "Core/Util/Format.h"
#include "Core/Util/ISO8601.h"
#include "Core/Util/JSONOutput.h"
#include "Debug/Weather/LoopScript.h"
#include "Debug/Weather/WeatherReportObjects.h"
#include "UI/Screens/Weather/WeatherChipModel.h"
#include "Weather/Model/WeatherFormat.h"
#include "Weather/Model/WeatherSun.h"
#include "Weather/Service/WeatherCache.h"
#include "Weather/Store/WeatherStore.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>

namespace qelvane::WeatherCLI {

namespace {

using namespace std::chrono_literals;

// The difference is cut toward zero, so 1.9 ms reads as 1.
long long liveMilliseconds(Duration from, Duration to)
{
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

// Two texts that are canonically equivalent compare equal.
std::string liveNFC(const std::string& text)
{
    // If ICU gives no normalizer or fails, the text comes back unchanged and the comparison falls
    // back to plain bytes.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !nfc)
        return text;
    icu::UnicodeString normalized = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status))
        return text;
    std::string out;
    normalized.toUTF8String(out);
    return out;
}

// The badge as the check details print it: a forecast three hours old gives "stale(3h)", no badge
// gives "nil".
std::string liveBadgeText(const std::optional<WeatherChipModel::Badge>& badge)
{
    if (!badge)
        return "nil";
    switch (badge->kind) {
    case WeatherChipModel::Badge::Kind::stale: return "stale(" + badge->age + ")";
    case WeatherChipModel::Badge::Kind::offline: return "offline";
    case WeatherChipModel::Badge::Kind::error: return "error";
    case WeatherChipModel::Badge::Kind::loading: return "loading";
    }
    return "nil";
}

// A failed status that carries no error still prints, as "failed(nil)".
std::string liveStatusText(const WeatherStore::Status& status)
{
    switch (status.kind) {
    case WeatherStore::Status::Kind::idle: return "idle";
    case WeatherStore::Status::Kind::loading: return "loading";
    case WeatherStore::Status::Kind::failed:
        return "failed(" + (status.error ? errorText(*status.error) : std::string("nil")) + ")";
    }
    return "idle";
}

// "🇬🇧 London, England, United Kingdom (Europe/London)".
std::string livePlaceLine(const WeatherLocation& place)
{
    return place.flag() + " " + place.name + ", " + place.subtitle() + " (" + place.timezone + ")";
}

} // namespace

OpenMeteoClient::Configuration WeatherNet::live() const
{
    OpenMeteoClient::Configuration configuration;
    configuration.language = language;
    configuration.applyEndpointOverrides(endpoints);
    return configuration;
}

// Starts from the live configuration and redirects the forecasts alone; place searches keep their
// base. The harness counts on nothing listening at that loopback port, so that a forecast fails as
// offline. The address is plain http, hence the loopback switch.
OpenMeteoClient::Configuration WeatherNet::offline() const
{
    OpenMeteoClient::Configuration configuration = live();
    configuration.forecastBase = "http://127.0.0.1:9/v1/forecast";
    configuration.allowLoopbackHttp = true;
    return configuration;
}

// MARK: Search and dump

void searchSteps(LoopScript& script, const WeatherNet& net, const std::string& place, const std::string& language,
                 std::shared_ptr<ModeResult> result)
{
    // The step and its completion both hold the client, which keeps it alive after this function
    // returns and while the request is under way.
    auto client = std::make_shared<OpenMeteoClient>(net.transport, net.clock, net.live());
    MainLoop* loop = &net.loop;
    script.async([client, loop, place, language, result](LoopScript::Next next) {
        const Duration start = loop->now();
        client->search(place, language, [client, loop, place, language, result, start, next](PlaceSearchResult answer) {
            if (const auto* error = std::get_if<WeatherError>(&answer)) {
                // An error report has no url, time or count, just the query, the language and the
                // error text.
                result->report = {{"query", place}, {"language", language}, {"error", errorText(*error)}};
                result->code = 1;
            } else {
                const auto& places = std::get<std::vector<WeatherLocation>>(answer);
                nlohmann::json list = nlohmann::json::array();
                for (const WeatherLocation& p : places)
                    list.push_back(placeJSON(p));
                result->report = {{"query", place},
                                  {"language", language},
                                  {"url", client->searchURL(place, language)},
                                  {"ms", liveMilliseconds(start, loop->now())},
                                  {"count", places.size()},
                                  {"results", std::move(list)}};
                // Finding no place is still reported in full, with count 0, but ends with 1.
                result->code = places.empty() ? 1 : 0;
            }
            // Reached on both branches; without it the script would stay at this step until the
            // time limit.
            next();
        });
    });
}

void dumpSteps(LoopScript& script, const WeatherNet& net, const std::string& place, const std::string& language,
               std::shared_ptr<ModeResult> result)
{
    auto client = std::make_shared<OpenMeteoClient>(net.transport, net.clock, net.live());
    // Carries the first match from the search step to the forecast step. It stays empty when the
    // search fails or finds nothing.
    auto found = std::make_shared<std::optional<WeatherLocation>>();
    MainLoop* loop = &net.loop;
    const AppClock* clock = &net.clock;
    // Replaces the whole report, so a failed dump prints just the query and the error.
    const auto fail = [place, result](const std::string& error) {
        result->report = {{"query", place}, {"error", error}};
        result->code = 1;
    };
    script.async([client, place, language, found, fail](LoopScript::Next next) {
        client->search(place, language, [found, fail, next](PlaceSearchResult answer) {
            if (const auto* error = std::get_if<WeatherError>(&answer))
                fail(errorText(*error));
            else if (const auto& places = std::get<std::vector<WeatherLocation>>(answer); places.empty())
                fail("no match");
            else
                *found = places.front();
            next();
        });
    });
    script.async([client, loop, clock, place, found, fail, result](LoopScript::Next next) {
        // The search step has already written its failure into the result; going on without a
        // request keeps that report.
        if (!*found) {
            next();
            return;
        }
        // Taken after the search has ended, so forecastMs covers the forecast request alone.
        const Duration start = loop->now();
        const WeatherLocation where = **found;
        client->forecast(where, [client, loop, clock, place, where, fail, result, start, next](WeatherResult answer) {
            if (const auto* error = std::get_if<WeatherError>(&answer)) {
                fail(errorText(*error));
            } else {
                nlohmann::json report = reportJSON(std::get<WeatherReport>(answer), clock->now());
                // These three keys are added to the object reportJSON built; the mode's own facts
                // sit beside the forecast at the top level.
                report["query"] = place;
                report["forecastMs"] = liveMilliseconds(start, loop->now());
                report["url"] = client->forecastURL(where);
                result->report = std::move(report);
                result->code = 0;
            }
            next();
        });
    });
}

// MARK: End to end

namespace {

// The state of one end-to-end run, shared by its steps through a single shared_ptr. The loop,
// transport and clock inside net belong to the caller and must outlive it. Settings are declared
// before the stores, so members are destroyed stores first.
struct E2ERun {
    const WeatherNet net;
    std::filesystem::path folder;
    std::ostream& err;
    std::shared_ptr<ModeResult> result;

    std::shared_ptr<OpenMeteoClient> client;
    std::shared_ptr<OpenMeteoClient> offlineClient;
    WeatherCache cache;
    Date startedAt;
    Duration startedMonotonic{};
    nlohmann::json checks = nlohmann::json::array();
    // The first match of a search, keyed by the query text as typed. Later phases look up "Hanoi",
    // "London" and "Reykjavik" here.
    std::map<std::string, WeatherLocation> found;
    nlohmann::json reports = nlohmann::json::object();
    // Searches that were answered and searches that failed as offline. Other errors count in
    // neither; the two decide the closing line at the end.
    int searchesReached = 0;
    int searchesOffline = 0;

    std::unique_ptr<WeatherSettings> settingsA, settingsB, settingsC, settingsD;
    std::unique_ptr<WeatherStore> storeA, storeB, storeC, storeD;
    // Length of store A's trace just before its place is changed, so that the lines added
    // afterwards can be judged alone.
    std::size_t traceMark = 0;
    // Outcome of the latest wait: true when its condition came about in time. The next wait
    // overwrites it, so the step right after a wait has to read it.
    bool held = false;

    E2ERun(const WeatherNet& n, std::filesystem::path f, std::ostream& e, std::shared_ptr<ModeResult> r)
        : net(n), folder(std::move(f)), err(e), result(std::move(r)),
          client(std::make_shared<OpenMeteoClient>(n.transport, n.clock, n.live())),
          offlineClient(std::make_shared<OpenMeteoClient>(n.transport, n.clock, n.offline())),
          cache(folder / "weather.json")
    {}

    // Records the outcome and shows it on err at once, so progress is visible while the JSON
    // report waits for the end. A failure does not stop the run.
    void check(const std::string& name, bool pass, nlohmann::json detail)
    {
        checks.push_back({{"name", name}, {"pass", pass}, {"detail", std::move(detail)}});
        err << "weather-e2e: " << (pass ? "PASS" : "FAIL") << " " << name << "\n";
        err.flush();
    }

    // Gives nothing when the search for that key failed or found no place; callers must handle
    // that.
    std::optional<WeatherLocation> place(const std::string& key) const
    {
        const auto at = found.find(key);
        return at == found.end() ? std::nullopt : std::optional<WeatherLocation>(at->second);
    }
    Date now() const { return net.clock.now(); }

    // Builds a store with no path monitors and with its cache writer on the run's own loop.
    // Tracing is switched on because several checks read the trace. The source may be null for a
    // store that is not started.
    std::unique_ptr<WeatherStore> makeStore(WeatherSettings& settings, std::shared_ptr<WeatherFetching> source,
                                            WeatherCache storeCache)
    {
        auto store = std::make_unique<WeatherStore>(WeatherStore::Dependencies{
            .loop = net.loop,
            .settings = settings,
            .clock = &net.clock,
            .client = std::move(source),
            .cache = std::move(storeCache),
            .pathMonitors = {},
            .cacheWriter = std::make_unique<LoopExecutor>(net.loop),
        });
        store->tracing = true;
        return store;
    }

    // Each store gets its own ephemeral settings, so the switches of one phase do not reach the
    // next.
    static std::unique_ptr<WeatherSettings> makeSettings()
    {
        return std::make_unique<WeatherSettings>(DefaultsStore::ephemeral({}));
    }

    // Seconds from now, with the fraction cut off: 1799.6 s left prints as "1799s".
    nlohmann::json nextRefreshDetail(const WeatherStore& store) const
    {
        const auto& next = store.nextRefresh().peek();
        if (!next)
            return "nil";
        return std::to_string(static_cast<long long>(std::trunc(next->secondsSince(now())))) + "s";
    }

    // Measures from the report's fetch time, not from now, so the time spent in earlier steps does
    // not matter. The deviation must stay under 2 s: for 1800 a refresh 1799 s after the fetch
    // passes and one after 1802 s does not.
    bool refreshAfterFetch(const WeatherStore& store, double interval) const
    {
        const auto& next = store.nextRefresh().peek();
        const auto& report = store.report().peek();
        return next && report && std::abs(next->secondsSince(report->fetchedAt) - interval) < 2;
    }
};

} // namespace

void e2eSteps(LoopScript& script, const WeatherNet& net, const std::filesystem::path& folder, std::ostream& err,
              std::shared_ptr<ModeResult> result)
{
    auto run = std::make_shared<E2ERun>(net, folder, err, result);
    // Taken in a step so that the times begin when the script runs, not when it is queued. The
    // wall clock dates the report; the loop's clock measures the duration.
    script.then([run] {
        run->startedAt = run->now();
        run->startedMonotonic = run->net.loop.now();
    });

    // 1. Searches.
    static const std::pair<const char*, const char*> searches[] = {
        {"Hanoi", "en"},
        {"London", "en"},
        {"Reykjavik", "en"},
        {"Reykjav\xC3\xADk", "en"},
        {"H\xC3\xA0 N\xE1\xBB\x99i", "vi"},
        {"M\xC3\xBCnchen", "de"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD", "ja"},
        {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "ru"},
        {"S\xC3\xA3o Paulo", "pt"},
        {"Z\xC3\xBCrich", "de"},
        {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "el"},
    };
    // One step per query, so the searches run one after another. The two spellings of Reykjavik
    // are separate keys.
    for (const auto& [query, language] : searches) {
        const std::string q = query, lang = language;
        script.async([run, q, lang](LoopScript::Next next) {
            run->client->search(q, lang, [run, q, lang, next](PlaceSearchResult answer) {
                const std::string name = "search " + q + " [" + lang + "]";
                if (const auto* error = std::get_if<WeatherError>(&answer)) {
                    // An offline failure is counted besides failing its check, so the end can tell
                    // an unreachable service from wrong answers.
                    if (error->kind() == WeatherError::Kind::offline)
                        ++run->searchesOffline;
                    run->check(name, false, errorText(*error));
                } else {
                    ++run->searchesReached;
                    const auto& places = std::get<std::vector<WeatherLocation>>(answer);
                    // An empty answer clears an earlier match for the same query, so later phases
                    // cannot pick up a place this search did not confirm.
                    if (places.empty())
                        run->found.erase(q);
                    else
                        run->found.insert_or_assign(q, places.front());
                    nlohmann::json lines = nlohmann::json::array();
                    // The detail lists at most the first three places; the check itself asks for
                    // just one.
                    for (std::size_t i = 0; i < places.size() && i < 3; ++i)
                        lines.push_back(livePlaceLine(places[i]));
                    run->check(name, !places.empty(), std::move(lines));
                }
                next();
            });
        });
    }
    // This check is recorded only when the search returns a place. An error or an empty list adds
    // no check, so the total can differ by one between runs.
    script.async([run](LoopScript::Next next) {
        run->client->search("Hanoi", "vi", [run, next](PlaceSearchResult answer) {
            if (const auto* places = std::get_if<std::vector<WeatherLocation>>(&answer)) {
                ++run->searchesReached;
                if (!places->empty())
                    run->check("localized name (vi) for Hanoi",
                               liveNFC(places->front().name) == liveNFC("H\xC3\xA0 N\xE1\xBB\x99i"),
                               places->front().name);
            } else if (std::get<WeatherError>(answer).kind() == WeatherError::Kind::offline) {
                ++run->searchesOffline;
            }
            next();
        });
    });
    script.async([run](LoopScript::Next next) {
        run->client->search("x", "en", [run, next](PlaceSearchResult answer) {
            const auto* places = std::get_if<std::vector<WeatherLocation>>(&answer);
            // An error counts as 1, so the check passes solely on a successful answer with no
            // places.
            const std::size_t count = places ? places->size() : 1;
            run->check("one-letter query is not sent", count == 0, static_cast<std::int64_t>(count));
            next();
        });
    });

    // 2. Forecasts.
    for (const char* name : {"Hanoi", "London", "Reykjavik"}) {
        const std::string key = name;
        script.async([run, key](LoopScript::Next next) {
            const std::optional<WeatherLocation> where = run->place(key);
            // A missing place fails this forecast and moves on, so the remaining cities are still
            // tried.
            if (!where) {
                run->check("forecast " + key, false, "no place");
                next();
                return;
            }
            const Duration t0 = run->net.loop.now();
            run->client->forecast(*where, [run, key, t0, next](WeatherResult answer) {
                if (const auto* error = std::get_if<WeatherError>(&answer)) {
                    run->check("forecast " + key, false, errorText(*error));
                    next();
                    return;
                }
                const WeatherReport& report = std::get<WeatherReport>(answer);
                const Date now = run->now();
                const std::optional<WeatherNow> conditions = report.conditions(now);
                const bool isDay = report.current.isDay;
                // The sun is judged with the day flag of the conditions for this moment, and with
                // the report's current one when there are none.
                const WeatherSun sun = WeatherSun::at(now, report.daily,
                                                      conditions ? conditions->isDay : report.current.isDay);
                const std::string phase(rawValue(sun.phase));
                // Complete means at least 24 hours, at least 7 days, a sunrise on the first day
                // and conditions for now. The size test stands before front(), which needs a day
                // to exist.
                const bool complete = report.hourly.size() >= 24 && report.daily.size() >= 7 &&
                    report.daily.front().sunrise && conditions.has_value();
                run->check("forecast " + key, complete,
                           {{"ms", liveMilliseconds(t0, run->net.loop.now())},
                            {"hourly", report.hourly.size()},
                            {"daily", report.daily.size()},
                            {"temperatureC", JSONOutput::make(report.current.temperatureC)},
                            {"code", report.current.code},
                            {"localTime", WeatherFormat::string(now, "jmm", report.timeZone())},
                            {"sun", phase},
                            {"isDay", isDay}});
                // Dawn and dusk lie at the change between day and night, so either value of is_day
                // is accepted there. Day needs it true and night needs it false.
                const bool matches = sun.phase == WeatherSun::Phase::dawn || sun.phase == WeatherSun::Phase::dusk ||
                    (sun.phase == WeatherSun::Phase::day && isDay) || (sun.phase == WeatherSun::Phase::night && !isDay);
                run->check("sun phase matches is_day at " + key, matches, {{"phase", phase}, {"is_day", isDay}});
                run->reports[key] = reportJSON(report, run->now());
                next();
            });
        });
    }

    // 3. Store A: the tray needs the weather.
    script.then([run] {
        run->settingsA = E2ERun::makeSettings();
        run->settingsA->showInMenuBar.set(true);
        run->settingsA->location.set(run->place("Hanoi"));
        run->storeA = run->makeStore(*run->settingsA, run->client, run->cache);
        // Must run before start(): it shows that building a store with the tray switched on
        // neither sets a timer nor brings a report. The store's cache file is in the run's own
        // folder.
        run->check("idle before start (no timer, no request)",
                   !run->storeA->nextRefresh().peek() && !run->storeA->report().peek(), run->storeA->trace);
        run->storeA->start();
    });
    // Waits up to 15 s for a report carrying Hanoi's name. The wait stores its outcome and the
    // following step turns it into a check; if the search found no Hanoi, it runs out.
    script.waitUntil(
        [run] {
            const auto& report = run->storeA->report().peek();
            const auto hanoi = run->place("Hanoi");
            return report && hanoi && report->location.name == hanoi->name;
        },
        15s, [run](bool held) { run->held = held; });
    script.then([run] { run->check("store fetches when the tray needs it", run->held, run->storeA->trace); });
    // The cache is written through an executor on this loop, so the loop is given some turns
    // before the file is read back.
    script.pause(300ms);
    script.then([run] {
        const std::optional<WeatherReport> cached = run->cache.load();
        const auto hanoi = run->place("Hanoi");
        // The cached forecast must be for the same place and stamped within a minute of now, so a
        // wrong place or a lost timestamp fails.
        run->check("forecast cached on disk with its timestamp",
                   cached && hanoi && cached->location.isSamePlace(*hanoi) &&
                       std::abs(cached->fetchedAt.secondsSince(run->now())) < 60,
                   {{"file", run->cache.file() ? run->cache.file()->string() : std::string("nil")},
                    {"fetchedAt", cached ? dateText(cached->fetchedAt) : std::string("nil")}});
        // 1800 s is the interval with just the tray on. It is checked before the panel opens,
        // because an open panel shortens it to 1200 s.
        run->check("next refresh in 30 min (tray only)", run->refreshAfterFetch(*run->storeA, 1800),
                   run->nextRefreshDetail(*run->storeA));
        run->storeA->setPanelOpen(true);
    });
    script.pause(200ms);
    script.then([run] {
        WeatherStore& a = *run->storeA;
        run->check("panel open: refresh every 20 min", run->refreshAfterFetch(a, 1200), run->nextRefreshDetail(a));
        const std::optional<std::string> c = a.menuBarText(TemperatureUnit::celsius);
        const std::optional<std::string> f = a.menuBarText(TemperatureUnit::fahrenheit);
        run->check("tray text in °C and °F", c && c->ends_with("°") && c != f,
                   nlohmann::json::array({c.value_or("nil"), f.value_or("nil")}));
        // Marked before the place changes to London, so what that change causes is in the part
        // looked at later.
        run->traceMark = a.trace.size();
        run->settingsA->location.set(run->place("London"));
    });
    // A short gap, meant to let the London request start but not finish before the place changes
    // again.
    script.pause(30ms);
    script.then([run] { run->settingsA->location.set(run->place("Reykjavik")); });
    script.waitUntil(
        [run] {
            const auto& report = run->storeA->report().peek();
            const auto reykjavik = run->place("Reykjavik");
            return report && reykjavik && report->location.isSamePlace(*reykjavik);
        },
        15s, [run](bool held) { run->held = held; });
    script.then([run] {
        WeatherStore& a = *run->storeA;
        // The mark is clamped to the trace's size, since an iterator past the end would be invalid
        // if the trace had become shorter.
        const std::vector<std::string> after(
            a.trace.begin() + static_cast<std::ptrdiff_t>(std::min(run->traceMark, a.trace.size())), a.trace.end());
        // A trace line beginning with "ok London" means that London's forecast was delivered
        // although the place had moved on.
        const bool londonArrived = std::ranges::any_of(
            after, [](const std::string& line) { return line.starts_with("ok London"); });
        run->check("changing place cancels the request in flight", run->held && !londonArrived, after);
        const auto& report = a.report().peek();
        const auto reykjavik = run->place("Reykjavik");
        const std::optional<std::string> shown = report ? std::optional<std::string>(report->location.name)
                                                        : std::nullopt;
        const std::optional<std::string> wanted = reykjavik ? std::optional<std::string>(reykjavik->name)
                                                            : std::nullopt;
        // Names are compared as optionals: a missing report equals a missing place, but not a
        // found one.
        run->check("report never shows the old place", shown == wanted, shown.value_or("nil"));
        a.stop();

        // Store B: a relaunch that finds the cached forecast, then goes offline.
        run->settingsB = E2ERun::makeSettings();
        // The same place store A fetched last, so the shared cache file should hold its forecast.
        // Store A has been stopped by now, and this store gets the offline client.
        run->settingsB->location.set(reykjavik);
        run->settingsB->showInHeader.set(true);
        run->storeB = run->makeStore(*run->settingsB, run->offlineClient, run->cache);
        WeatherStore& b = *run->storeB;
        const auto& relaunched = b.report().peek();
        // Read before start(), so the report can only come from the cache and not from a request.
        run->check("relaunch: cached forecast shows at once",
                   relaunched && reykjavik && relaunched->location.isSamePlace(*reykjavik),
                   relaunched ? relaunched->location.name : std::string("nil"));
        b.setPanelOpen(true);
        b.start();
        if (const auto& report = b.report().peek()) {
            // 1500 s is 25 minutes after the fetch, beyond the 20 minutes allowed with an open
            // panel, so the cached forecast is due for a refresh and the offline client gets
            // asked.
            const Date fixed = report->fetchedAt.addingSeconds(1500);
            b.stage().time(fixed);
        }
    });
    // Waits for the first counted failure, up to 10 s; the checks after it read the status, badge
    // and retry time which that failure left.
    script.waitUntil([run] { return run->storeB->failureCount().peek() > 0; }, 10s,
                     [run](bool held) { run->held = held; });
    script.then([run] {
        WeatherStore& b = *run->storeB;
        const WeatherStore::Status status = b.status().peek();
        // Failing is not enough: the error has to be of the offline kind, since the badge check
        // below depends on it.
        const bool offline = status.kind == WeatherStore::Status::Kind::failed && status.error &&
            status.error->kind() == WeatherError::Kind::offline;
        run->check("offline: refresh fails as offline", run->held && offline,
                   {{"status", liveStatusText(status)}, {"trace", b.trace}});
        const auto& report = b.report().peek();
        run->check("offline: stale forecast kept", report.has_value(),
                   report ? report->location.name : std::string("nil"));
        // The chip is judged at the store's own time, b.now(), because the store was given a
        // staged time above.
        const std::optional<WeatherChipModel> chip = WeatherChipModel::make(b, TemperatureUnit::celsius, b.now());
        run->check("offline: chip shows offline badge with temperature",
                   chip && chip->temperature && chip->badge == WeatherChipModel::Badge::offline(),
                   {{"badge", chip ? liveBadgeText(chip->badge) : std::string("nil")},
                    {"temp", chip && chip->temperature ? *chip->temperature : std::string("nil")}});
        const auto& next = b.nextRefresh().peek();
        // The retry is measured from the last attempt, with the same tolerance of under 2 s. Both
        // values are optional and are tested first.
        const bool sixty = next && b.lastAttempt && std::abs(next->secondsSince(*b.lastAttempt) - 60) < 2;
        run->check("offline: retry after 60 s backoff", sixty,
                   next && b.lastAttempt
                       ? std::to_string(static_cast<long long>(std::trunc(next->secondsSince(*b.lastAttempt)))) +
                           "s after the attempt"
                       : std::string("nil"));
        // Delays in seconds for one to seven failures in a row: they double from 60 to 960, and
        // the sixth, which would be 1920, is held at 1800.
        std::vector<std::int64_t> schedule;
        for (int failures = 1; failures <= 7; ++failures)
            schedule.push_back(static_cast<std::int64_t>(std::trunc(WeatherStore::backoffSeconds(failures))));
        run->check("backoff schedule 1, 2, 4, 8, 16, 30, 30 min",
                   schedule == std::vector<std::int64_t>{60, 120, 240, 480, 960, 1800, 1800}, schedule);
        b.stop();

        // The cached forecast later on.
        if (const std::optional<WeatherReport> cached = run->cache.load()) {
            // 10800 s is 3 hours after the fetch, late enough that the conditions must come from
            // the hourly forecast and be marked fromForecast.
            const Date later = cached->fetchedAt.addingSeconds(10800);
            const std::optional<WeatherNow> stand = cached->conditions(later);
            const auto conditionsText = [](const WeatherNow& now) {
                return Format::general(now.temperatureC) + "C code " + std::to_string(now.code);
            };
            run->check("3 h later: hourly forecast stands in", stand && stand->fromForecast,
                       stand ? conditionsText(*stand) : std::string("nil"));
            run->settingsC = E2ERun::makeSettings();
            run->settingsC->location.set(cached->location);
            // This store has no client and is not started. It exists to load the cached forecast,
            // so that the chip can be made for the later time.
            run->storeC = run->makeStore(*run->settingsC, nullptr, run->cache);
            const std::optional<WeatherChipModel> aged = WeatherChipModel::make(*run->storeC, TemperatureUnit::celsius,
                                                                                later);
            run->check("3 h later: chip shows the age", aged && aged->badge == WeatherChipModel::Badge::stale("3h"),
                       aged ? liveBadgeText(aged->badge) : std::string("nil"));
            // 144000 s is 40 hours after the fetch, expected to lie past the hourly list. No
            // conditions may come back then, rather than the last hour repeated.
            const std::optional<WeatherNow> beyond = cached->conditions(cached->fetchedAt.addingSeconds(144000));
            run->check("past the hourly forecast: no made-up weather", !beyond,
                       beyond ? conditionsText(*beyond) : std::string("nil"));
        }

        // Store D: nothing needs the weather until the panel opens.
        run->settingsD = E2ERun::makeSettings();
        run->settingsD->location.set(run->place("London"));
        run->settingsD->showInMenuBar.set(false);
        // Without a cache this store starts with nothing from the earlier phases, and with the
        // tray off and the panel closed nothing asks it for weather.
        run->storeD = run->makeStore(*run->settingsD, run->client, WeatherCache::none());
        run->storeD->start();
    });
    // Gives the store time on the loop, so a scheduler started by mistake would show in the next
    // check.
    script.pause(150ms);
    script.then([run] {
        WeatherStore& d = *run->storeD;
        run->check("closed panel + tray off: no scheduler", !d.needsUpdates() && !d.nextRefresh().peek(),
                   d.needsUpdates());
        d.setPanelOpen(true);
    });
    script.pause(150ms);
    // The next refresh as a date, or "nil". It captures nothing, so the two steps below can each
    // keep a copy.
    const auto nextText = [](const WeatherStore& d) -> nlohmann::json {
        const auto& next = d.nextRefresh().peek();
        return next ? dateText(*next) : std::string("nil");
    };
    script.then([run, nextText] {
        WeatherStore& d = *run->storeD;
        // Opening the panel must both make the store need updates and set a next refresh. The
        // panel is closed again right after, for the opposite check.
        run->check("opening the panel starts it", d.needsUpdates() && d.nextRefresh().peek().has_value(), nextText(d));
        d.setPanelOpen(false);
    });
    script.pause(150ms);
    script.then([run, nextText] {
        WeatherStore& d = *run->storeD;
        run->check("closing the panel stops it", !d.nextRefresh().peek().has_value(), nextText(d));
        d.stop();

        int failed = 0;
        // A check without a "pass" value counts as failed. The passed number is the total less the
        // failed ones, so the two add up to the number of checks.
        for (const nlohmann::json& c : run->checks)
            if (!c.value("pass", false))
                ++failed;
        const double seconds = std::chrono::duration<double>(run->net.loop.now() - run->startedMonotonic).count();
        // ISO8601 takes a system_clock time, so the start is rebuilt from its Unix seconds in that
        // clock's own unit.
        const auto started = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::duration<double>(run->startedAt.unixSeconds())));
        run->result->report = {{"harness", "weather-e2e"},
                               {"startedAt", ISO8601::wholeSeconds(started)},
                               {"seconds", JSONOutput::roundedDecimal(seconds, 1)},
                               {"passed", static_cast<int>(run->checks.size()) - failed},
                               {"failed", failed},
                               {"checks", run->checks},
                               {"reports", run->reports}};
        run->result->code = failed > 0 ? 1 : 0;
        // Written only when no search was answered and at least one failed as offline. With one
        // answered search the service was reachable, and the failed checks speak for themselves.
        if (run->searchesReached == 0 && run->searchesOffline > 0)
            run->result->closing = "weather-e2e: offline: the weather service could not be reached";
        // The stores go before the script does; their loops hold only guarded callbacks.
        run->storeA.reset();
        run->storeB.reset();
        run->storeC.reset();
        run->storeD.reset();
    });
}

} // namespace qelvane::WeatherCLI
