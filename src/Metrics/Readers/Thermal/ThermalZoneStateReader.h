#pragma once

#include "Metrics/Readers/Text/KernelFile.h"
#include "Metrics/Readers/Text/TextTree.h"
#include "Metrics/Readers/Thermal/ThermalStateSource.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The machine's thermal state from the kernel's thermal zones: a zone at or past one of its passive
// trip points (where the kernel starts throttling) is serious, at or past its critical trip point
// (where it shuts the machine down) critical; the worst zone decides. Nominal without zones. The zones
// and their trip points are listed once; each pass reads only the kept-open temperatures.
class ThermalZoneStateReader final : public ThermalStateSource {
public:
    explicit ThermalZoneStateReader(const SysFs& sys);

    ThermalState current() override;
    bool reportsState() const override { return !m_zones.empty(); }

    // One zone's state for a temperature against its passive and critical trip points (millidegrees).
    static ThermalState stateFor(int64_t millidegrees, std::optional<int64_t> passive, std::optional<int64_t> critical);

private:
    struct Zone {
        KernelFile temp;
        std::optional<int64_t> passive; // lowest passive trip point
        std::optional<int64_t> critical; // lowest critical trip point
    };

    std::vector<Zone> m_zones;
    std::string m_buffer;
};

} // namespace qelvane
