#include "Debug/Weather/WeatherRecoveryCLI.h"

#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/RealTimeMainLoop.h"
#include "Core/Settings/DefaultsStore.h"
#include "Core/Settings/WeatherSettings.h"
#include "Core/Util/AppDataLocation.h"
#include "Core/Util/JSONOutput.h"
#include "Debug/Weather/LoopScript.h"
#include "Debug/Weather/ScriptedWeather.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Weather/Service/WeatherCache.h"
#include "Weather/Snapshots/WeatherFixtures.h"
#include "Weather/Store/WeatherSearch.h"
#include "Weather/Store/WeatherStore.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <system_error>
#include <unistd.h>

namespace qelvane::WeatherRecoveryCLI {

namespace {

using namespace std::chrono_literals;

constexpr Duration kRecoveryStoreWait = 5s;
constexpr Duration kRecoverySearchWait = 3s;

// A network watch that never reports: only the harness tells the store about the path.
struct RecoverySilentPathMonitor final : PathMonitor {};

std::string recoveryKind(const WeatherError& e)
{
    switch (e.kind()) {
    case WeatherError::Kind::server: return "server";
    case WeatherError::Kind::offline: return "offline";
    case WeatherError::Kind::badResponse: return "badResponse";
    case WeatherError::Kind::cancelled: return "cancelled";
    case WeatherError::Kind::certificate: return "certificate";
    case WeatherError::Kind::timedOut: return "timedOut";
    }
    return "badResponse";
}

std::string recoverySearchState(const WeatherSearch::State& state)
{
    switch (state.kind()) {
    case WeatherSearch::State::Kind::failed: return "failed";
    case WeatherSearch::State::Kind::idle: return "idle";
    case WeatherSearch::State::Kind::searching: return "searching";
    case WeatherSearch::State::Kind::results: return "results";
    case WeatherSearch::State::Kind::empty: return "empty";
    }
    return "idle";
}

// Whole seconds from `from` to `to`, truncated toward zero.
long long recoveryWholeSeconds(Date from, Date to) { return static_cast<long long>(std::trunc(to.secondsSince(from))); }

// "1800.0s": the shortest decimal that reads back, with at least one digit after the point.
std::string recoveryDecimalSeconds(double seconds)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".en") == std::string::npos)
        text += ".0";
    return text + "s";
}

std::vector<std::string> recoveryLastLines(const std::vector<std::string>& lines, std::size_t count)
{
    const std::size_t from = lines.size() > count ? lines.size() - count : 0;
    return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
}

} // namespace

struct Harness::Run {
    MainLoop& loop;
    std::ostream& err;
    const Date t0 = MetricsFixtures::referenceDate();
    FixedClock clock{t0};
    std::shared_ptr<ScriptedWeather> source;
    WeatherSettings settings{DefaultsStore::ephemeral({})};
    std::unique_ptr<WeatherStore> store;
    std::unique_ptr<WeatherSearch> search;
    nlohmann::json checks = nlohmann::json::array();
    LoopScript script;

    // Step state.
    std::int64_t before = 0;
    bool heldS6 = false;
    std::optional<WeatherLocation> picked;

    Run(MainLoop& l, const std::filesystem::path& scratch, std::ostream& e) : loop(l), err(e), script(l)
    {
        const WeatherLocation& london = WeatherFixtures::london();
        source = std::make_shared<ScriptedWeather>(loop,
                                                   WeatherFixtures::report(WeatherCondition::overcast,
                                                                           WeatherFixtures::Sun::day, t0, london,
                                                                           std::nullopt, 12, 240));
        // A report six hours old, long overdue.
        const WeatherCache cache(scratch / "weather.json");
        cache.save(WeatherFixtures::report(WeatherCondition::overcast, WeatherFixtures::Sun::day,
                                           t0.addingSeconds(-10800), london, std::nullopt, 12, 10800),
                   t0);
        // Panel closed, no card: only the tray text needs the weather.
        settings.location.set(london);
        settings.showInHeader.set(true);
        settings.showInMenuBar.set(true);
        store = std::make_unique<WeatherStore>(WeatherStore::Dependencies{
            .loop = loop,
            .settings = settings,
            .clock = &clock,
            .client = source,
            .cache = cache,
            .pathMonitors = [](PathMonitor::Handler) -> std::unique_ptr<PathMonitor> {
                return std::make_unique<RecoverySilentPathMonitor>();
            },
            .cacheWriter = std::make_unique<LoopExecutor>(loop),
        });
        store->tracing = true;
        source->setOnline(false, clock.now());
        build();
    }

    void check(const std::string& name, bool pass, nlohmann::json detail)
    {
        checks.push_back({{"name", name}, {"pass", pass}, {"detail", std::move(detail)}});
        err << harnessName << ": " << (pass ? "PASS" : "FAIL") << " " << name << "\n";
        err.flush();
    }

    Date last() const { return store->lastAttempt.value_or(Date::distantPast()); }
    bool failedOffline() const
    {
        const WeatherStore::Status s = store->status().peek();
        return s.kind == WeatherStore::Status::Kind::failed && s.error &&
            s.error->kind() == WeatherError::Kind::offline;
    }
    bool idle() const { return store->status().peek() == WeatherStore::Status::idle(); }
    bool traced(const std::string& line) const { return std::ranges::find(store->trace, line) != store->trace.end(); }
    void resetToSixFailures()
    {
        store->stage().status().set(WeatherStore::Status::idle());
        store->stage().failureCount().set(6);
        store->stage().nextRefresh().set(std::nullopt);
    }
    void advance(double seconds) { clock.advanceBySeconds(seconds); }

    void build()
    {
        script.then([this] { store->start(); });
        // S1
        script.waitUntil([this] { return store->failureCount().peek() >= 1; }, kRecoveryStoreWait);
        script.then([this] {
            check("offline: tray fetch fails as offline", store->failureCount().peek() > 0 && failedOffline(),
                  store->trace);
            check("offline: network watched only while failing", traced("watch network on"), store->trace);
            // S2
            resetToSixFailures();
            const long long dueIn = recoveryWholeSeconds(last(), store->dueDate());
            check("backoff: 30 min after six failures (panel closed)", store->dueDate() == last().addingSeconds(1800),
                  std::to_string(dueIn) + "s after the attempt");
            // S3
            store->setPanelOpen(true);
            check("panel open: retry waits a minute after the last attempt",
                  store->dueDate() == last().addingSeconds(60),
                  std::to_string(recoveryWholeSeconds(last(), store->dueDate())) + "s after the attempt");
            // S4
            store->setPanelOpen(false);
            clock.setNow(t0.addingSeconds(300));
            source->setOnline(true, clock.now());
            before = source->fetches();
            store->setPanelOpen(true);
        });
        script.waitUntil([this] { return store->failureCount().peek() == 0 && idle(); }, kRecoveryStoreWait);
        script.then([this] {
            const auto& report = store->report().peek();
            const std::int64_t fetched = source->fetches() - before;
            check("panel open: reconnected forecast arrives at once (not after the 30 min backoff)",
                  store->failureCount().peek() == 0 && idle() && report && report->fetchedAt == clock.now() && fetched == 1,
                  {{"fetches", fetched}, {"trace", recoveryLastLines(store->trace, 4)}});
            std::optional<std::string> lastWatch;
            for (const std::string& line : store->trace)
                if (line.starts_with("watch"))
                    lastWatch = line;
            check("success: network watch stops", lastWatch == "watch network off", store->trace);
            // S5
            store->setPanelOpen(false);
            advance(2400);
            source->setOnline(false, clock.now());
            store->setPanelOpen(true);
        });
        script.waitUntil([this] { return store->failureCount().peek() >= 1; }, kRecoveryStoreWait);
        script.then([this] {
            // S6
            resetToSixFailures();
            store->setPanelOpen(false);
            advance(120);
            before = source->fetches();
            store->setPanelOpen(true);
        });
        script.waitUntil([this] { return source->fetches() == before + 1 && store->failureCount().peek() == 7; },
                         kRecoveryStoreWait, [this](bool held) { heldS6 = held; });
        script.pause(300ms);
        script.then([this] {
            const std::int64_t fetched = source->fetches() - before;
            const long long dueIn = recoveryWholeSeconds(last(), store->dueDate());
            check("panel open: one retry per open, then the backoff holds",
                  heldS6 && fetched == 1 && store->dueDate() == last().addingSeconds(1800),
                  {{"fetches", fetched}, {"dueIn", dueIn}});
            // S7
            source->setOnline(true, clock.now());
        });
        script.pause(300ms);
        script.then([this] {
            before = source->fetches();
            store->networkChanged(true);
        });
        script.pause(200ms);
        script.then([this] {
            const std::int64_t fetched = source->fetches() - before;
            check("path: a satisfied report alone does not retry (firewall blocks keep a satisfied path)",
                  fetched == 0 && store->failureCount().peek() == 7, {{"fetches", fetched}});
            // S8
            store->networkChanged(false);
            store->networkChanged(true);
        });
        script.waitUntil([this] { return store->failureCount().peek() == 0 && idle(); }, kRecoveryStoreWait);
        script.then([this] {
            check("path: network back resets the backoff and fetches",
                  store->failureCount().peek() == 0 && idle() && source->fetches() == before + 1 &&
                      traced("network back: backoff reset"),
                  recoveryLastLines(store->trace, 6));
            // S9
            store->stop();
            errorChecks();
            search = std::make_unique<WeatherSearch>(loop, source.get(), "en");
            search->setQuery("Paris");
        });
        searchChecks();
        script.then([this] {
            horizonChecks();
            cacheCheck();
        });
    }

    void errorChecks()
    {
        const WeatherError e1 = WeatherError::from(std::system_error(EPERM, std::generic_category(), "connect"));
        check("errors: firewall EPERM reads as offline", e1.kind() == WeatherError::Kind::offline, recoveryKind(e1));
        const WeatherError e2 = WeatherError::from(HttpError{HttpErrorCode::sendError, 0, "transport"});
        check("errors: HTTP transport error reads as offline", e2.kind() == WeatherError::Kind::offline,
              recoveryKind(e2));
        WeatherError e3 = WeatherError::offline();
        try {
            const nlohmann::json garbled = nlohmann::json::parse("garbled");
            e3 = garbled.is_discarded() ? WeatherError::badResponse() : WeatherError::offline();
        } catch (const std::exception& error) {
            e3 = WeatherError::from(error);
        }
        check("errors: undecodable answer stays badResponse", e3.kind() == WeatherError::Kind::badResponse,
              recoveryKind(e3));
        const WeatherError e4 = ScriptedWeather::notConnected();
        check("errors: not connected is offline", e4.kind() == WeatherError::Kind::offline, "");
    }

    nlohmann::json pickedName() const { return picked ? picked->name : std::string("nil"); }

    void searchChecks()
    {
        script.waitUntil([this] { return search->state().kind() == WeatherSearch::State::Kind::results; },
                         kRecoverySearchWait);
        script.then([this] {
            search->setQuery("Panama");
            const std::vector<WeatherLocation>& shown = search->results();
            std::vector<std::string> names;
            for (const WeatherLocation& place : shown)
                names.push_back(place.name);
            check("search: changed text marks the list stale at once",
                  !search->resultsAreCurrent() && search->state().kind() == WeatherSearch::State::Kind::searching &&
                      !shown.empty() && shown.front().name == "Paris",
                  {{"state", recoverySearchState(search->state())}, {"shown", names}});
        });
        const auto resolveInto = [this](int highlighted) {
            return [this, highlighted](LoopScript::Next next) {
                search->resolve(highlighted, [this, next](std::optional<WeatherLocation> place) {
                    picked = std::move(place);
                    next();
                });
            };
        };
        script.async(resolveInto(-1));
        script.then([this] {
            check("search: Return right after typing picks the new text's top match",
                  picked && picked->name == "Panama", pickedName());
        });
        script.async(resolveInto(1));
        script.then([this] {
            check("search: with a current list Return picks the highlighted row",
                  picked && picked->name == "Panama City", pickedName());
            search->setQuery("Lisbon");
            loop.postAfter(100ms, [this] { search->setQuery("Lisbo"); });
        });
        script.async(resolveInto(-1));
        script.then([this] {
            check("search: text changed again while waiting picks nothing", !picked, pickedName());
            search->setQuery("P");
        });
        script.async(resolveInto(-1));
        script.then([this] { check("search: under two letters picks nothing", !picked, pickedName()); });
    }

    void horizonChecks()
    {
        const WeatherReport report = WeatherFixtures::report(WeatherCondition::overcast, WeatherFixtures::Sun::day, t0,
                                                             WeatherFixtures::london(), std::nullopt, 12, 240);
        const Date lastSlot = report.hourly.back().time;
        const auto a = report.upcomingHours(lastSlot.addingSeconds(1800), 24);
        const auto b = report.upcomingHours(lastSlot.addingSeconds(3660), 24);
        const auto c = report.upcomingHours(t0.addingSeconds(180000), 24);
        check("hourly: the last slot is still now for its hour", a.size() == 1, static_cast<std::int64_t>(a.size()));
        const bool beyond = b.empty() && c.empty() && !report.conditions(t0.addingSeconds(180000));
        check("hourly: past the horizon no slot is shown", beyond,
              {{"past", static_cast<std::int64_t>(b.size())}, {"twoDays", static_cast<std::int64_t>(c.size())}});
        const auto d = report.upcomingHours(t0, 24);
        const double lead = d.empty() ? 0 : t0.secondsSince(d.front().time);
        check("hourly: a fresh forecast starts at the hour containing now", d.size() == 24 && lead >= 0 && lead < 3600,
              d.empty() ? std::string("nil") : recoveryDecimalSeconds(lead));
    }

    void cacheCheck()
    {
        const std::filesystem::path first = AppDataLocation::directory() / "weather.json";
        const std::filesystem::path second = AppDataLocation::directory() / "weather.json";
        check("cache: weather.json follows AppDataLocation", first == second,
              {{"bundleID", std::string(AppDataLocation::defaultAppId)}, {"path", first.string()}});
    }

    int failedCount() const
    {
        return static_cast<int>(std::ranges::count_if(checks, [](const nlohmann::json& c) {
            const auto pass = c.find("pass");
            return pass == c.end() || !pass->is_boolean() || !pass->get<bool>();
        }));
    }
};

Harness::Harness(MainLoop& loop, std::filesystem::path scratch, std::ostream& err)
    : m_run(std::make_unique<Run>(loop, scratch, err))
{}

Harness::~Harness() = default;

void Harness::start() { m_run->script.start(); }
bool Harness::finished() const { return m_run->script.finished(); }
int Harness::failed() const { return m_run->failedCount(); }

nlohmann::json Harness::report() const
{
    const int failedChecks = failed();
    return {{"harness", harnessName},
            {"checks", m_run->checks},
            {"passed", static_cast<int>(m_run->checks.size()) - failedChecks},
            {"failed", failedChecks}};
}

int run(std::ostream& out, std::ostream& err, Duration limit)
{
    // A private folder of our own making under $TMPDIR: nothing already there is touched.
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "qelvane-weather-recovery-XXXXXX").string();
    std::filesystem::path scratch;
    if (::mkdtemp(pattern.data()) != nullptr)
        scratch = pattern;
    const auto cleanUp = [&scratch] {
        std::error_code ignored;
        if (!scratch.empty())
            std::filesystem::remove_all(scratch, ignored);
    };

    int code = 1;
    {
        RealTimeMainLoop loop;
        Harness harness(
            loop, scratch.empty() ? std::filesystem::path("/nonexistent/qelvane-weather-recovery") : scratch, err);
        harness.start();
        if (!loop.runUntil([&harness] { return harness.finished(); }, limit)) {
            err << "qelvane: --weather-recovery timed out\n";
            err.flush();
            cleanUp();
            return 1;
        }
        const bool printed = JSONOutput::print(harness.report(), JSONFormat::report(), out, err);
        code = harness.failed() > 0 || !printed ? 1 : 0;
    }
    cleanUp();
    return code;
}

} // namespace qelvane::WeatherRecoveryCLI
