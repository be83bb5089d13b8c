#pragma once

#include "Core/Runtime/Date.h"

#include <optional>
#include <string>

namespace qelvane {

// The clock of the imitation top bars (the first run's and Settings' tray previews): the weekday and the
// short time, in the 24-hour or 12-hour form of the desktop's own clock, or the locale's habit when the
// desktop does not tell. "Tue 14:05", "Tue 2:05 PM".
std::string trayBarClockText(Date date, std::optional<bool> clock24Hour);

} // namespace qelvane
