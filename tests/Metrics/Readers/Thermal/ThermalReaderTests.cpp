/*
 * Samples ThermalReader over canned machines and checks which source it settles on, what it leaves
 * out and how it sums up the rest. Processor readings from hwmon win; without them it turns to the
 * thermal zones, whose readings are held for 10 s. Every reader here runs on a manual clock, so a
 * test must advance it past that interval to see a changed zone. Failures are treated in two ways:
 * zones that gave nothing are dropped for good, while an unreadable hwmon input is tried again.
 */
#include "Metrics/Thermal/ThermalTestTrees.h"

#include "Metrics/Readers/CannedTree.h"
#include "Metrics/Readers/Thermal/ThermalReader.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

// One line per sensor, in the reader's order, so a comparison also checks order and group.
std::vector<std::string> sensorLines(const ThermalMetrics& metrics)
{
    std::vector<std::string> lines;
    for (const auto& sensor : metrics.sensors) {
        char value[32];
        std::snprintf(value, sizeof value, "%.1f", sensor.celsius);
        lines.push_back(sensor.name + " " + std::string(rawValue(sensor.group)) + " " + value);
    }
    return lines;
}

TEST(ThermalReader, LaptopFromHwmon)
{
    ManualUptimeClock clock;
    ThermalReader reader("Intel(R) Core(TM) i7-1165G7", test::thermalTree("laptop"), clock);
    const ThermalMetrics metrics = reader.sample();
    EXPECT_EQ(metrics.source, "hwmon");
    EXPECT_EQ(sensorLines(metrics),
              (std::vector<std::string>{"acpitz other 48.0", "Battery battery 31.2", "SSD Composite storage 38.9",
                                        "SSD Sensor 1 storage 41.9", "thinkpad other 47.0", "CPU Package id 0 cpu 52.0",
                                        "CPU Core 0 cpu 50.0", "CPU Core 1 cpu 54.0"}));
    // The mean of the three CPU readings, (52 + 50 + 54) / 3, while cpuMaxC takes the hottest.
    EXPECT_EQ(metrics.cpuC, 52.0);
    EXPECT_EQ(metrics.cpuMaxC, 54.0);
    EXPECT_FALSE(metrics.gpuC);
    EXPECT_FALSE(metrics.socC);
    EXPECT_EQ(metrics.fanCount, 1);
    EXPECT_EQ(metrics.fans, (std::vector<FanReading>{{0, 2950, std::nullopt, std::nullopt}}));
    EXPECT_FALSE(metrics.systemPowerW);
    EXPECT_EQ(metrics.state, ThermalState::nominal);
    // Family and CPU keys concern only the SMC path, so they read "n/a" here.
    EXPECT_EQ(reader.diagnostics(),
              (std::map<std::string, std::string>{
                  {"family", "n/a"}, {"cpuKeys", "n/a"}, {"smcKeys", "0"}, {"sensors", "8"}}));
}

TEST(ThermalReader, DesktopDropsUnreadableAbsurdAndOffsetReadings)
{
    ManualUptimeClock clock;
    ThermalReader reader("AMD Ryzen 7 1800X Eight-Core Processor", test::thermalTree("desktop"), clock);
    const ThermalMetrics metrics = reader.sample();
    EXPECT_EQ(metrics.source, "hwmon");
    EXPECT_EQ(sensorLines(metrics),
              (std::vector<std::string>{"CPU Tdie cpu 45.3", "CPU Tccd1 cpu 43.5", "GPU edge gpu 40.0",
                                        "GPU junction gpu 42.0", "GPU mem gpu 46.0", "nct6775 SYSTIN other 32.0",
                                        "SSD Composite storage 35.9", "SSD 2 Composite storage 33.9"}))
        << "Tctl (offset), CPUTIN (unreadable) and AUXTIN0 (-62 degrees) are left out";
    // The mean of Tdie and Tccd1; had the offset Tctl stayed in, it would shift both CPU figures.
    EXPECT_EQ(metrics.cpuC, 44.4);
    EXPECT_EQ(metrics.cpuMaxC, 45.3);
    // (40 + 42 + 46) / 3 = 42.67, rounded to one decimal.
    EXPECT_EQ(metrics.gpuC, 42.7);
    // Counts the fan whose 65535 is rejected, so it can exceed the number of readings.
    EXPECT_EQ(metrics.fanCount, 3);
    EXPECT_EQ(metrics.fans, (std::vector<FanReading>{{0, 0, 0.0, 3300.0}, {1, 1100, 300.0, std::nullopt}}))
        << "a stopped fan is a reading; 65535 is not";
    EXPECT_EQ(metrics.systemPowerW, 95.5) << "the power meter, not the graphics card";
}

TEST(ThermalReader, MachineWithoutSensorsGivesNothing)
{
    ManualUptimeClock clock;
    ThermalReader reader(std::nullopt, test::thermalTree("nohwmon"), clock);
    for (int pass = 0; pass < 2; ++pass) {
        const ThermalMetrics metrics = reader.sample();
        EXPECT_EQ(metrics, ThermalMetrics::empty());
        // Steps past the 10 s interval, so the second pass cannot simply repeat a held reading.
        clock.advance(11);
    }
    EXPECT_EQ(reader.diagnostics().at("sensors"), "0");
}

// Writes the value in millidegrees, as sysfs gives it: 50000 is 50 degrees. Calling it again for
// the same zone replaces its type and temperature.
void writeZone(const test::CannedTree& tree, int zone, const std::string& type, int64_t millidegrees)
{
    const std::string folder = "sys/class/thermal/thermal_zone" + std::to_string(zone);
    tree.write(folder + "/type", type + "\n");
    tree.write(folder + "/temp", std::to_string(millidegrees) + "\n");
}

TEST(ThermalReader, ThermalZonesWhenHwmonHasNoProcessor)
{
    // hwmon has a drive and a fan but no processor. The zones then replace its sensors instead of
    // adding to them: the drive's 35 degrees does not appear in the result.
    test::CannedTree tree;
    tree.write("sys/class/hwmon/hwmon0/name", "nvme\n");
    tree.write("sys/class/hwmon/hwmon0/temp1_input", "35000\n");
    tree.write("sys/class/hwmon/hwmon1/name", "pwmfan\n");
    tree.write("sys/class/hwmon/hwmon1/fan1_input", "1200\n");
    writeZone(tree, 0, "x86_pkg_temp", 50000);
    writeZone(tree, 1, "TCPU", 60000);
    writeZone(tree, 2, "acpitz", 45000);
    writeZone(tree, 3, "iwlwifi_1", 40000);
    writeZone(tree, 4, "gpu-thermal", 44000);
    writeZone(tree, 5, "battery", 30000);
    writeZone(tree, 6, "nvme-thermal", 130000); // implausible: left out
    ManualUptimeClock clock;
    ThermalReader reader(std::nullopt, tree.trees(), clock);

    const ThermalMetrics first = reader.sample();
    EXPECT_EQ(first.source, "thermal-zone");
    // SoC is the mean of x86_pkg_temp and TCPU, (50 + 60) / 2 = 55; acpitz and iwlwifi_1 give no
    // sensor.
    EXPECT_EQ(sensorLines(first), (std::vector<std::string>{"SoC soc 55.0", "GPU gpu 44.0", "Battery battery 30.0"}));
    // The summary takes the hotter of the two zones, not the 55 shown in the sensor list.
    EXPECT_EQ(first.socC, 60.0);
    EXPECT_EQ(first.gpuC, 44.0);
    EXPECT_FALSE(first.cpuC);
    EXPECT_FALSE(first.cpuMaxC);
    EXPECT_TRUE(first.fans.empty());
    EXPECT_EQ(first.fanCount, 1) << "the fan count still comes from hwmon";

    writeZone(tree, 1, "TCPU", 70000);
    // 5 s is inside the interval, so the new 70 degrees stays unseen; the next 6 s make 11 and let
    // it through.
    clock.advance(5);
    EXPECT_EQ(reader.sample(), first) << "read at most every 10 s";
    clock.advance(6);
    EXPECT_EQ(reader.sample().socC, 70.0);
}

TEST(ThermalReader, ThermalZonesThatGiveNothingAreNeverAskedAgain)
{
    test::CannedTree tree;
    writeZone(tree, 0, "acpitz", 0); // reads, but no plausible value
    ManualUptimeClock clock;
    ThermalReader reader(std::nullopt, tree.trees(), clock);
    EXPECT_EQ(reader.sample(), ThermalMetrics::empty());
    // A good processor zone now, and 30 s is well past the interval, so an empty result shows that
    // the reader has given up on zones rather than waiting for the next read.
    writeZone(tree, 0, "x86_pkg_temp", 50000);
    clock.advance(30);
    const ThermalMetrics later = reader.sample();
    EXPECT_FALSE(later.source);
    EXPECT_TRUE(later.sensors.empty());
}

TEST(ThermalReader, UnreadableInputIsLeftOutOnlyWhileUnreadable)
{
    test::CannedTree tree;
    tree.write("sys/class/hwmon/hwmon0/name", "coretemp\n");
    tree.write("sys/class/hwmon/hwmon0/temp1_input", "50000\n");
    // The input exists from the start but cannot be read, so it is left out of the first sample
    // without hiding temp1.
    tree.makeUnreadable("sys/class/hwmon/hwmon0/temp2_input");
    ManualUptimeClock clock;
    ThermalReader reader(std::nullopt, tree.trees(), clock);
    const ThermalMetrics without = reader.sample();
    EXPECT_EQ(without.sensors.size(), 1u);
    EXPECT_EQ(without.cpuMaxC, 50.0);
    tree.remove("sys/class/hwmon/hwmon0/temp2_input");
    tree.write("sys/class/hwmon/hwmon0/temp2_input", "61000\n");
    // The clock has not moved since the first sample, so hwmon inputs are not held for 10 s as
    // zones are.
    EXPECT_EQ(reader.sample().cpuMaxC, 61.0) << "the input is opened again";
}

} // namespace
} // namespace qelvane
