#pragma once

#include "Metrics/Models/BatteryMetrics.h"

#include <optional>

namespace qelvane {

// The battery reader as the sampling provider uses it; only on the provider's worker.
class BatterySource {
public:
    virtual ~BatterySource() = default;
    // Absent when the machine has no battery.
    virtual std::optional<BatteryMetrics> sample() = 0;
};

} // namespace qelvane
