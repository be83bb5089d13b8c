#pragma once

#include "Metrics/Models/ThermalMetrics.h"

#include <string>

namespace qelvane {

// The heat texts the card registry's tray caption shares with the heat card and its detail page.
namespace HeatReadings {

// Nothing here measures heat: no temperature and no thermal state. The state is then only a default, so
// nothing may call the machine nominal.
bool heatUnmeasured(const ThermalMetrics& thermal);
// "Thermal nominal", "Thermal serious", or "Thermal unknown" while heat is unmeasured.
std::string thermalStateText(const ThermalMetrics& thermal);
inline constexpr const char* kNoHeatSensorText = "No sensor";

} // namespace HeatReadings

} // namespace qelvane
