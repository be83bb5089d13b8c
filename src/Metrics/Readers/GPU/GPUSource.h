#pragma once

#include "Metrics/Models/GPUMetrics.h"

#include <optional>

namespace qelvane {

// The graphics reader as the sampling provider uses it; only on the provider's worker.
class GPUSource {
public:
    virtual ~GPUSource() = default;
    // Absent when no graphics processor can be read.
    virtual std::optional<GPUMetrics> sample() = 0;
};

} // namespace qelvane
