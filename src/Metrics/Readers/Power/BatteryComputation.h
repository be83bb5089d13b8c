#pragma once

#include "Metrics/Models/BatteryMetrics.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qelvane {

// One pass's readings of the battery (/sys/class/power_supply/BATn), in the kernel's units: µWh for
// energy, µAh for charge, µW, µA, µV, seconds.
struct BatteryReadings {
    std::string status; // "Charging", "Discharging", "Full", "Not charging", "Unknown"
    bool pluggedIn = false;
    std::optional<int64_t> capacityPct;
    // Either energy (µWh) or charge (µAh), whichever the driver offers; the ratio is what counts.
    std::optional<int64_t> now;
    std::optional<int64_t> full;
    bool inCharge = false; // now/full are charge (µAh), not energy
    std::optional<int64_t> powerMicrowatts;
    std::optional<int64_t> currentMicroamps;
    std::optional<int64_t> voltageMicrovolts;
    std::optional<int64_t> timeToEmptySec;
    std::optional<int64_t> timeToFullSec;
};

// The battery values that change slowly, read at most every 30 s and again whenever the plug changes.
struct BatterySlowRecord {
    std::optional<int64_t> cycles;
    std::optional<int64_t> design; // full_design, same unit as `fullCharge`; absent below 1
    std::optional<int64_t> fullCharge; // full; absent below 1
    std::optional<double> temperatureC;
    bool permanentFailure = false;
    std::optional<int64_t> adapterWatts;
    std::optional<std::string> adapterName;
    uint64_t atNs = 0;
    bool pluggedIn = false;
};

// The battery part from one pass's readings and the slow record. `lowPowerMode` absent counts as off.
BatteryMetrics computeBattery(const BatteryReadings& readings, const BatterySlowRecord& slow,
                              std::optional<bool> lowPowerMode);

} // namespace qelvane
