#pragma once

#include "Metrics/Models/CPUMetrics.h"
#include "Metrics/Models/ThermalMetrics.h"
#include "Metrics/Readers/Thermal/ChipFamily.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qelvane {

// One named temperature sensor of the controller; its value is the mean of its keys' readings.
struct SMCSensorEntry {
    std::string name;
    SensorGroup group = SensorGroup::other;
    std::optional<CoreKind> kind; // per-core CPU entries only
    std::vector<std::string> keys;

    bool operator==(const SMCSensorEntry&) const = default;
};

// The temperature sensors of one controller, from the keys it reports and the CPU brand text: the
// detected family's key table, else the best-fitting table of another family, else key name prefixes.
// Pure computation, built once per thermal reader.
struct SMCSensorCatalog {
    std::vector<SMCSensorEntry> entries;
    ChipFamily family = ChipFamily::unknown;
    std::string cpuSource = "none"; // "table", "prefix" or "none"

    static SMCSensorCatalog build(const std::set<std::string>& available, const std::optional<std::string>& brand);

    bool hasGroup(SensorGroup group) const;
};

} // namespace qelvane
