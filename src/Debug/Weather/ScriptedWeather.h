#pragma once

#include "Core/Runtime/Date.h"
#include "Core/Runtime/MainLoop.h"
#include "Weather/Model/WeatherReport.h"
#include "Weather/Service/WeatherFetching.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace qelvane {

// The recovery harness's weather source: never touches the network and answers from a script. Forecasts
// succeed or fail as the harness switches it online or offline, carry the fetch time the harness chose and
// are counted; place searches answer a fixed table after fixed delays. Answers come on the loop after
// their wait; a request cancelled meanwhile ends cancelled. The state may be read and changed from any
// thread.
class ScriptedWeather final : public WeatherFetching {
public:
    static constexpr Duration forecastDelay = std::chrono::milliseconds(20);

    struct Answer {
        double delay = 0.05; // seconds
        std::vector<WeatherLocation> places;
    };
    // "Paris", "Panama", "Lisbon" and "Lisbo", matched exactly; anything else finds nothing after 0.05 s.
    static Answer answer(const std::string& query);
    // The error of a forecast while offline: the client's "not connected" transport failure.
    static WeatherError notConnected();

    ScriptedWeather(MainLoop& loop, WeatherReport report);

    HttpCall forecast(const WeatherLocation& place, ForecastCompletion completion) override;
    HttpCall search(const std::string& query, const std::string& language, SearchCompletion completion) override;

    // Both switches in one step: later requests succeed (stamped `fetchedAt`) or fail offline.
    void setOnline(bool online, Date fetchedAt);
    std::int64_t fetches() const;

private:
    struct State {
        bool online = true;
        Date fetchedAt = Date::distantPast();
        std::int64_t fetches = 0;
    };

    MainLoop& m_loop;
    const WeatherReport m_report;
    mutable std::mutex m_lock;
    State m_state;
};

} // namespace qelvane
