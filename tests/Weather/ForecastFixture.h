#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace qelvane::weathertest {

// An answer of the forecast service for 2026-03-10 (times in seconds since 1970), with three hours and two
// days; tests edit the tree before sending it.
inline nlohmann::json forecastAnswer()
{
    using nlohmann::json;
    const double t0 = 1773136800; // 2026-03-10 10:00 UTC
    return json{
        {"latitude", 51.5},
        {"longitude", -0.12},
        {"utc_offset_seconds", 0},
        {"timezone", "Europe/London"},
        {"current",
         {{"time", t0 + 900},
          {"interval", 900},
          {"temperature_2m", 11.2},
          {"apparent_temperature", 9.1},
          {"relative_humidity_2m", 64.5},
          {"weather_code", 3},
          {"is_day", 1},
          {"wind_speed_10m", 14.4},
          {"wind_direction_10m", 250},
          {"precipitation", 0.1},
          {"cloud_cover", 12.49}}},
        {"hourly",
         {{"time", {t0 - 3600, t0, t0 + 3600}},
          {"temperature_2m", {10.0, 11.0, 12.0}},
          {"apparent_temperature", {8.0, nullptr, 10.0}},
          {"relative_humidity_2m", {70, 64.5, 60}},
          {"weather_code", {3, 61, 80}},
          {"is_day", {1, 1, 0}},
          {"precipitation_probability", {10, 20, 30}},
          {"cloud_cover", {100, 12.49, 50}},
          {"wind_speed_10m", {10.0, 11.0, 12.0}},
          {"wind_direction_10m", {200, 210, 220}}}},
        {"daily",
         {{"time", {1773100800, 1773187200}},
          {"weather_code", {61, 3}},
          {"temperature_2m_max", {14.5, 13.0}},
          {"temperature_2m_min", {6.0, 5.5}},
          {"sunrise", {1773125100, nullptr}},
          {"sunset", {1773166800, 1773253300}},
          {"precipitation_probability_max", {80, nullptr}}}},
    };
}

} // namespace qelvane::weathertest
