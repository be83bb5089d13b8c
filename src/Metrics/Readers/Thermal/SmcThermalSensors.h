#pragma once

#include "Metrics/Models/ThermalMetrics.h"
#include "Metrics/Readers/Thermal/SMCReader.h"
#include "Metrics/Readers/Thermal/SMCSensorCatalog.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The thermal part as a system management controller gives it: the catalog's sensors, the fans with
// their limits (read once) and the whole-machine power "PSTR".
class SmcThermalSensors {
public:
    // Enumerates the controller's keys and reads the fan count and limits; absent without a transport.
    static std::unique_ptr<SmcThermalSensors> open(std::unique_ptr<SmcTransport> transport,
                                                   const std::optional<std::string>& brand);

    SmcThermalSensors(std::unique_ptr<SMCReader> smc, const std::optional<std::string>& brand);

    // The controller's temperatures are used only when its catalog has a CPU sensor.
    bool hasCPUSensors() const { return m_catalog.hasGroup(SensorGroup::cpu); }
    // Absent when the controller lists no keys; 0 without "FNum".
    std::optional<int64_t> fanCount() const { return m_fanCount; }

    // Fills sensors, CPU/GPU/SoC figures, fans, fan count and system power, with source "smc".
    void sample(ThermalMetrics& metrics);

    const SMCSensorCatalog& catalog() const { return m_catalog; }
    size_t keyCount() const { return m_smc->keys().size(); }

private:
    struct FanLimits {
        std::optional<double> minRpm;
        std::optional<double> maxRpm;
    };

    void readFans();

    std::unique_ptr<SMCReader> m_smc;
    SMCSensorCatalog m_catalog;
    std::vector<FanLimits> m_fanLimits;
    std::vector<uint32_t> m_fanKeys;
    std::optional<int64_t> m_fanCount;
};

} // namespace qelvane
