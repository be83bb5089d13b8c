#pragma once

#include "Core/Net/HttpTransport.h"
#include "Core/Settings/WeatherLocation.h"
#include "Weather/Model/WeatherReport.h"
#include "Weather/Service/WeatherError.h"

#include <functional>
#include <variant>

namespace qelvane {

using WeatherResult = std::variant<WeatherReport, WeatherError>;

// A source of forecasts. Live: OpenMeteoClient; the QA harnesses script their own.
class WeatherFetching {
public:
    // Runs on the main loop, exactly once per request.
    using ForecastCompletion = std::function<void(WeatherResult)>;

    virtual ~WeatherFetching() = default;
    // Called on the main loop. Cancelling the returned call ends the request with WeatherError::cancelled,
    // even when its answer has already arrived.
    virtual HttpCall forecast(const WeatherLocation& place, ForecastCompletion completion) = 0;
};

} // namespace qelvane
