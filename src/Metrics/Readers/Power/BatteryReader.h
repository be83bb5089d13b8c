#pragma once

#include "Metrics/Readers/Power/BatteryComputation.h"
#include "Metrics/Readers/Power/BatterySource.h"
#include "Metrics/Readers/Power/LowPowerModeSource.h"
#include "Metrics/Readers/Power/SupplyAttributes.h"
#include "Metrics/Readers/Text/TextTree.h"
#include "Metrics/Readers/UptimeClock.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The battery part from /sys/class/power_supply: the machine's own battery (type "Battery", not a
// device's such as a mouse's) and the adapters that power it (mains, USB and USB-PD supplies).
// A machine that has no battery on the first sample is never asked again; once a battery was seen, a
// sample where it is gone is simply absent. Not thread-safe: only on the provider's worker.
class BatteryReader final : public BatterySource {
public:
    static constexpr double kSlowRefreshSec = 30;

    // Without a `lowPower` source the low-power mode reads as off.
    BatteryReader(const KernelTrees& trees, const UptimeClock& clock,
                  std::unique_ptr<LowPowerModeSource> lowPower = {});

    std::optional<BatteryMetrics> sample() override;

private:
    void findSupplies();
    bool isPluggedIn(const std::string& status);
    BatteryReadings readReadings(const std::string& status);
    BatterySlowRecord readSlow(bool pluggedIn, uint64_t nowNs);

    SysFs m_sys;
    const UptimeClock& m_clock;
    std::unique_ptr<LowPowerModeSource> m_lowPower;
    std::optional<bool> m_hasBattery;
    std::unique_ptr<SupplyAttributes> m_battery;
    std::vector<SupplyAttributes> m_adapters;
    std::optional<BatterySlowRecord> m_slow;
};

} // namespace qelvane
