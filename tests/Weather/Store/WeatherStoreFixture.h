#pragma once

#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Settings/DefaultsStore.h"
#include "Core/Settings/WeatherSettings.h"
#include "Support/TempFolder.h"
#include "Weather/Store/WeatherStore.h"
#include "Weather/WeatherTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace qelvane::weathertest {

// A forecast source whose requests wait until the test answers them, or are answered on the loop by a
// responder. A cancelled request ends as cancelled, as the live client's does.
class FakeFetcher final : public WeatherFetching {
public:
    struct Pending {
        WeatherLocation place;
        ForecastCompletion completion;
        std::shared_ptr<HttpCallState> state;
    };

    explicit FakeFetcher(MainLoop& loop) : m_loop(loop) {}

    HttpCall forecast(const WeatherLocation& place, ForecastCompletion completion) override
    {
        places.push_back(place);
        auto state = std::make_shared<HttpCallState>();
        if (responder) {
            m_loop.post([state, completion, result = responder(place)] {
                completion(state->isCancelled() ? WeatherResult(WeatherError::cancelled()) : result);
            });
        } else {
            pending.push_back({place, std::move(completion), state});
        }
        return HttpCall(state);
    }

    // Answers the oldest waiting request (a cancelled one ends as cancelled whatever `result` is).
    void answer(WeatherResult result)
    {
        ASSERT_FALSE(pending.empty());
        Pending request = std::move(pending.front());
        pending.pop_front();
        request.completion(request.state->isCancelled() ? WeatherResult(WeatherError::cancelled()) : std::move(result));
    }
    // Answers with the result even when the request was cancelled (an answer that arrives anyway).
    void answerIgnoringCancel(WeatherResult result)
    {
        ASSERT_FALSE(pending.empty());
        Pending request = std::move(pending.front());
        pending.pop_front();
        request.completion(std::move(result));
    }

    std::size_t requestCount() const { return places.size(); }

    std::function<WeatherResult(const WeatherLocation&)> responder;
    std::deque<Pending> pending;
    std::vector<WeatherLocation> places;

private:
    MainLoop& m_loop;
};

// A network watch the test reports through, from "its own thread" (here the test's).
struct FakeMonitors {
    struct Monitor final : PathMonitor {
        Monitor(FakeMonitors& owner, Handler handler) : owner(owner), handler(std::move(handler)) { ++owner.alive; }
        ~Monitor() override { --owner.alive; }
        FakeMonitors& owner;
        Handler handler;
    };
    PathMonitorFactory factory()
    {
        return [this](PathMonitor::Handler handler) -> std::unique_ptr<PathMonitor> {
            auto monitor = std::make_unique<Monitor>(*this, handler);
            handlers.push_back(std::move(handler));
            ++created;
            return monitor;
        };
    }
    // Reports through the newest monitor's handler.
    void report(bool satisfied) { handlers.back()(satisfied); }

    std::vector<PathMonitor::Handler> handlers;
    int created = 0;
    int alive = 0;
};

inline WeatherLocation paris()
{
    WeatherLocation place;
    place.id = 2988507;
    place.name = "Paris";
    place.countryCode = "FR";
    place.latitude = 48.85341;
    place.longitude = 2.3488;
    place.timezone = "Europe/Paris";
    return place;
}

// A report of `place` fetched at `fetchedAt` whose current block describes that moment.
inline WeatherReport reportOf(const WeatherLocation& place, Date fetchedAt, double temperatureC = 21.4,
                              std::int64_t code = 3)
{
    WeatherReport report;
    report.location = place;
    report.fetchedAt = fetchedAt;
    report.current.time = fetchedAt;
    report.current.temperatureC = temperatureC;
    report.current.code = code;
    report.current.cloudCover = 100;
    report.current.windKmh = 12;
    return report;
}

class WeatherStoreTest : public ::testing::Test {
protected:
    static constexpr double kMinute = 60;

    WeatherStoreTest() : fetcher(std::make_shared<FakeFetcher>(loop)) {}

    // The settings before the store is made: `place`, the tray text, the header.
    void choose(std::optional<WeatherLocation> place, bool menuBar = true, bool header = true)
    {
        settings.location.set(std::move(place));
        settings.showInMenuBar.set(menuBar);
        settings.showInHeader.set(header);
    }

    WeatherStore& make(bool withClient = true)
    {
        store = std::make_unique<WeatherStore>(WeatherStore::Dependencies{
            .loop = loop,
            .settings = settings,
            .clock = &clock,
            .client = withClient ? fetcher : nullptr,
            .cache = WeatherCache(cacheFile()),
            .pathMonitors = monitors.factory(),
            .cacheWriter = std::make_unique<LoopExecutor>(loop),
        });
        store->tracing = true;
        return *store;
    }

    WeatherStore& startStore(bool withClient = true)
    {
        make(withClient).start();
        loop.runUntilIdle();
        return *store;
    }

    // The fixture's time as the store's clock.
    class FixtureClock final : public AppClock {
    public:
        explicit FixtureClock(const WeatherStoreTest& fixture) : m_fixture(fixture) {}
        Date now() const override { return m_fixture.now(); }

    private:
        const WeatherStoreTest& m_fixture;
    };
    FixtureClock clock{*this};

    Date now() const
    {
        return origin.addingSeconds(std::chrono::duration<double>(loop.now(TimerClock::bootTime)).count());
    }
    double minutesAfterNow(std::optional<Date> date) const { return date ? date->secondsSince(now()) / kMinute : -1e9; }
    void advanceMinutes(double minutes)
    {
        loop.advanceBy(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(minutes * kMinute)));
    }
    std::filesystem::path cacheFile() const { return folder / "weather.json"; }
    void writeCache(const WeatherReport& report) { WeatherCache(cacheFile()).save(report, now()); }

    std::vector<std::string> takeTrace()
    {
        auto lines = std::move(store->trace);
        store->trace.clear();
        return lines;
    }

    VirtualMainLoop loop;
    test::TempFolder folder{"qelvane-weather-store"};
    std::shared_ptr<DefaultsStore> defaults = DefaultsStore::ephemeral({});
    WeatherSettings settings{defaults};
    std::shared_ptr<FakeFetcher> fetcher;
    FakeMonitors monitors;
    Date origin = utc(2026, 3, 10, 10);
    std::unique_ptr<WeatherStore> store;
};

} // namespace qelvane::weathertest
