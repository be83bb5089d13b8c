#include "UI/StatusItem/TrayBarClock.h"

#include "Core/Runtime/Calendar.h"
#include "Weather/Model/WeatherFormat.h"

namespace qelvane {

std::string trayBarClockText(Date date, std::optional<bool> clock24Hour)
{
    // ICU skeletons: H the 24-hour clock, h the 12-hour one, j the locale's.
    const char* skeleton = !clock24Hour ? "EEEjmm" : *clock24Hour ? "EEEHmm" : "EEEhmm";
    return WeatherFormat::string(date, skeleton, Calendar::current());
}

} // namespace qelvane
