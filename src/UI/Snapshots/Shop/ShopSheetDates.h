#pragma once

#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Date.h"

#include <optional>
#include <string>

// The dates of the shop's debug sheets, in the user's locale (LC_ALL, LC_TIME, LANG) and time zone.
namespace qelvane::shopsheet {

// Abbreviated month and day ("Oct 17" in English).
std::string monthDay(Date date, const Calendar& calendar, const std::string& locale);
// The abbreviated date with the short time ("Oct 17, 2026, 2:30 PM" in English).
std::string dateAndTime(Date date, const Calendar& calendar, const std::string& locale);

// A day key as its month and day; "soon" for none or a key that does not parse.
std::string shortDay(const std::optional<std::string>& key);
std::string shortDay(const std::optional<std::string>& key, const Calendar& calendar, const std::string& locale);

// "Today" and "Yesterday" against `reference`, else the month and day.
std::string when(Date date);
std::string when(Date date, Date reference, const Calendar& calendar, const std::string& locale);

} // namespace qelvane::shopsheet
