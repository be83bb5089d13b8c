#pragma once

#include "Metrics/Models/ThermalMetrics.h"
#include "Metrics/Readers/Thermal/HwmonSensors.h"
#include "Metrics/Readers/Thermal/SmcThermalSensors.h"
#include "Metrics/Readers/Text/TextTree.h"
#include "Metrics/Readers/Thermal/ThermalSource.h"
#include "Metrics/Readers/Thermal/ThermalZoneReader.h"
#include "Metrics/Readers/UptimeClock.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qelvane {

// The thermal part of a sample. Sources, first that has a processor temperature:
// 1. a system management controller: the given transport, else an Intel Mac's applesmc files (source "smc");
// 2. the kernel's hardware monitors (source "hwmon");
// 3. the thermal zones (source "thermal-zone"), read at most every 10 s and given up for good after
//    the first read that found nothing.
// A source without processor temperatures still gives the fan count. Prepared on the first sample;
// the provider overwrites `state`. Not thread-safe: only on the provider's worker.
class ThermalReader final : public ThermalSource {
public:
    // Without one the reader looks for the applesmc device in its /sys tree.
    using SmcTransportMaker = std::function<std::unique_ptr<SmcTransport>()>;

    ThermalReader(std::optional<std::string> brand, const KernelTrees& trees, const UptimeClock& clock,
                  SmcTransportMaker smcTransport = {});

    ThermalMetrics sample() override;
    // "family" and "cpuKeys" of the controller's catalog ("n/a" without one), "smcKeys" (its key
    // count) and "sensors" (catalog entries, or hwmon sensors when hwmon is the source).
    std::map<std::string, std::string> diagnostics() override;

private:
    struct ZoneCache {
        ThermalMetrics metrics;
        uint64_t atNs = 0;
    };

    void prepare();
    ThermalMetrics fromThermalZones(ThermalMetrics result);

    std::optional<std::string> m_brand;
    SysFs m_sys;
    const UptimeClock& m_clock;
    SmcTransportMaker m_smcTransport;
    bool m_prepared = false;
    std::unique_ptr<SmcThermalSensors> m_smc;
    std::unique_ptr<HwmonSensors> m_hwmon;
    std::unique_ptr<ThermalZoneReader> m_zones;
    bool m_zonesUnavailable = false;
    std::optional<ZoneCache> m_zoneCache;
};

} // namespace qelvane
