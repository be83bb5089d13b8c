#include "Metrics/Readers/Thermal/HwmonCatalog.h"

#include <algorithm>
#include <map>
#include <set>

namespace qelvane {

namespace {

// The shown prefix of a chip's sensors.
std::string title(std::string_view chipName, SensorGroup group)
{
    switch (group) {
    case SensorGroup::cpu: return "CPU";
    case SensorGroup::gpu: return "GPU";
    case SensorGroup::storage: return chipName == "drivetemp" ? "Drive" : "SSD";
    case SensorGroup::battery: return "Battery";
    case SensorGroup::soc:
    case SensorGroup::other: break;
    }
    return std::string(chipName);
}

bool hasLabel(const HwmonChip& chip, std::string_view label)
{
    return std::any_of(chip.temps.begin(), chip.temps.end(),
                       [&](const HwmonChip::Temp& temp) { return temp.label && *temp.label == label; });
}

// k10temp and zenpower report Tctl, the fan-control temperature, which some Ryzen and Threadripper
// models raise by a fixed 20 or 27 degrees; the real die temperature is Tdie when the chip has both.
bool isOffsetControlTemp(const HwmonChip& chip, const HwmonChip::Temp& temp)
{
    return temp.label && *temp.label == "Tctl" && hasLabel(chip, "Tdie");
}

} // namespace

SensorGroup HwmonCatalog::group(std::string_view chipName)
{
    static const std::map<std::string_view, SensorGroup> kDrivers = {
        {"coretemp", SensorGroup::cpu}, {"k10temp", SensorGroup::cpu},       {"zenpower", SensorGroup::cpu},
        {"amdgpu", SensorGroup::gpu},   {"nouveau", SensorGroup::gpu},       {"i915", SensorGroup::gpu},
        {"nvme", SensorGroup::storage}, {"drivetemp", SensorGroup::storage},
    };
    if (const auto known = kDrivers.find(chipName); known != kDrivers.end())
        return known->second;
    // A battery registers its sensor under its supply name ("BAT0", "BAT1", "battery").
    if (chipName.starts_with("BAT") || chipName.find("battery") != std::string_view::npos)
        return SensorGroup::battery;
    return SensorGroup::other;
}

std::vector<HwmonSensorEntry> HwmonCatalog::entries(const std::vector<HwmonChip>& chips)
{
    std::map<std::string, int> chipsPerTitle;
    std::set<std::string> used;
    std::vector<HwmonSensorEntry> entries;
    for (size_t index = 0; index < chips.size(); ++index) {
        const HwmonChip& chip = chips[index];
        if (chip.temps.empty())
            continue;
        const SensorGroup group = HwmonCatalog::group(chip.name);
        std::string prefix = title(chip.name, group);
        if (const int seen = ++chipsPerTitle[prefix]; seen > 1)
            prefix += " " + std::to_string(seen);
        for (const HwmonChip::Temp& temp : chip.temps) {
            if (isOffsetControlTemp(chip, temp))
                continue;
            std::string name = prefix;
            if (temp.label && !temp.label->empty())
                name += " " + *temp.label;
            else if (chip.temps.size() > 1)
                name += " " + std::to_string(temp.input);
            // Names identify sensors in lists and charts, so two inputs never share one.
            const std::string base = name;
            for (int copy = 2; used.contains(name); ++copy)
                name = base + " (" + std::to_string(copy) + ")";
            used.insert(name);
            entries.push_back({std::move(name), group, index, temp.input});
        }
    }
    return entries;
}

} // namespace qelvane
