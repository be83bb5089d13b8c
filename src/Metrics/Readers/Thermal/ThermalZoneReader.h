#pragma once

#include "Metrics/Models/ThermalMetrics.h"
#include "Metrics/Readers/Text/TextTree.h"

#include <string>
#include <vector>

namespace qelvane {

// The fallback temperature source: the kernel's thermal zones (/sys/class/thermal/thermal_zoneN, a
// `type` such as "x86_pkg_temp" or "cpu-thermal" and a `temp` in millidegrees). Used when no hwmon chip
// reports a processor temperature. Grouping is done by summarize().
class ThermalZoneReader {
public:
    struct Reading {
        std::string name; // the zone's type
        double celsius = 0;
        bool operator==(const Reading&) const = default;
    };

    explicit ThermalZoneReader(const SysFs& sys) : m_sys(sys) {}

    // One reading per zone in zone order, only those strictly between 5 and 130 degrees; zones whose
    // temperature cannot be read are skipped.
    std::vector<Reading> read() const;

    // The thermal part from zone readings: processor and SoC zones make "SoC" (`socC` is the hottest,
    // the sensor their mean), graphics zones "GPU", battery zones "Battery", storage zones "SSD". Other
    // zones (acpitz, wireless cards, chipsets) are left out. No CPU figures, fans or power.
    static ThermalMetrics summarize(const std::vector<Reading>& readings);

private:
    SysFs m_sys;
};

} // namespace qelvane
