#include "Metrics/Readers/Power/BatteryReader.h"

#include "Metrics/Readers/Text/TextScan.h"

#include <cmath>

namespace qelvane {

namespace {

constexpr std::string_view kSupplies = "class/power_supply";
constexpr double kTenthsPerDegree = 10;
constexpr double kMinTemperatureC = -20;
constexpr double kMaxTemperatureC = 90;

// Two amounts in one unit: energy (µWh) when the driver reports it, else charge (µAh).
struct Amounts {
    std::optional<int64_t> first;
    std::optional<int64_t> second;
    bool inCharge = false;
};

Amounts readAmounts(SupplyAttributes& battery, const std::string& first, const std::string& second)
{
    if (auto energy = battery.integer("energy_" + first))
        return {energy, battery.integer("energy_" + second), false};
    auto charge = battery.integer("charge_" + first);
    return {charge, battery.integer("charge_" + second), charge.has_value()};
}

std::optional<int64_t> atLeastOne(std::optional<int64_t> value)
{
    if (value && *value < 1)
        return std::nullopt;
    return value;
}

} // namespace

BatteryReader::BatteryReader(const KernelTrees& trees, const UptimeClock& clock,
                             std::unique_ptr<LowPowerModeSource> lowPower)
    : m_sys(trees.sys), m_clock(clock), m_lowPower(std::move(lowPower))
{}

void BatteryReader::findSupplies()
{
    m_battery.reset();
    m_adapters.clear();
    for (const std::string& name : m_sys.entries(kSupplies)) {
        const std::string folder = std::string(kSupplies) + "/" + name;
        const std::string type = m_sys.readLine(folder + "/type").value_or("");
        if (type == "Battery") {
            // Wireless mice, keyboards and headsets report their batteries with scope "Device".
            if (m_battery || m_sys.readLine(folder + "/scope") == "Device" || m_sys.readInt64(folder + "/present") == 0)
                continue;
            m_battery = std::make_unique<SupplyAttributes>(m_sys, folder);
        } else if (type == "Mains" || type.starts_with("USB")) {
            if (m_sys.readLine(folder + "/scope") != "Device")
                m_adapters.emplace_back(m_sys, folder);
        }
    }
}

bool BatteryReader::isPluggedIn(const std::string& status)
{
    if (m_adapters.empty()) // nothing to ask: a charging or full battery must be on external power
        return status == "Charging" || status == "Full" || status == "Not charging";
    for (SupplyAttributes& adapter : m_adapters) {
        if (adapter.integer("online").value_or(0) > 0)
            return true;
    }
    return false;
}

BatteryReadings BatteryReader::readReadings(const std::string& status)
{
    SupplyAttributes& battery = *m_battery;
    BatteryReadings readings;
    readings.status = status;
    readings.pluggedIn = isPluggedIn(status);
    readings.capacityPct = battery.integer("capacity");
    const Amounts amounts = readAmounts(battery, "now", "full");
    readings.now = amounts.first;
    readings.full = amounts.second;
    readings.inCharge = amounts.inCharge;
    readings.powerMicrowatts = battery.integer("power_now");
    readings.currentMicroamps = battery.integer("current_now");
    readings.voltageMicrovolts = battery.integer("voltage_now");
    readings.timeToEmptySec = battery.integer("time_to_empty_now");
    readings.timeToFullSec = battery.integer("time_to_full_now");
    return readings;
}

BatterySlowRecord BatteryReader::readSlow(bool pluggedIn, uint64_t nowNs)
{
    SupplyAttributes& battery = *m_battery;
    BatterySlowRecord slow;
    slow.atNs = nowNs;
    slow.pluggedIn = pluggedIn;
    if (pluggedIn) {
        for (SupplyAttributes& adapter : m_adapters) {
            if (adapter.integer("online").value_or(0) <= 0)
                continue;
            // USB Power Delivery supplies tell what they negotiated; plain mains adapters tell nothing.
            const auto volts = adapter.integer("voltage_max");
            const auto amps = adapter.integer("current_max");
            if (volts && amps) {
                const double watts = std::round(double(*volts) * double(*amps) / 1e12);
                if (watts >= 1 && watts < 1e6)
                    slow.adapterWatts = static_cast<int64_t>(watts);
            }
            if (auto name = adapter.text("model_name"); name && !name->empty())
                slow.adapterName = std::move(name);
            break;
        }
    }
    if (const auto tenths = battery.integer("temp")) {
        const double celsius = double(*tenths) / kTenthsPerDegree;
        if (celsius > kMinTemperatureC && celsius < kMaxTemperatureC)
            slow.temperatureC = celsius;
    }
    if (const auto cycles = battery.integer("cycle_count"); cycles && *cycles >= 0)
        slow.cycles = cycles;
    const Amounts capacity = readAmounts(battery, "full_design", "full");
    slow.design = atLeastOne(capacity.first);
    slow.fullCharge = atLeastOne(capacity.second);
    const auto health = battery.text("health");
    slow.permanentFailure = health == "Dead" || health == "Unspecified failure";
    return slow;
}

std::optional<BatteryMetrics> BatteryReader::sample()
{
    if (m_hasBattery == false)
        return std::nullopt;
    if (!m_battery)
        findSupplies();
    std::optional<std::string> status = m_battery ? m_battery->text("status") : std::nullopt;
    if (!status && m_battery) {
        // The battery went away (a swappable pack); look again in case it came back under a new name.
        findSupplies();
        status = m_battery ? m_battery->text("status") : std::nullopt;
    }
    // A removable pack taken out keeps its folder but reads as not present.
    if (status && m_battery->integer("present") == 0)
        status.reset();
    if (!status) {
        if (!m_hasBattery)
            m_hasBattery = false;
        m_battery.reset();
        return std::nullopt;
    }
    m_hasBattery = true;
    const uint64_t nowNs = m_clock.nowNs();
    const BatteryReadings readings = readReadings(*status);
    if (!m_slow || m_slow->pluggedIn != readings.pluggedIn || nowNs < m_slow->atNs ||
        static_cast<double>(nowNs - m_slow->atNs) / 1e9 > kSlowRefreshSec)
        m_slow = readSlow(readings.pluggedIn, nowNs);
    return computeBattery(readings, *m_slow, m_lowPower ? m_lowPower->isLowPowerMode() : std::nullopt);
}

} // namespace qelvane
