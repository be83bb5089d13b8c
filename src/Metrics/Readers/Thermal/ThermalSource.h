#pragma once

#include "Metrics/Models/ThermalMetrics.h"

#include <map>
#include <string>

namespace qelvane {

// The thermal reader (temperatures, fans, power) as the sampling provider uses it; only on its worker.
class ThermalSource {
public:
    virtual ~ThermalSource() = default;
    // The whole thermal part; its `state` is overwritten by the provider from ThermalStateSource.
    virtual ThermalMetrics sample() = 0;
    // Entries for QA reports, merged into the provider's diagnostics().
    virtual std::map<std::string, std::string> diagnostics() = 0;
};

} // namespace qelvane
