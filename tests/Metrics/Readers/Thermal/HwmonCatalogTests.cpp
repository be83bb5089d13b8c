/*
 * Checks how hwmon chips turn into grouped, uniquely named sensors. Grouping and naming are tested
 * on hand-written driver names and chips, while the listing test reads canned sysfs trees, so a
 * naming error and a discovery error show up apart.
 */
#include "Metrics/Thermal/ThermalTestTrees.h"

#include "Metrics/Readers/Thermal/HwmonCatalog.h"
#include "Metrics/Readers/Thermal/HwmonSensors.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

TEST(HwmonCatalog, GroupsByDriver)
{
    // Matching is case-sensitive: "Coretemp" falls into other, as do unknown and empty names.
    const std::pair<const char*, SensorGroup> cases[] = {
        {"coretemp", SensorGroup::cpu},   {"k10temp", SensorGroup::cpu},
        {"zenpower", SensorGroup::cpu},   {"amdgpu", SensorGroup::gpu},
        {"nouveau", SensorGroup::gpu},    {"i915", SensorGroup::gpu},
        {"nvme", SensorGroup::storage},   {"drivetemp", SensorGroup::storage},
        {"BAT0", SensorGroup::battery},   {"sbs_battery", SensorGroup::battery},
        {"acpitz", SensorGroup::other},   {"nct6775", SensorGroup::other},
        {"Coretemp", SensorGroup::other}, {"", SensorGroup::other},
    };
    for (const auto& [name, group] : cases)
        EXPECT_EQ(HwmonCatalog::group(name), group) << name;
}

TEST(HwmonCatalog, NamesInputsUniquely)
{
    // Chip a drops Tctl because it also has Tdie. A second chip of the same kind gets a 2,
    // unlabelled inputs show their number when the chip has several, and a repeated label gets
    // "(2)". Chip g has no temperatures and so no entry.
    const std::vector<HwmonChip> chips = {
        {"a", "k10temp", {{1, "Tctl"}, {2, "Tdie"}, {3, "Tccd1"}}, {}, {}},
        {"b", "k10temp", {{1, "Tctl"}}, {}, {}}, // Tctl alone is the only die figure: kept
        {"c", "acpitz", {{1, std::nullopt}}, {}, {}},
        {"d", "acpitz", {{1, std::nullopt}, {2, std::nullopt}}, {}, {}},
        {"e", "drivetemp", {{1, std::nullopt}}, {}, {}},
        {"f", "thinkpad", {{1, "x"}, {2, "x"}}, {}, {}},
        {"g", "nvme", {}, {1}, {}},
    };
    std::vector<std::string> names;
    // The suffix ties a name to its source: "@1.1" is the chip at index 1, input 1.
    for (const auto& entry : HwmonCatalog::entries(chips))
        names.push_back(entry.name + "@" + std::to_string(entry.chip) + "." + std::to_string(entry.input));
    EXPECT_EQ(
        names,
        (std::vector<std::string>{"CPU Tdie@0.2", "CPU Tccd1@0.3", "CPU 2 Tctl@1.1", "acpitz@2.1", "acpitz 2 1@3.1",
                                  "acpitz 2 2@3.2", "Drive@4.1", "thinkpad x@5.1", "thinkpad x (2)@5.2"}));
}

TEST(HwmonSensors, ListsChipsInNumericOrder)
{
    const auto chips = HwmonSensors::list(test::thermalTree("laptop").sys);
    std::vector<std::string> names;
    for (const auto& chip : chips)
        names.push_back(chip.name);
    EXPECT_EQ(names, (std::vector<std::string>{"acpitz", "BAT0", "nvme", "thinkpad", "coretemp"}));
    // Must hold before temps[1] is indexed below.
    ASSERT_EQ(chips[2].temps.size(), 2u);
    EXPECT_EQ(chips[2].temps[1].label, "Sensor 1");
    EXPECT_EQ(chips[3].fans, (std::vector<int64_t>{1}));

    const auto desktop = HwmonSensors::list(test::thermalTree("desktop").sys);
    ASSERT_EQ(desktop.size(), 6u);
    EXPECT_EQ(desktop[5].powers, (std::vector<std::string>{"power1_average"})) << "the average wins over the instant";
}

} // namespace
} // namespace qelvane
