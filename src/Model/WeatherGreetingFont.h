#pragma once

#include <string_view>

namespace qelvane {

// The width of a greeting line as the panel header sets it: the rounded face, bold, 17 pt, tracking -0.2.
// The header hands it to WeatherGreeting::text with the store's skyInput; tests use a stub instead.
double weatherGreetingWidth(std::string_view utf8);

} // namespace qelvane
