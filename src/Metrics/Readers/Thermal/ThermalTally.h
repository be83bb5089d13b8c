#pragma once

#include "Metrics/Models/ThermalMetrics.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qelvane {

// The rules every temperature, fan and power source of the thermal part shares, and the sum of one
// sample's sensors into the CPU, GPU and SoC figures.
//
// Readings that are not finite, or absurd (a sensor reading 0 or the kernel's "no value" of -273 or
// 255 degrees, a fan stalled at 65535), are dropped here, before anything rounds them.
class ThermalTally {
public:
    // Strictly between 5 and 130 degrees Celsius.
    static bool isPlausibleCelsius(double celsius);
    // Half away from zero to 0.1.
    static double roundedTenth(double value);
    // A fan speed from 0 up to (not including) 20000 rpm, rounded to a whole number; absent otherwise.
    static std::optional<FanReading> fan(int64_t index, std::optional<double> rpm, std::optional<double> minRpm,
                                         std::optional<double> maxRpm);
    // Whole-machine power above 0 and under 2000 watts, rounded to 0.01; absent otherwise.
    static std::optional<double> systemPower(std::optional<double> watts);
    // A fan speed limit, kept only when finite and not negative; zero only when `allowZero`.
    static std::optional<double> fanLimit(std::optional<double> rpm, bool allowZero);

    // One named sensor from the readings of its keys or inputs: the mean of the plausible ones, or
    // nothing when none is.
    void add(const std::string& name, SensorGroup group, std::span<const double> celsius);
    void add(const std::string& name, SensorGroup group, double celsius) { add(name, group, std::span(&celsius, 1)); }

    // Fills the sensors and the CPU, GPU and SoC figures of `metrics`.
    void finish(ThermalMetrics& metrics) const;

private:
    std::vector<TemperatureSensor> m_sensors;
    std::vector<double> m_cpu;
    std::vector<double> m_gpu;
    std::optional<double> m_soc;
};

} // namespace qelvane
