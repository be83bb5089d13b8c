#pragma once

#include <string>
#include <string_view>

namespace qelvane {

// The measurement system of a locale, as the settings choose default units from it.
enum class MeasurementSystem { metric, us, uk };

// The system of the user's locale for measurements (LC_ALL, then LC_MEASUREMENT, then LANG), read from the
// environment so that it does not depend on what the process locale was set to.
MeasurementSystem currentMeasurementSystem();

// The system of the named locale ("en_US.UTF-8", "de_DE", "C"). An installed locale answers for itself;
// one that is not installed is judged by its territory.
MeasurementSystem measurementSystemOfLocale(std::string_view localeName);

// The locale name that decides measurements, given the three environment values (each may be null).
std::string measurementLocaleName(const char* lcAll, const char* lcMeasurement, const char* lang);

} // namespace qelvane
