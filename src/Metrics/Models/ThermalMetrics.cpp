#include "Metrics/Models/ThermalMetrics.h"

#include <algorithm>

namespace qelvane {

std::optional<double> ThermalMetrics::hottestC() const
{
    std::optional<double> hottest;
    for (const std::optional<double>& reading : {cpuMaxC, cpuC, socC}) {
        if (reading && (!hottest || *reading > *hottest))
            hottest = reading;
    }
    return hottest;
}

} // namespace qelvane
