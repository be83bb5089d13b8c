#include "Metrics/Readers/Power/BatteryComputation.h"

#include "Core/Util/JSONOutput.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

namespace {

constexpr double kHealthServiceBelowPct = 80;
constexpr int64_t kMaxRemainingMin = 5999; // longer estimates are noise from a near-zero draw

// The signed power into the battery in watts: positive while charging, negative while discharging.
// Drivers disagree on the sign of current_now and power_now (ACPI reports both unsigned), so the
// status decides it when it can.
std::optional<double> batteryWatts(const BatteryReadings& readings)
{
    std::optional<double> watts;
    if (readings.currentMicroamps && readings.voltageMicrovolts) {
        if (*readings.voltageMicrovolts < 1000) // under 1 mV: no voltage to speak of
            return std::nullopt;
        watts = double(*readings.currentMicroamps) * double(*readings.voltageMicrovolts) / 1e12;
    } else if (readings.powerMicrowatts) {
        watts = double(*readings.powerMicrowatts) / 1e6;
    }
    if (!watts)
        return std::nullopt;
    if (readings.status == "Discharging")
        return -std::fabs(*watts);
    if (readings.status == "Charging")
        return std::fabs(*watts);
    return watts;
}

// Minutes to empty (or to full while charging) from the kernel's own estimate, else from the stored
// amount and the present draw.
std::optional<double> remainingMinutes(const BatteryReadings& readings, bool charging)
{
    const auto& estimateSec = charging ? readings.timeToFullSec : readings.timeToEmptySec;
    if (estimateSec)
        return double(*estimateSec) / 60;
    if (!readings.now)
        return std::nullopt;
    double rate = 0; // the amount's unit per hour
    if (readings.inCharge) {
        if (readings.currentMicroamps)
            rate = std::fabs(double(*readings.currentMicroamps));
        else if (readings.powerMicrowatts && readings.voltageMicrovolts && *readings.voltageMicrovolts > 0)
            rate = std::fabs(double(*readings.powerMicrowatts)) / double(*readings.voltageMicrovolts) * 1e6;
    } else {
        if (readings.powerMicrowatts)
            rate = std::fabs(double(*readings.powerMicrowatts));
        else if (readings.currentMicroamps && readings.voltageMicrovolts)
            rate = std::fabs(double(*readings.currentMicroamps) * double(*readings.voltageMicrovolts) / 1e6);
    }
    if (!(rate > 0))
        return std::nullopt;
    double amount = double(*readings.now);
    if (charging) {
        if (!readings.full)
            return std::nullopt;
        amount = double(*readings.full) - amount;
    }
    return amount / rate * 60;
}

int64_t percentOf(const BatteryReadings& readings)
{
    if (readings.capacityPct)
        return *readings.capacityPct;
    if (readings.now && readings.full && *readings.full >= 1) {
        const double percent = std::round(double(*readings.now) / double(*readings.full) * 100);
        return static_cast<int64_t>(std::clamp(percent, -1.0, 101.0));
    }
    return 0;
}

} // namespace

BatteryMetrics computeBattery(const BatteryReadings& readings, const BatterySlowRecord& slow,
                              std::optional<bool> lowPowerMode)
{
    BatteryMetrics battery;
    battery.charging = readings.status == "Charging";
    battery.pluggedIn = readings.pluggedIn;
    const bool charged = readings.status == "Full";
    const int64_t percent = percentOf(readings);
    battery.percent = std::clamp<int64_t>(percent, 0, 100);
    battery.watts = batteryWatts(readings);

    if (battery.charging || !battery.pluggedIn) {
        // Range-checked as a double first: a NaN or a huge estimate never reaches the conversion.
        const auto minutes = remainingMinutes(readings, battery.charging);
        if (minutes && *minutes >= 0.5 && *minutes < double(kMaxRemainingMin) + 0.5)
            battery.timeRemainingMin = static_cast<int64_t>(std::round(*minutes));
    }

    std::optional<double> health;
    if (slow.design && slow.fullCharge)
        health = double(*slow.fullCharge) / double(*slow.design) * 100;
    if (health)
        battery.healthPct = JSONOutput::roundedDecimal(*health, 1);
    if (slow.permanentFailure)
        battery.condition = "Service Recommended";
    else if (health)
        battery.condition = *health < kHealthServiceBelowPct ? "Service Recommended" : "Normal";

    battery.fullyCharged = (battery.pluggedIn && !charged) ? (percent > 99 && !battery.charging) : charged;
    if (battery.pluggedIn) {
        battery.adapterWatts = slow.adapterWatts;
        battery.adapterName = slow.adapterName;
    }
    battery.cycles = slow.cycles;
    battery.temperatureC = slow.temperatureC;
    battery.lowPowerMode = lowPowerMode.value_or(false);
    return battery;
}

} // namespace qelvane
