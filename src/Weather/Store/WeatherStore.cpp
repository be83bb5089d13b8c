/*
 * Runs one self-renewing fetch loop for the chosen place and derives the tray text and the sky
 * input from the report it stores. Each change of settings, panel or card ends in reevaluate,
 * which starts a new loop generation; loopPass sleeps until dueDate, loopWoke calls refresh, and
 * the request's waiter posts the next loopPass. An answer goes through finish to succeeded or
 * failed, which set the report and the failure count that dueDate and the network watch read.
 * Callbacks that were overtaken are stopped by a generation number, the request's cancelled flag
 * or the lifetime guard. The loop stands still until start has been called.
 */
#include "Weather/Store/WeatherStore.h"

#include "Core/Runtime/Log.h"
#include "Core/Runtime/SerialExecutor.h"
#include "Core/Util/Format.h"
#include "Weather/Model/WeatherMoon.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>

namespace qelvane {
namespace {

constexpr int kLastDoublingFailure = 6; // 60 s doubled five times passes 1800 s
constexpr double kLongestSleep = 86400;

std::string errorName(const WeatherError& error)
{
    switch (error.kind()) {
    case WeatherError::Kind::server: return "server(" + std::to_string(error.status()) + ")";
    case WeatherError::Kind::offline: return "offline";
    case WeatherError::Kind::badResponse: return "badResponse";
    case WeatherError::Kind::certificate: return "certificate";
    case WeatherError::Kind::timedOut: return "timedOut";
    // Leaves the switch for the return below, so every path returns a value while the switch,
    // having no default, lets the compiler warn about an unhandled kind.
    case WeatherError::Kind::cancelled: break;
    }
    return "cancelled";
}

// No chosen place matches nothing, so an answer arriving after the choice was cleared counts as
// one for another place.
bool isSamePlace(const std::optional<WeatherLocation>& a, const WeatherLocation& b) { return a && a->isSamePlace(b); }

} // namespace

namespace {

const AppClock& wallClock()
{
    // A function-local static lives to the end of the program, which m_clock needs because it is a
    // reference.
    static const SystemClock clock;
    return clock;
}

} // namespace

WeatherStore::WeatherStore(Dependencies dependencies)
    : m_loop(dependencies.loop), m_settings(dependencies.settings),
      m_clock(dependencies.clock ? *dependencies.clock : wallClock()), m_client(std::move(dependencies.client)),
      m_cache(std::move(dependencies.cache)), m_pathMonitors(std::move(dependencies.pathMonitors)),
      m_cacheWriter(dependencies.cacheWriter
                        ? std::move(dependencies.cacheWriter)
                        : std::make_unique<SerialExecutor>("weather-cache", SerialExecutor::Priority::utility))
{
    const auto& location = m_settings.location.peek();
    if (!location)
        return;
    // A cached report of another place is left unused; m_report then stays empty and dueDate
    // answers with the present.
    if (auto cached = m_cache.load(); cached && cached->location.isSamePlace(*location))
        m_report.set(std::move(*cached));
}

WeatherStore::~WeatherStore() = default;

// Gives 60 for one failure, 120 for two, 960 for five and 1800 from six on, where doubling would
// give 1920. The clamp leaves shifts of 0 to 4 for the last line.
double WeatherStore::backoffSeconds(int failures)
{
    if (failures < 1)
        return 0;
    // The count grows without bound while offline: clamp before shifting.
    if (failures >= kLastDoublingFailure)
        return 1800;
    return std::min(1800.0, 60.0 * double(1 << (failures - 1)));
}

// MARK: Demand and due date

bool WeatherStore::panelNeedsWeather() const
{
    return m_panelOpen.get() && (m_settings.showInHeader.get() || m_cardVisible.get());
}

// False without a place or a client, which keeps both the loop and the network watch off whatever
// is on show.
bool WeatherStore::needsUpdates() const
{
    return m_settings.location.get().has_value() && m_client && (panelNeedsWeather() || m_settings.showInMenuBar.get());
}

// Without failures the report's age decides: fetched at 12:00, it is due at 12:20 for the panel
// and at 12:30 for the tray alone, and a missing report is due now. With failures the backoff
// decides, and the report's age matters only for the early retry.
Date WeatherStore::dueDate() const
{
    const Date current = now();
    std::optional<Date> fresh;
    if (const auto report = currentReport()) {
        // A report from the future means the clock went back; waiting for it would freeze the weather.
        if (report->fetchedAt.secondsSince(current) > kClockSkew)
            fresh = current;
        else
            fresh = report->fetchedAt.addingSeconds(panelNeedsWeather() ? kPanelInterval : kMenuBarInterval);
    }
    const int failures = m_failureCount.get();
    if (failures < 1 || !lastAttempt)
        return fresh.value_or(current);
    // An attempt stamped after now means the clock went back: count from now, or the backoff could last days.
    const Date attempt = std::min(*lastAttempt, current);
    const Date retry = attempt.addingSeconds(backoffSeconds(failures));
    // Example: the fourth failure, attempted at 12:00, waits until 12:08. Opening the panel at
    // 12:00:20 brings that forward to 12:01, opening it at 12:05 makes it due at once. A report
    // that is still fresh earns no early retry, and a missing one counts as overdue.
    if (m_retryOnOpen && panelNeedsWeather() && fresh.value_or(Date::distantPast()) <= current) {
        const Date early = std::max(attempt.addingSeconds(kEarlyRetryGap), current);
        return std::min(early, retry);
    }
    return retry;
}

// MARK: Lifecycle

void WeatherStore::start()
{
    if (m_started)
        return;
    m_started = true;
    m_settingsToken = ObservationToken::started(m_loop, m_lifetime.guard([this] {
        // The reads inside this function are what is observed, so the two toggles are read
        // although their values are not used here.
        std::optional<WeatherLocation> location = m_settings.location.get();
        (void)m_settings.showInHeader.get();
        (void)m_settings.showInMenuBar.get();
        // Posted so that inputsChanged, which sets observables itself, runs outside the observed
        // function. stop may come in between, hence the second look at m_started.
        m_loop.post(m_lifetime.guard([this, location = std::move(location)] {
            if (m_started)
                inputsChanged(location);
        }));
    }));
}

void WeatherStore::stop()
{
    // Cleared first, because updateNetworkWatch below reads it to decide that the watch must end.
    m_started = false;
    m_settingsToken = ObservationToken();
    // Cancelling the timer does not reach a pass that is already posted; the new generation makes
    // that pass return.
    ++m_loopGeneration;
    m_loopTimer.cancel();
    cancelRequest();
    m_nextRefresh.set(std::nullopt);
    updateNetworkWatch();
}

void WeatherStore::setPanelOpen(bool open)
{
    if (!m_panelOpen.set(open))
        return;
    // Closing the panel withdraws an unused early retry; refresh uses it up when it starts a
    // request.
    m_retryOnOpen = open;
    reevaluate();
}

void WeatherStore::setCardVisible(bool visible)
{
    if (m_cardVisible.set(visible))
        reevaluate();
}

void WeatherStore::retryNow()
{
    m_failureCount.set(0);
    reevaluate();
    // The loop alone would wait while the report is fresh, so the fetch is asked for directly. If
    // the loop has already sent a request for this place, refresh joins it.
    m_loop.post(m_lifetime.guard([this] { refresh([] {}); }));
}

// MARK: Settings

void WeatherStore::inputsChanged(const std::optional<WeatherLocation>& location)
{
    // The constructor has already loaded the cache for the first place, so it is only noted. The
    // flag survives stop, so a place changed while stopped is noticed after the next start.
    if (!m_observedOnce) {
        m_observedOnce = true;
        m_lastLocation = location;
    } else if (location == m_lastLocation) {
        // a toggle changed
    } else if (location && m_lastLocation && location->isSamePlace(*m_lastLocation)) {
        m_lastLocation = location; // renamed or refined: keeps the report and the schedule
    } else {
        m_lastLocation = location;
        placeChanged(location);
    }
    reevaluate();
}

void WeatherStore::placeChanged(const std::optional<WeatherLocation>& location)
{
    // Recorded before cancelRequest, which lets go of the request and its name.
    if (m_inflight)
        record("cancel " + m_inflight->place.name);
    cancelRequest();
    // Failures of the old place must not delay the first fetch for the new one. The count is zero
    // before updateNetworkWatch runs, so the watch ends as well.
    m_failureCount.set(0);
    lastAttempt.reset();
    m_status.set(Status::idle());
    updateNetworkWatch();
    if (!location) {
        m_report.set(std::nullopt);
        // Goes through the same ordered writer as the saves, so a save queued earlier cannot bring
        // the file back. The job holds its own copy of the cache object.
        persist([cache = m_cache] { cache.clear(); });
        return;
    }
    if (m_report.peek() && m_report.peek()->location.isSamePlace(*location))
        return;
    auto cached = m_cache.load();
    if (cached && cached->location.isSamePlace(*location))
        m_report.set(std::move(cached));
    else
        m_report.set(std::nullopt);
}

// MARK: The loop

void WeatherStore::reevaluate()
{
    if (!m_started)
        return;
    // Outdates every pass, timer and waiter of the earlier chain, so one chain is live at a time.
    // Several changes in a row leave only the last posted pass with a valid generation.
    const std::uint64_t generation = ++m_loopGeneration;
    m_loopTimer.cancel();
    updateNetworkWatch();
    if (needsUpdates())
        m_loop.post(m_lifetime.guard([this, generation] { loopPass(generation); }));
    else
        m_nextRefresh.set(std::nullopt);
}

void WeatherStore::loopPass(std::uint64_t generation)
{
    if (generation != m_loopGeneration || !needsUpdates())
        return;
    const Date due = dueDate();
    m_nextRefresh.set(due);
    const double wait = due.secondsSince(now());
    // Written as a negation so that a wait that is not a number also counts as due instead of
    // reaching the timer.
    if (!(wait > 0)) {
        loopWoke(generation);
        return;
    }
    // A due date beyond the longest sleep is looked at again then, not fetched early.
    const bool reachesDue = wait <= kLongestSleep;
    const auto delay = std::chrono::duration_cast<Duration>(
        std::chrono::duration<double>(std::min(wait, kLongestSleep)));
    m_loopTimer = m_loop.postAfter(delay, Duration::zero(), m_lifetime.guard([this, generation, reachesDue] {
        if (reachesDue)
            loopWoke(generation);
        else
            loopPass(generation);
    }),
                                   TimerClock::bootTime);
}

void WeatherStore::loopWoke(std::uint64_t generation)
{
    if (generation != m_loopGeneration || !needsUpdates())
        return;
    // Raised before the request, so the tray text moves on to the present conditions even when the
    // fetch fails.
    m_tick.set(m_tick.peek() + 1);
    refresh([this, generation, guard = m_lifetime.token()] {
        if (guard.expired())
            return;
        // Posted rather than called, because refresh may run its callback at once and the two
        // would then recurse. If reevaluate ran meanwhile, the old generation ends this chain.
        m_loop.post(m_lifetime.guard([this, generation] { loopPass(generation); }));
    });
}

// MARK: Requests

void WeatherStore::refresh(std::function<void()> done)
{
    const auto& location = m_settings.location.peek();
    if (!m_client || !location) {
        // Called even though nothing is fetched, so a caller waiting for the end is not left
        // hanging.
        done();
        return;
    }
    if (m_inflight && m_inflight->place.isSamePlace(*location)) {
        m_inflight->waiters.push_back(std::move(done)); // joins: one request, no status change
        return;
    }
    cancelRequest();
    m_status.set(Status::loading());
    // Stamped at the start of the request, so the backoff counts from there and not from the
    // failure, which may come much later.
    lastAttempt = now();
    m_retryOnOpen = false;
    record("fetch " + location->name);
    auto request = std::make_shared<Request>();
    request->place = *location;
    request->waiters.push_back(std::move(done));
    m_inflight = request;
    request->call = m_client->forecast(*location, [this, request, guard = m_lifetime.token()](WeatherResult result) {
        if (!guard.expired())
            finish(request, std::move(result));
    });
}

void WeatherStore::finish(const std::shared_ptr<Request>& request, WeatherResult result)
{
    // A newer request may have taken the slot by now, and a late answer must not clear it.
    if (m_inflight == request)
        m_inflight.reset();
    if (!request->cancelled) {
        if (const auto* report = std::get_if<WeatherReport>(&result))
            succeeded(*report, request->place);
        else
            failed(std::get<WeatherError>(result), request->place);
    }
    // Waiters run after the outcome is stored, so the next dueDate sees the new report or failure
    // count. They run for cancelled requests too.
    auto waiters = std::move(request->waiters);
    for (auto& waiter : waiters)
        waiter();
}

void WeatherStore::cancelRequest()
{
    if (!m_inflight)
        return;
    // Set before the call is cancelled, so an answer delivered during the cancelling is already
    // ignored.
    m_inflight->cancelled = true; // an answer that still arrives is dropped
    m_inflight->call.cancel();
    m_inflight.reset();
}

void WeatherStore::succeeded(const WeatherReport& fetched, const WeatherLocation& place)
{
    const auto& chosen = m_settings.location.peek();
    // The settings may already hold another place while their change is still waiting on the loop,
    // so the answer is compared with the current choice.
    if (!isSamePlace(chosen, place)) {
        record("drop " + place.name);
        return;
    }
    WeatherReport stored = fetched;
    // The place keeps the name the user chose it by; a place chosen without a zone keeps the learnt one.
    const std::string learntZone = fetched.location.timezone;
    stored.location = *chosen;
    // A place chosen with "auto" and answered with "Europe/Paris" is stored with "Europe/Paris";
    // one chosen with "Asia/Tokyo" keeps that.
    if ((chosen->timezone.empty() || chosen->timezone == "auto") && !learntZone.empty())
        stored.location.timezone = learntZone;
    m_report.set(stored);
    m_status.set(Status::idle());
    m_failureCount.set(0);
    updateNetworkWatch();
    record("ok " + place.name + " " + Format::fixed(stored.current.temperatureC, 1) + "C code " +
           std::to_string(stored.current.code));
    // Comes last because it moves the report away. The time is read here, on the main thread, and
    // not in the writer's job.
    persist([cache = m_cache, stored = std::move(stored), savedAt = now()] { cache.save(stored, savedAt); });
}

void WeatherStore::failed(const WeatherError& error, const WeatherLocation& place)
{
    // A cancelled call is not a failure: neither the count nor the status changes.
    if (error.kind() == WeatherError::Kind::cancelled)
        return;
    if (!isSamePlace(m_settings.location.peek(), place))
        return;
    // Stops at the largest int, since going past it would be undefined behaviour.
    const int failures = m_failureCount.peek() < std::numeric_limits<int>::max() ? m_failureCount.peek() + 1
                                                                                 : m_failureCount.peek();
    m_failureCount.set(failures);
    m_status.set(Status::failed(error));
    updateNetworkWatch();
    record("fail " + place.name + " " + errorName(error) + " backoff " + Format::fixed(backoffSeconds(failures), 0) +
           "s");
}

void WeatherStore::persist(Task job) { m_cacheWriter->submit(std::move(job)); }

// MARK: Network watch

void WeatherStore::updateNetworkWatch()
{
    const bool wanted = m_started && needsUpdates() && m_failureCount.peek() > 0;
    if (wanted == m_watching)
        return;
    m_pathMonitor.reset();
    m_pathSatisfied.reset();
    // Reports the old monitor has already posted carry the old number and are dropped. The path
    // history is cleared too, so a new watch begins without a known state.
    const std::uint64_t generation = ++m_pathGeneration;
    m_watching = wanted;
    record(wanted ? "watch network on" : "watch network off");
    if (!wanted || !m_pathMonitors)
        return;
    m_pathMonitor = m_pathMonitors(
        [&loop = m_loop, generation, deliver = m_lifetime.guard([this](std::uint64_t from, bool satisfied) {
            if (from == m_pathGeneration)
                networkChanged(satisfied);
        })](bool satisfied) mutable {
            // The monitor's callback only posts. networkChanged may end the watch and destroy the
            // monitor, which must not happen inside the monitor's own callback.
            loop.post([deliver, generation, satisfied]() mutable { deliver(generation, satisfied); });
        });
}

void WeatherStore::networkChanged(bool satisfied)
{
    const std::optional<bool> previous = m_pathSatisfied;
    m_pathSatisfied = satisfied;
    record(satisfied ? "path satisfied" : "path unsatisfied");
    // Only a change from unsatisfied to satisfied counts; the first report of a watch has no
    // predecessor and resets nothing. After the reset a stale or missing report is fetched at
    // once, a fresh one at its usual time.
    if (satisfied && previous == false && m_failureCount.peek() >= 1) {
        record("network back: backoff reset");
        m_failureCount.set(0);
        reevaluate();
    }
}

void WeatherStore::record(std::string line)
{
    Log::debug("weather", line);
    if (tracing)
        trace.push_back(std::move(line));
}

// MARK: Outputs

std::optional<WeatherReport> WeatherStore::currentReport() const
{
    const auto& location = m_settings.location.get();
    const auto& report = m_report.get();
    if (!location || !report || !report->location.isSamePlace(*location))
        return std::nullopt;
    return report;
}

std::optional<std::string> WeatherStore::menuBarText(TemperatureUnit unit) const
{
    (void)m_tick.get(); // re-run each time the loop refreshes, to move on to newer conditions
    if (!m_settings.showInMenuBar.get())
        return std::nullopt;
    const auto report = currentReport();
    if (!report)
        return std::nullopt;
    const auto conditions = report->conditions(now());
    if (!conditions)
        return std::nullopt;
    return Format::temperatureParts(conditions->temperatureC, unit).text + "°";
}

std::optional<WeatherSkyInput> WeatherStore::skyInput(Date moment) const
{
    if (!m_settings.showInHeader.get())
        return std::nullopt;
    const auto report = currentReport();
    if (!report)
        return std::nullopt;
    const auto conditions = report->conditions(moment);
    const bool dayFallback = conditions ? conditions->isDay : report->current.isDay;
    WeatherSkyInput input;
    input.sun = WeatherSun::at(moment, report->daily, dayFallback);
    // Stands only when no conditions cover the moment; otherwise the conditions' own flag replaces
    // it below.
    input.isDay = input.sun.phase != WeatherSun::Phase::night;
    if (conditions) {
        input.code = conditions->code;
        if (conditions->cloudCover)
            input.cloudCover = double(*conditions->cloudCover) / 100;
        input.windKmh = conditions->windKmh;
        input.isDay = conditions->isDay;
    }
    input.place = report->location.name;
    // Uses the zone of the place and not that of the computer, so the sky follows the local time
    // there.
    input.localHour = hour(moment, report->timeZone());
    input.moonPhase = WeatherMoon::phase(moment);
    input.southern = report->location.latitude < 0;
    return input;
}

// 18:45 gives 18.75; seconds are ignored.
double WeatherStore::hour(Date moment, const Calendar& zone)
{
    const CalendarFields fields = zone.fields(moment);
    return fields.hour + fields.minute / 60.0;
}

} // namespace qelvane
