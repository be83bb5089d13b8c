#include "Weather/Model/WeatherMoon.h"

#include <cmath>

namespace qelvane::WeatherMoon {

double phase(Date t)
{
    const double cycles = t.secondsSince(epoch) / 86400.0 / kSynodicDays;
    double fraction = cycles - std::trunc(cycles);
    if (fraction < 0)
        fraction += 1;
    // -1e-17 + 1 rounds to 1.
    return fraction >= 1 ? 0 : fraction;
}

std::string_view name(double phase)
{
    if (phase < 0.03 || phase >= 0.97)
        return "New moon";
    if (phase < 0.22)
        return "Waxing crescent";
    if (phase < 0.28)
        return "First quarter";
    if (phase < 0.47)
        return "Waxing gibbous";
    if (phase < 0.53)
        return "Full moon";
    if (phase < 0.72)
        return "Waning gibbous";
    if (phase < 0.78)
        return "Last quarter";
    return "Waning crescent";
}

} // namespace qelvane::WeatherMoon
