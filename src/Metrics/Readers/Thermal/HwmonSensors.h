#pragma once

#include "Metrics/Models/ThermalMetrics.h"
#include "Metrics/Readers/Thermal/HwmonCatalog.h"
#include "Metrics/Readers/Text/KernelFile.h"
#include "Metrics/Readers/Text/TextTree.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The thermal part from the kernel's hardware monitors (/sys/class/hwmon): temperatures grouped by the
// hwmon catalog, the fans with their limits, and the power of whole-machine meters. The chips are
// listed once; each sample reads only the kept-open input files.
class HwmonSensors {
public:
    explicit HwmonSensors(const SysFs& sys);

    // What the folder listing found, in chip order.
    static std::vector<HwmonChip> list(const SysFs& sys);

    bool hasChips() const { return m_chipCount > 0; }
    bool hasCPUSensors() const;
    // Absent without any chip, else the number of fans (at most 8).
    std::optional<int64_t> fanCount() const;
    size_t sensorCount() const { return m_temps.size(); }

    // Fills sensors, CPU/GPU/SoC figures, fans, fan count and system power, with source "hwmon".
    void sample(ThermalMetrics& metrics);

private:
    struct Temp {
        HwmonSensorEntry entry;
        KernelFile input;
    };
    struct Fan {
        KernelFile input;
        std::optional<double> minRpm;
        std::optional<double> maxRpm;
    };

    std::optional<int64_t> readInteger(KernelFile& file);

    size_t m_chipCount = 0;
    std::vector<Temp> m_temps;
    std::vector<Fan> m_fans;
    std::vector<KernelFile> m_powers;
    std::string m_buffer;
};

} // namespace qelvane
