#pragma once

#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Date.h"
#include "Core/Settings/WeatherLocation.h"
#include "Weather/Model/WeatherCondition.h"
#include "Weather/Model/WeatherReport.h"

#include <cstdint>
#include <optional>

namespace qelvane {

// Complete, repeatable forecasts without any network, for the snapshot scenes, the layout checks and the
// weather harnesses: a weather class, a phase of the sun, a reference time and a place give a report with
// current conditions, 36 hourly slots and 7 days whose numbers vary in a fixed way.
namespace WeatherFixtures {

// The sun's phase at the reference time.
enum class Sun { day, night, dawn, dusk };

// A forecast of `condition` at `now`. `tempC` absent takes the class's own temperature (6 °C lower at
// night). Reads the machine's time zone; safe from any thread.
WeatherReport report(WeatherCondition condition, Sun sun, Date now, const WeatherLocation& place,
                     std::optional<double> tempC = std::nullopt, double windKmh = 12, double fetchedAgo = 0);

// A fixed-offset zone shifted from the machine's offset at `now` by the phase (night +8 h, dawn -8 h,
// dusk +3 h 35 min), wrapped into ±18 h; the machine's zone when no such zone can be made.
Calendar zone(Sun sun, Date now);

// The class's WMO code, default temperature and cloud cover.
std::int64_t code(WeatherCondition condition);
double defaultTemperature(WeatherCondition condition);
std::int64_t cloudCover(WeatherCondition condition);

// Four places in the machine's time zone (read on first use).
const WeatherLocation& hanoi();
const WeatherLocation& london();
const WeatherLocation& reykjavik();
const WeatherLocation& tokyo();

} // namespace WeatherFixtures

} // namespace qelvane
