#pragma once

#include "Core/Net/HttpTransport.h"
#include "Core/Settings/WeatherLocation.h"
#include "Weather/Model/WeatherReport.h"
#include "Weather/Service/WeatherError.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace qelvane {

using WeatherResult = std::variant<WeatherReport, WeatherError>;
using PlaceSearchResult = std::variant<std::vector<WeatherLocation>, WeatherError>;

// A source of forecasts. Live: OpenMeteoClient; the QA harnesses script their own.
class WeatherFetching {
public:
    // Runs on the main loop, exactly once per request.
    using ForecastCompletion = std::function<void(WeatherResult)>;

    virtual ~WeatherFetching() = default;
    // Called on the main loop. Cancelling the returned call ends the request with WeatherError::cancelled,
    // even when its answer has already arrived.
    virtual HttpCall forecast(const WeatherLocation& place, ForecastCompletion completion) = 0;

    using SearchCompletion = std::function<void(PlaceSearchResult)>;
    // Places matching a typed name, best first, searched in `language` (a code such as "en"). The
    // completion runs exactly once on the main loop, or before search() returns when nothing needs
    // sending. Sources without a place search find nothing.
    virtual HttpCall search(const std::string& query, const std::string& language, SearchCompletion completion)
    {
        (void)query;
        (void)language;
        completion(std::vector<WeatherLocation>{});
        return {};
    }
};

} // namespace qelvane
