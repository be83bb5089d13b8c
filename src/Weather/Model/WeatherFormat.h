#pragma once

#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Date.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qelvane {

// The weather's words for times, ages, durations, wind and directions. Texts are English; only local
// dates and times follow the user's locale, through date templates ("jmm", "EEE").
namespace WeatherFormat {

// `instant` as local text in `zone`, from the best pattern the locale has for `dateTemplate`. Formatters
// are made once per template, zone and locale and kept for the process. Safe from any thread.
std::string string(Date instant, std::string_view dateTemplate, const Calendar& zone);
// The same in a named locale ("de_DE"), for tests and QA.
std::string string(Date instant, std::string_view dateTemplate, const Calendar& zone, std::string_view localeName);
// The user's locale for dates: LC_ALL, then LC_TIME, then LANG, without encoding or modifier;
// "en_US_POSIX" for none, "C" or "POSIX".
std::string userLocaleName();
// How many formatters have been made so far.
std::size_t formatterCount();

// "just now", "12 min ago", "3 h ago", "2 d ago".
std::string age(double seconds);
// "1m", "3h", "2d".
std::string shortAge(double seconds);
// "42 min", "11 h", "1 h 05 min".
std::string span(double seconds);
// Whether the user's locale measures in miles (US or UK system).
bool usesImperialWind();
// "6 mph" or "13 km/h".
std::string wind(double kmh, bool imperial);
// One of the eight compass points, "N" for a direction that is not a number.
std::string compass(double degrees);

// Rounds halves away from zero and saturates at the ends of the 64-bit range (NaN gives 0).
long long roundedInteger(double value);

} // namespace WeatherFormat

} // namespace qelvane
