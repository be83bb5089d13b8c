#pragma once

#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// Calendar days as texts: four-digit year, month and day joined by hyphens ("2026-10-01"). Every function
// uses only the calendar it is given, including its time zone.
namespace DayKey {

// Limits of a parsed key; anything outside gives no day (keys come from a file a user can edit).
inline constexpr int kMinYear = 1;
inline constexpr int kMaxYear = 9999;

std::string format(Date date, const Calendar& calendar);

// Noon of the key's day in the calendar's zone. Pieces between hyphens that are not decimal integers are
// skipped; exactly three must remain (year, month, day). A day past the month's end rolls into the next
// month (the 30th of February is in March), but fields outside 1-12 and 1-31 give nothing.
std::optional<Date> date(std::string_view key, const Calendar& calendar);

// Whole calendar days from the first key's day to the second's (negative when the second is earlier);
// a 23- or 25-hour day at a daylight-saving change counts as one.
std::optional<int> days(std::string_view from, std::string_view to, const Calendar& calendar);

} // namespace DayKey

} // namespace qelvane
