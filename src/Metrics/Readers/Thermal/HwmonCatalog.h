#pragma once

#include "Metrics/Models/ThermalMetrics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// What one hwmon chip (/sys/class/hwmon/hwmonN) offers, as listed in its folder.
struct HwmonChip {
    struct Temp {
        int64_t input = 0; // N of tempN_input
        std::optional<std::string> label; // tempN_label
    };

    std::string folder; // relative to /sys, e.g. "class/hwmon/hwmon3"
    std::string name; // the driver's chip name: "coretemp", "nvme", "BAT0", ...
    std::vector<Temp> temps;
    std::vector<int64_t> fans; // N of fanN_input
    std::vector<std::string> powers; // "powerN_average" or "powerN_input" file names, one per N
};

// One temperature of the machine: a chip's input with a shown name and a group.
struct HwmonSensorEntry {
    std::string name;
    SensorGroup group = SensorGroup::other;
    size_t chip = 0; // index into the chip list
    int64_t input = 0; // N of tempN_input

    bool operator==(const HwmonSensorEntry&) const = default;
};

// The Linux counterpart of the controller's sensor catalog: sorts hwmon chips into groups by driver
// name and names their inputs. Pure computation over the listing.
class HwmonCatalog {
public:
    // coretemp, k10temp, zenpower: cpu; amdgpu, nouveau, i915: gpu; nvme, drivetemp: storage; a
    // battery's own sensor: battery; acpitz and the rest: other.
    static SensorGroup group(std::string_view chipName);

    // Every temperature input of every chip, in chip order then input order. Names read "CPU Core 0",
    // "GPU edge", "SSD Composite"; a second chip of the same kind is numbered ("SSD 2 Composite"); a
    // chip of the "other" group is shown by its driver name ("acpitz").
    static std::vector<HwmonSensorEntry> entries(const std::vector<HwmonChip>& chips);
};

} // namespace qelvane
