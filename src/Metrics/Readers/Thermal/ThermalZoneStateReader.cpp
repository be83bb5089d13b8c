#include "Metrics/Readers/Thermal/ThermalZoneStateReader.h"

#include "Core/Util/TextTrim.h"
#include "Metrics/Readers/Text/NumberedNames.h"
#include "Metrics/Readers/Text/TextScan.h"

#include <algorithm>

namespace qelvane {

namespace {

constexpr int64_t kMaxMillidegrees = 150'000;

// Firmware leaves unused trip points at 0 or below (some at -273.2 degrees); they never apply.
void keepLowest(std::optional<int64_t>& trip, std::optional<int64_t> millidegrees)
{
    if (millidegrees && *millidegrees > 0 && (!trip || *millidegrees < *trip))
        trip = millidegrees;
}

} // namespace

ThermalZoneStateReader::ThermalZoneStateReader(const SysFs& sys)
{
    for (const NumberedName& zone : numberedNames(sys.entries("class/thermal"), "thermal_zone")) {
        const std::string folder = "class/thermal/" + zone.name;
        Zone entry{sys.open(folder + "/temp"), std::nullopt, std::nullopt};
        for (const NumberedName& trip : numberedNames(sys.entries(folder), "trip_point_", "_type")) {
            const auto type = sys.readLine(folder + "/" + trip.name);
            const auto millidegrees = sys.readInt64(folder + "/trip_point_" + std::to_string(trip.number) + "_temp");
            if (type == "passive")
                keepLowest(entry.passive, millidegrees);
            else if (type == "critical")
                keepLowest(entry.critical, millidegrees);
        }
        if (entry.passive || entry.critical)
            m_zones.push_back(std::move(entry));
    }
}

ThermalState ThermalZoneStateReader::stateFor(int64_t millidegrees, std::optional<int64_t> passive,
                                              std::optional<int64_t> critical)
{
    if (critical && millidegrees >= *critical)
        return ThermalState::critical;
    if (passive && millidegrees >= *passive)
        return ThermalState::serious;
    return ThermalState::nominal;
}

ThermalState ThermalZoneStateReader::current()
{
    ThermalState worst = ThermalState::nominal;
    for (Zone& zone : m_zones) {
        if (!zone.temp.read(m_buffer))
            continue;
        const auto millidegrees = TextScan::int64(trimmed(m_buffer));
        // A sensor that reads no value (0, -273.2) or one hotter than any machine survives is broken;
        // it must not send the machine into a critical state.
        if (millidegrees && *millidegrees > 0 && *millidegrees <= kMaxMillidegrees)
            worst = std::max(worst, stateFor(*millidegrees, zone.passive, zone.critical));
    }
    return worst;
}

} // namespace qelvane
