#include "Metrics/Store/SamplingIntervals.h"

#include <algorithm>

namespace qelvane {

std::optional<double> SamplingIntervals::interval(MetricKinds kind) const
{
    const double u = updateIntervalS;
    if (demand.isPanel()) {
        if (kind == MetricKinds::cpu)
            return 1.0;
        if (kind == MetricKinds::volumes)
            return 60.0;
        if (kind == MetricKinds::system)
            return 10.0;
        if (kind == MetricKinds::processes)
            return std::max(u, demand.processes() ? 2.0 : 3.0);
        return u;
    }
    const double base = energySaving ? 2.0 : 1.0;
    if (kind == MetricKinds::cpu)
        return base;
    if (kind == MetricKinds::memory || kind == MetricKinds::network || kind == MetricKinds::battery)
        return 5 * base;
    if (kind == MetricKinds::sensors && menuBarNeeds.contains(MetricKinds::sensors))
        return 5.0;
    if (kind == MetricKinds::gpu && menuBarNeeds.contains(MetricKinds::gpu))
        return 2 * base;
    if (kind == MetricKinds::processes && menuBarNeeds.contains(MetricKinds::processes))
        return 10.0;
    return std::nullopt;
}

} // namespace qelvane
