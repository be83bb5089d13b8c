#pragma once

#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Date.h"
#include "Core/Settings/WeatherLocation.h"
#include "Weather/Model/WeatherReport.h"
#include "Weather/Service/WeatherError.h"

#include <nlohmann/json.hpp>

#include <string>

// The JSON objects the weather tools print for a place and for a forecast seen at a moment, and the texts
// they share. Pure, apart from the user's locale, which the local time texts follow.
namespace qelvane::WeatherCLI {

// The place object: id, name, region, country, countryCode, flag, subtitle, latitude, longitude, timezone.
nlohmann::json placeJSON(const WeatherLocation& place);
// The report object: location, fetchedAt, localTime, utcOffsetSeconds, current, sun, sky, chip, hourly and
// daily, as the report looks at `now`.
nlohmann::json reportJSON(const WeatherReport& report, Date now);

// "2026-10-17T14:30:00+02:00" in `zone` ("Z" for a zero offset), whole seconds.
std::string isoDate(Date date, const Calendar& zone);
// "2026-10-17 12:30:00 +0000": the date in UTC, as a plain date text.
std::string dateText(Date date);
// "offline", "badResponse", "cancelled" or "server(503)".
std::string errorText(const WeatherError& error);
// `value` to `places` decimals, halves away from zero.
double roundedTo(double value, int places);

} // namespace qelvane::WeatherCLI
