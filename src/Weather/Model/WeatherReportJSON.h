#pragma once

#include "Weather/Model/WeatherReport.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace qelvane::WeatherReportJSON {

// The report as one JSON object keyed by its field names; instants are numbers of seconds since 1970 and
// absent optional fields are left out. Absent when the location cannot be written.
std::optional<nlohmann::json> encode(const WeatherReport& report);

// Strict reading: every required field present with a value of its kind, or the whole report fails.
// A missing or null optional field is absent; unknown keys are ignored. Readings beyond plausible limits
// count as damaged (required: failure; optional: absent), and hours and days are put in time order.
std::optional<WeatherReport> decode(const nlohmann::json& object);

} // namespace qelvane::WeatherReportJSON
