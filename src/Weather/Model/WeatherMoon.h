#pragma once

#include "Core/Runtime/Date.h"

#include <string_view>

namespace qelvane::WeatherMoon {

// A new moon: 2000-01-06 18:14 UTC.
inline constexpr Date epoch = Date::fromUnixSeconds(947182440);
// The synodic month in days.
inline constexpr double kSynodicDays = 29.530588853;

// Where `t` lies in the lunar cycle, 0 <= phase < 1 (0 new moon, 0.5 full moon), before the epoch too.
double phase(Date t);
// "New moon", "Waxing crescent", ... "Waning crescent".
std::string_view name(double phase);

} // namespace qelvane::WeatherMoon
