#pragma once

#include <cstdint>
#include <optional>

namespace qelvane {

// The weather to show at one moment: from the report's current block, or from the hourly slot running then.
struct WeatherNow {
    double temperatureC = 0;
    std::optional<double> apparentC;
    std::int64_t code = 0;
    bool isDay = true;
    std::optional<std::int64_t> cloudCover;
    std::optional<double> windKmh;
    bool fromForecast = false; // true when the values come from an hourly slot

    bool operator==(const WeatherNow&) const = default;
};

} // namespace qelvane
