#pragma once

#include "Core/Runtime/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace qelvane::ISO8601 {

// "2026-10-17T12:30:00Z" in UTC, with the shortest fraction that reads back to exactly the same date, so
// records survive a round trip through JSON unchanged (the empty record's distant past included).
std::string text(Date date);

// Reads "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)"; absent for anything else.
std::optional<Date> parse(std::string_view text);

} // namespace qelvane::ISO8601
