#include "Metrics/Readers/Thermal/ThermalZoneReader.h"

#include "Core/Util/Mean.h"
#include "Metrics/Readers/Text/NumberedNames.h"
#include "Metrics/Readers/Thermal/ThermalTally.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace qelvane {

namespace {

constexpr double kThermalZoneReaderMillidegreesPerDegree = 1000;

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool containsAny(const std::string& text, std::initializer_list<std::string_view> parts)
{
    return std::any_of(parts.begin(), parts.end(),
                       [&](std::string_view part) { return text.find(part) != std::string::npos; });
}

// Zone types are free text chosen by drivers and firmware: "x86_pkg_temp" and the Intel processor
// participants "TCPU" and "B0D4" on PCs; "cpu-thermal", "cpu0-thermal", "soc_thermal" on ARM boards.
std::optional<SensorGroup> zoneGroup(std::string_view type)
{
    const std::string name = lowered(type);
    if (name == "x86_pkg_temp" || name == "tcpu" || name == "b0d4" || containsAny(name, {"cpu", "soc"}))
        return SensorGroup::soc;
    if (name.find("gpu") != std::string::npos)
        return SensorGroup::gpu;
    if (name.starts_with("bat") || name.find("battery") != std::string::npos)
        return SensorGroup::battery;
    if (containsAny(name, {"nvme", "ssd", "nand"}))
        return SensorGroup::storage;
    return std::nullopt;
}

std::optional<double> roundedMean(const std::vector<double>& values)
{
    const auto value = mean(values);
    if (!value)
        return std::nullopt;
    return ThermalTally::roundedTenth(*value);
}

} // namespace

std::vector<ThermalZoneReader::Reading> ThermalZoneReader::read() const
{
    std::vector<Reading> readings;
    for (const NumberedName& zone : numberedNames(m_sys.entries("class/thermal"), "thermal_zone")) {
        const std::string folder = "class/thermal/" + zone.name;
        const auto type = m_sys.readLine(folder + "/type");
        const auto millidegrees = m_sys.readInt64(folder + "/temp");
        if (!type || !millidegrees)
            continue;
        const double celsius = static_cast<double>(*millidegrees) / kThermalZoneReaderMillidegreesPerDegree;
        if (ThermalTally::isPlausibleCelsius(celsius))
            readings.push_back({*type, celsius});
    }
    return readings;
}

ThermalMetrics ThermalZoneReader::summarize(const std::vector<Reading>& readings)
{
    std::vector<double> die, gpu, battery, storage;
    for (const Reading& reading : readings) {
        switch (zoneGroup(reading.name).value_or(SensorGroup::other)) {
        case SensorGroup::soc: die.push_back(reading.celsius); break;
        case SensorGroup::gpu: gpu.push_back(reading.celsius); break;
        case SensorGroup::battery: battery.push_back(reading.celsius); break;
        case SensorGroup::storage: storage.push_back(reading.celsius); break;
        case SensorGroup::cpu:
        case SensorGroup::other: break;
        }
    }
    ThermalMetrics metrics;
    if (!die.empty())
        metrics.socC = ThermalTally::roundedTenth(*std::max_element(die.begin(), die.end()));
    metrics.gpuC = roundedMean(gpu);
    const std::pair<const char*, std::pair<SensorGroup, const std::vector<double>*>> sensors[] = {
        {"SoC", {SensorGroup::soc, &die}},
        {"GPU", {SensorGroup::gpu, &gpu}},
        {"Battery", {SensorGroup::battery, &battery}},
        {"SSD", {SensorGroup::storage, &storage}},
    };
    for (const auto& [name, list] : sensors) {
        if (const auto value = roundedMean(*list.second))
            metrics.sensors.push_back({name, list.first, *value});
    }
    metrics.source = "thermal-zone";
    return metrics;
}

} // namespace qelvane
