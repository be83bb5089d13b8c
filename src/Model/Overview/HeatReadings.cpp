/*
 * Treats heat as unmeasured only when state and temperature are both missing; with either one
 * present, the text names the state.
 */
#include "Model/Overview/HeatReadings.h"

#include "Core/Util/RawEnum.h"

namespace qelvane::HeatReadings {

bool heatUnmeasured(const ThermalMetrics& thermal) { return !thermal.stateKnown && !thermal.hottestC(); }

std::string thermalStateText(const ThermalMetrics& thermal)
{
    return "Thermal " + std::string(heatUnmeasured(thermal) ? "unknown" : rawValue(thermal.state));
}

} // namespace qelvane::HeatReadings
