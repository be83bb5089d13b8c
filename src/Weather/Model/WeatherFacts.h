#pragma once

#include <cstdint>
#include <optional>

namespace qelvane {

// The secondary readings at one moment, taken from the same source as WeatherNow.
struct WeatherFacts {
    std::optional<double> apparentC;
    std::optional<std::int64_t> humidity;
    std::optional<double> windKmh;
    std::optional<double> windDirection;
    bool fromForecast = false;

    bool operator==(const WeatherFacts&) const = default;
};

} // namespace qelvane
