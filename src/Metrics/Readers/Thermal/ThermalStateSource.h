#pragma once

#include "Metrics/Models/ThermalMetrics.h"

namespace qelvane {

// The machine's overall thermal state, read on every pass whatever it asks for.
class ThermalStateSource {
public:
    virtual ~ThermalStateSource() = default;
    virtual ThermalState current() = 0;
    // Whether anything here reports a state at all; without it current() is only the default.
    virtual bool reportsState() const { return true; }
};

} // namespace qelvane
