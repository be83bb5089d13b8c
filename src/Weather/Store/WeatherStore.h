#pragma once

#include "Core/Net/PathMonitor.h"
#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Executor.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Core/Runtime/ObservationToken.h"
#include "Core/Settings/TemperatureUnit.h"
#include "Core/Settings/WeatherSettings.h"
#include "Core/Util/AppClock.h"
#include "Weather/Model/WeatherReport.h"
#include "Weather/Model/WeatherSkyInput.h"
#include "Weather/Service/WeatherCache.h"
#include "Weather/Service/WeatherError.h"
#include "Weather/Service/WeatherFetching.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// Keeps the forecast of the place chosen in the weather settings and decides when to fetch it: every
// 20 minutes while the open panel shows weather, every 30 minutes for the tray text alone, never while
// nothing shows it. Failures back off from 1 to 30 minutes, each panel opening grants one early retry, and
// while failing it watches the network so that a returning default route retries at once. The last report
// stays on show through failures and is kept in the cache file.
//
// Main thread only. The loop sleeps on a boot-time timer, so a fetch that came due while the machine slept
// runs on wake. Every callback it hands out does nothing once the store is gone.
class WeatherStore {
public:
    struct Status {
        enum class Kind { idle, loading, failed };
        Kind kind = Kind::idle;
        std::optional<WeatherError> error; // set for failed only

        static Status idle() { return {}; }
        static Status loading() { return {Kind::loading, std::nullopt}; }
        static Status failed(WeatherError error) { return {Kind::failed, error}; }
        bool operator==(const Status&) const = default;
    };

    struct Dependencies {
        MainLoop& loop;
        WeatherSettings& settings;
        const AppClock* clock = nullptr; // the store's time; none: the wall clock
        std::shared_ptr<WeatherFetching> client = nullptr; // none: the store never fetches
        WeatherCache cache = {};
        PathMonitorFactory pathMonitors = {}; // none: failures are not followed by a network watch
        // Runs cache saves and clears in order, off the main loop; none: a serial worker at utility priority.
        std::unique_ptr<Executor> cacheWriter = nullptr;
    };

    // Seconds between fetches while the panel shows weather, and for the tray text alone.
    static constexpr double kPanelInterval = 1200;
    static constexpr double kMenuBarInterval = 1800;
    // A report stamped further than this after now() means the clock went back: it counts as due.
    static constexpr double kClockSkew = 300;
    static constexpr double kEarlyRetryGap = 60;

    // Loads the cached report when it belongs to the chosen place. Fetches nothing and starts nothing.
    explicit WeatherStore(Dependencies dependencies);
    ~WeatherStore();
    WeatherStore(const WeatherStore&) = delete;
    WeatherStore& operator=(const WeatherStore&) = delete;

    // Observes the settings; the first observation (posted) starts the schedule. Idempotent.
    void start();
    // Ends the schedule, the request in flight and the network watch; keeps the report and the failures.
    void stop();

    // Set by the root model: the panel is open; the Overview shows the weather card.
    bool panelOpen() const { return m_panelOpen.peek(); }
    void setPanelOpen(bool open);
    bool cardVisible() const { return m_cardVisible.peek(); }
    void setCardVisible(bool visible);

    // The user's retry: forgets the failures and fetches at once.
    void retryNow();

    // Whether anything needs weather now.
    bool needsUpdates() const;
    bool panelNeedsWeather() const;
    // The time of the next fetch.
    Date dueDate() const;
    // A report of the network watch (QA calls it directly).
    void networkChanged(bool satisfied);

    // Observable state, set by the store alone (QA stages it through stage()).
    const Observable<std::optional<WeatherReport>>& report() const { return m_report; }
    const Observable<Status>& status() const { return m_status; }
    const Observable<int>& failureCount() const { return m_failureCount; }
    const Observable<std::optional<Date>>& nextRefresh() const { return m_nextRefresh; }
    const Observable<std::int64_t>& tick() const { return m_tick; }

    // QA's staging hook: snapshot scenes and checks fix the store's time and set its observable state.
    class Staging {
    public:
        explicit Staging(WeatherStore& store) : m_store(store) {}
        // The store's time from now on, in place of its clock's.
        void time(Date at) { m_store.m_stagedTime = at; }
        Observable<std::optional<WeatherReport>>& report() { return m_store.m_report; }
        Observable<Status>& status() { return m_store.m_status; }
        Observable<int>& failureCount() { return m_store.m_failureCount; }
        Observable<std::optional<Date>>& nextRefresh() { return m_store.m_nextRefresh; }

    private:
        WeatherStore& m_store;
    };
    Staging stage() { return Staging(*this); }

    // The report of the chosen place, or none (also for a report of another place).
    std::optional<WeatherReport> currentReport() const;
    // The tray's temperature ("21°"), or none when the tray text is off or nothing describes the present.
    std::optional<std::string> menuBarText(TemperatureUnit unit) const;
    // The real weather at `moment` for the header sky and greeting; none when the header shows no weather
    // or there is no report of the chosen place.
    std::optional<WeatherSkyInput> skyInput(Date moment) const;
    // The local hour of `moment` in `zone`, minutes as a fraction.
    static double hour(Date moment, const Calendar& zone);

    // min(60 x 2^(failures - 1), 1800) seconds, 0 for no failures.
    static double backoffSeconds(int failures);

    // The store's time: its clock's, or the time QA staged.
    Date now() const { return m_stagedTime ? *m_stagedTime : m_clock.now(); }
    // The last request's start, and the trace, open to QA.
    std::optional<Date> lastAttempt;
    std::vector<std::string> trace;
    bool tracing = false;

    const WeatherSettings& settings() const { return m_settings; }
    WeatherFetching* client() const { return m_client.get(); }
    const WeatherCache& cache() const { return m_cache; }
    bool isStarted() const { return m_started; }
    bool isWatchingNetwork() const { return m_watching; }
    std::uint64_t pathGeneration() const { return m_pathGeneration; }

private:
    struct Request {
        WeatherLocation place;
        HttpCall call;
        bool cancelled = false;
        std::vector<std::function<void()>> waiters;
    };

    void inputsChanged(const std::optional<WeatherLocation>& location);
    void placeChanged(const std::optional<WeatherLocation>& location);
    void reevaluate();
    void loopPass(std::uint64_t generation);
    void loopWoke(std::uint64_t generation);
    void refresh(std::function<void()> done);
    void finish(const std::shared_ptr<Request>& request, WeatherResult result);
    void succeeded(const WeatherReport& fetched, const WeatherLocation& place);
    void failed(const WeatherError& error, const WeatherLocation& place);
    void cancelRequest();
    void updateNetworkWatch();
    void record(std::string line);
    void persist(Task job);

    MainLoop& m_loop;
    WeatherSettings& m_settings;
    const AppClock& m_clock;
    std::optional<Date> m_stagedTime;
    std::shared_ptr<WeatherFetching> m_client;
    WeatherCache m_cache;
    PathMonitorFactory m_pathMonitors;
    std::unique_ptr<Executor> m_cacheWriter;

    Observable<std::optional<WeatherReport>> m_report;
    Observable<Status> m_status;
    Observable<int> m_failureCount{0};
    Observable<std::optional<Date>> m_nextRefresh;
    Observable<std::int64_t> m_tick{0};
    Observable<bool> m_panelOpen{false};
    Observable<bool> m_cardVisible{false};

    std::uint64_t m_loopGeneration = 0;
    ScopedTimer m_loopTimer;
    std::shared_ptr<Request> m_inflight;
    ObservationToken m_settingsToken;
    std::optional<WeatherLocation> m_lastLocation;
    bool m_observedOnce = false;
    bool m_started = false;
    bool m_retryOnOpen = false;
    std::unique_ptr<PathMonitor> m_pathMonitor;
    bool m_watching = false;
    std::uint64_t m_pathGeneration = 0;
    std::optional<bool> m_pathSatisfied;

    Lifetime m_lifetime; // last: callbacks check it first
};

} // namespace qelvane
