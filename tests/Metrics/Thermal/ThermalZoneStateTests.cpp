/*
 * Derives a thermal state from a Linux machine's thermal zones and checks it in two stages. A
 * table tests the bare comparison of one temperature with its trip points, then readers are built
 * on a sysfs tree and asked for the state. One reader stays alive while temperature files are
 * rewritten under it, so its answers have to follow the files and not a value kept from
 * construction.
 */
#include "ThermalTestTrees.h"

#include "Metrics/Readers/CannedTree.h"
#include "Metrics/Readers/Thermal/ThermalZoneStateReader.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

// A trip counts once the temperature equals it: 96999 is still nominal against 97000, and 97000 is
// serious. An absent trip is never reached, so 120000 with neither trip stays nominal.
TEST(ThermalZoneState, AgainstTripPoints)
{
    struct Case {
        int64_t millidegrees;
        std::optional<int64_t> passive;
        std::optional<int64_t> critical;
        ThermalState expected;
    };
    const Case cases[] = {
        {96999, 97000, 105000, ThermalState::nominal},
        {97000, 97000, 105000, ThermalState::serious},
        {105000, 97000, 105000, ThermalState::critical},
        {120000, std::nullopt, 105000, ThermalState::critical},
        {120000, 97000, std::nullopt, ThermalState::serious},
        {120000, std::nullopt, std::nullopt, ThermalState::nominal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThermalZoneStateReader::stateFor(c.millidegrees, c.passive, c.critical), c.expected)
            << c.millidegrees;
}

TEST(ThermalZoneState, WorstZoneDecidesAndFollowsTheTemperature)
{
    test::CannedTree tree;
    const auto zone = [&](int index, int64_t temp, std::vector<std::pair<std::string, int64_t>> trips) {
        const std::string folder = "sys/class/thermal/thermal_zone" + std::to_string(index);
        tree.write(folder + "/temp", std::to_string(temp) + "\n");
        for (size_t i = 0; i < trips.size(); ++i) {
            tree.write(folder + "/trip_point_" + std::to_string(i) + "_type", trips[i].first + "\n");
            tree.write(folder + "/trip_point_" + std::to_string(i) + "_temp", std::to_string(trips[i].second) + "\n");
        }
    };
    zone(0, 60000, {{"critical", 128000}});
    // At 60000 this zone is already above the active trip and the passive one at 0, yet stays
    // nominal. At 91000 it passes 90000 but not 95000, which shows that the lower passive trip
    // decides.
    zone(1, 60000, {{"active", 50000}, {"passive", 0}, {"passive", 95000}, {"passive", 90000}, {"hot", 100000}});
    zone(2, 60000, {{"passive", -273200}});
    ThermalZoneStateReader reader(tree.trees().sys);
    EXPECT_EQ(reader.current(), ThermalState::nominal) << "active trips and disabled passive ones do not count";
    tree.write("sys/class/thermal/thermal_zone1/temp", "91000\n");
    EXPECT_EQ(reader.current(), ThermalState::serious) << "the lowest passive trip applies";
    tree.write("sys/class/thermal/thermal_zone0/temp", "128000\n");
    EXPECT_EQ(reader.current(), ThermalState::critical);
    // 255000 lies above the critical trip of 128000 but is dropped. Zone 1 still reads 91000, so
    // the result falls back to serious, not nominal.
    tree.write("sys/class/thermal/thermal_zone0/temp", "255000\n");
    EXPECT_EQ(reader.current(), ThermalState::serious) << "a broken sensor's reading is ignored";
}

TEST(ThermalZoneState, CannedMachines)
{
    for (const char* machine : {"laptop", "desktop", "nohwmon"}) {
        ThermalZoneStateReader reader(test::thermalTree(machine).sys);
        EXPECT_EQ(reader.current(), ThermalState::nominal) << machine;
    }
}

// A nominal answer from current() does not prove that anything was measured: "nohwmon" gives
// nominal too, and reportsState() tells the two cases apart.
TEST(ThermalZoneState, ReportsAStateOnlyWithAZoneThatHasATripPoint)
{
    test::CannedTree none;
    EXPECT_FALSE(ThermalZoneStateReader(none.trees().sys).reportsState()) << "no thermal zone at all";
    test::CannedTree tripless;
    tripless.write("sys/class/thermal/thermal_zone0/temp", "45000\n");
    tripless.write("sys/class/thermal/thermal_zone0/trip_point_0_type", "active\n");
    tripless.write("sys/class/thermal/thermal_zone0/trip_point_0_temp", "50000\n");
    EXPECT_FALSE(ThermalZoneStateReader(tripless.trees().sys).reportsState()) << "a fan trip says nothing of throttling";
    EXPECT_TRUE(ThermalZoneStateReader(test::thermalTree("laptop").sys).reportsState());
    EXPECT_FALSE(ThermalZoneStateReader(test::thermalTree("nohwmon").sys).reportsState());
}

} // namespace
} // namespace qelvane
