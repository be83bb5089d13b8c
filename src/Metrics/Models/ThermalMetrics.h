#pragma once

#include "Core/Util/RawEnum.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// Ordered by declared position: nominal < fair < serious < critical.
enum class ThermalState { nominal, fair, serious, critical };

template<>
struct EnumRawValues<ThermalState> {
    static constexpr std::array<std::string_view, 4> values{"nominal", "fair", "serious", "critical"};
};

enum class SensorGroup { cpu, gpu, soc, battery, storage, other };

template<>
struct EnumRawValues<SensorGroup> {
    static constexpr std::array<std::string_view, 6> values{"cpu", "gpu", "soc", "battery", "storage", "other"};
};

struct TemperatureSensor {
    std::string name;
    SensorGroup group = SensorGroup::other;
    double celsius = 0;

    const std::string& id() const { return name; }
    bool operator==(const TemperatureSensor&) const = default;
};

struct FanReading {
    int64_t index = 0;
    double rpm = 0;
    std::optional<double> minRpm;
    std::optional<double> maxRpm;

    int64_t id() const { return index; }
    bool operator==(const FanReading&) const = default;
};

// Temperatures in degrees Celsius, power in watts.
struct ThermalMetrics {
    ThermalState state = ThermalState::nominal;
    std::optional<double> cpuC;
    std::optional<double> cpuMaxC;
    std::optional<double> gpuC;
    std::optional<double> socC;
    std::vector<TemperatureSensor> sensors;
    std::vector<FanReading> fans;
    std::optional<int64_t> fanCount;
    std::optional<double> systemPowerW;
    std::optional<std::string> source;
    // False when nothing on this computer reports a thermal state (no thermal zone with a trip point):
    // `state` is then only the default, not a reading.
    bool stateKnown = true;

    static ThermalMetrics empty() { return {}; }

    // The one machine temperature shown everywhere: the highest of cpuMaxC, cpuC and socC. The graphics
    // processor is left out on purpose, so a hot GPU alone never reads as a hot machine.
    std::optional<double> hottestC() const;

    bool operator==(const ThermalMetrics&) const = default;
};

} // namespace qelvane
