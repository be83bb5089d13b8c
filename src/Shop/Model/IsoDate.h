#pragma once

#include "Core/Runtime/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// The save file's date form: internet date and time at whole seconds, "2026-10-01T09:00:00Z".
namespace IsoDate {

std::string format(Date moment);

// Accepts "Z" or a "+hh:mm"/"-hh:mm" offset; refuses fractions of a second and out-of-range fields.
std::optional<Date> parse(std::string_view text);

} // namespace IsoDate

} // namespace qelvane
