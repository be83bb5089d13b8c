#pragma once

#include "Weather/Model/WeatherCondition.h"
#include "Weather/Model/WeatherSkyInput.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane::WeatherGreeting {

enum class PartOfDay { morning, afternoon, evening, night };

// The width in points of a line in the greeting font (the rounded face, bold, 17 pt, tracking -0.2).
using Measurer = std::function<double(std::string_view utf8)>;

inline constexpr double kFontSize = 17;
inline constexpr double kTracking = -0.2;
// Our rounded face sets about 3 % wider than the rounded system face the header's 258-pt greeting column
// was drawn for; condensed by that much, the same phrases keep the name and the place.
inline constexpr int kStretch = 97;

// Morning from 5 to 12, afternoon to 17, evening to 22, night otherwise.
PartOfDay partOfDay(double hour);
std::string_view word(PartOfDay part);

// "Rainy afternoon", "Snow day", "Quiet night".
std::string phrase(std::optional<WeatherCondition> condition, PartOfDay part, bool sunUp);

// The header's greeting: the phrase for the place's weather and part of the day, then " in <place>" when
// the computer's part of the day differs, then ", <name>". The name goes first when the line is too wide,
// then the city (and the name comes back); the bare phrase when nothing fits.
std::string text(const WeatherSkyInput& input, double localHourHere, const std::optional<std::string>& name,
                 double width, const Measurer& measure);

bool fits(std::string_view line, double width, const Measurer& measure);

} // namespace qelvane::WeatherGreeting
