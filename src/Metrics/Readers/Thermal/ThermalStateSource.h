#pragma once

#include "Metrics/Models/ThermalMetrics.h"

namespace qelvane {

// The machine's overall thermal state, read on every pass whatever it asks for.
class ThermalStateSource {
public:
    virtual ~ThermalStateSource() = default;
    virtual ThermalState current() = 0;
};

} // namespace qelvane
