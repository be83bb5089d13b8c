#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Core/Util/RGBAColor.h"
#include "Metrics/Models/BatteryMetrics.h"
#include "Metrics/Models/CPUMetrics.h"
#include "Metrics/Models/MemoryMetrics.h"
#include "Metrics/Models/NetworkMetrics.h"
#include "Metrics/Models/ThermalMetrics.h"
#include "Model/Overview/HeatReadings.h"
#include "UI/DesignSystem/Components/StackedBar.h"
#include "UI/DesignSystem/MetricColor.h"
#include "UI/DesignSystem/StatusLevel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The one place where the Overview cards and the detail screens turn sample parts into the texts,
// symbols, colours and levels they show, so a card and its detail always word a reading the same way.
// Main thread only (the sensor-name memo has no lock).
namespace MetricReadings {

// The battery's level: ok on power, warn from 20 % down, critical from 10 % down.
StatusLevel batteryLevel(const BatteryMetrics& battery);
// The level of the memory pressure.
StatusLevel memoryLevel(MemoryPressure pressure);

// "Charged", "Full in 1h 5m", "3h 12m left", "On power adapter" or "Calculating…".
std::string batteryTimeText(const BatteryMetrics& battery);
// "18 W in", "9.4 W system", "On 96 W adapter", "6.3 W draw"; none when there is nothing to say.
std::optional<std::string> batteryPowerText(const BatteryMetrics& battery);

// The symbol name and colour set of a metric's card and detail.
std::string symbol(MetricDetail detail);
const MetricColor& color(MetricDetail detail);

// Used of total space in decimal units, the used amount in the total's unit: "245 of 494 GB",
// "900 MB of 1.00 TB" when less than one unit is used.
std::string storageUsedOfTotal(std::int64_t used, std::int64_t total);

// Celsius of the cpu-group sensors whose names name the cluster, in sensor order.
std::vector<double> clusterTemps(const ThermalMetrics& thermal, CoreKind kind);
// One colour per core of `cpu.perCore`, in order: from the cluster sensors (or the CPU temperature) when
// there are any, else from the loads; darkened for the light appearance.
std::vector<RGBAColor> coreTemperatureColors(const CPUMetrics& cpu, const ThermalMetrics& thermal, bool dark);
// Whether those colours come from a temperature: a cpu-group sensor or the CPU temperature is known.
bool coresHaveTemperature(const ThermalMetrics& thermal);
// The grey of a core whose heat nobody measured.
RGBAColor unmeasuredCoreColor(bool dark);
// The thermal state's level, raised by the hottest temperature (warn from 80 °C, critical from 95 °C).
StatusLevel heatLevel(const ThermalMetrics& thermal);
// The level of a status dot or tint: none while heat is unmeasured, else heatLevel().
std::optional<StatusLevel> heatStatus(const ThermalMetrics& thermal);
// The heat texts the card registry shares (Model/Overview/HeatReadings.h).
using HeatReadings::heatUnmeasured;
using HeatReadings::thermalStateText;
using HeatReadings::kNoHeatSensorText;

// "Offline", "Wi-Fi", "Ethernet + VPN", "VPN" (compact), the interface's own name, or "Online".
std::string interfaceText(const NetworkMetrics& network, bool compact);
std::string interfaceSymbol(const NetworkMetrics& network);

} // namespace MetricReadings

// A byte count in units of 1024 without trailing zero decimals: "16 GB", "24.5 GB", "1.50 KB".
std::string totalText(std::uint64_t bytes);

// "Pressure OK", "Pressure high", "Pressure critical".
std::string pressureLabel(MemoryPressure pressure);

// App, wired, compressed and cached memory as shares of the total (a total of 0 counts as 1), always in
// that order; cached is hatched.
std::vector<BarSegment> memorySegments(const MemoryMetrics& memory);

} // namespace qelvane
