/*
 * Reads an Intel Mac's applesmc folder through SysfsSmcTransport, which answers SMC key requests
 * from sysfs files. The tests go from the whole chain, with ThermalReader choosing the controller
 * as its source, down to the key list and single values through SMCReader. Machines without the
 * device must yield no transport.
 */
#include "Metrics/Thermal/ThermalTestTrees.h"

#include "Metrics/Readers/Thermal/SMCReader.h"
#include "Metrics/Readers/Thermal/SysfsSmcTransport.h"
#include "Metrics/Readers/Thermal/ThermalReader.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace qelvane {
namespace {

// An Intel Mac ("macbook"): applesmc with two fans and labelled temperatures (TC3C unreadable), and
// coretemp beside it.
const std::string kIntelMacBrand = "Intel(R) Core(TM) i7-4870HQ CPU @ 2.50GHz";

// Formats name, group and value in one line. TC1C is exactly 55.25, which "%.1f" alone would print
// as 55.2, so the expected 55.3 shows that the reader has already rounded.
std::vector<std::string> applesmcSensorLines(const ThermalMetrics& metrics)
{
    std::vector<std::string> lines;
    for (const auto& sensor : metrics.sensors) {
        char value[32];
        std::snprintf(value, sizeof value, "%.1f", sensor.celsius);
        lines.push_back(sensor.name + " " + std::string(rawValue(sensor.group)) + " " + value);
    }
    return lines;
}

TEST(SysfsSmcTransport, IntelMacGivesTheControllersSensorsAndFans)
{
    ManualUptimeClock clock;
    ThermalReader reader(kIntelMacBrand, test::thermalTree("macbook"), clock);
    const ThermalMetrics metrics = reader.sample();
    EXPECT_EQ(metrics.source, "smc") << "the controller comes before coretemp";
    EXPECT_EQ(applesmcSensorLines(metrics),
              (std::vector<std::string>{"CPU core 1 cpu 55.3", "CPU core 2 cpu 57.0", "CPU proximity other 52.0",
                                        "GPU cluster 1 gpu 48.5", "Battery battery 31.3", "SSD storage 40.0"}))
        << "TC3C cannot be read; Ts0P and TM0P are no catalog sensors";
    EXPECT_EQ(metrics.fanCount, 2);
    // Each row holds index, speed, minimum and maximum; 5499 is the value of F1Mx.
    EXPECT_EQ(metrics.fans, (std::vector<FanReading>{{0, 2161, 2000.0, 6199.0}, {1, 1998, 2000.0, 5499.0}}));
    EXPECT_FALSE(metrics.systemPowerW) << "PSTR is only among the raw keys";
    // Seven catalog sensors against six readings above: the unreadable TC3C still counts as a
    // sensor. The 17 keys are those listed in the next test, #KEY included.
    EXPECT_EQ(reader.diagnostics(),
              (std::map<std::string, std::string>{
                  {"family", "intel"}, {"cpuKeys", "table"}, {"smcKeys", "17"}, {"sensors", "7"}}));
}

TEST(SysfsSmcTransport, ListsTheKeysItsFilesName)
{
    auto transport = SysfsSmcTransport::open(test::thermalTree("macbook").sys);
    ASSERT_TRUE(transport);
    // Checked before the move below, which hands the transport to the reader and leaves this
    // pointer null.
    EXPECT_EQ(transport->folder(), "devices/platform/applesmc.768");
    SMCReader reader(std::move(transport));
    reader.loadKeys();
    // TC3C is listed although its value cannot be read, as listing goes by file names.
    EXPECT_EQ(reader.keys(),
              (std::vector<std::string>{"FNum", "F0Ac", "F0Mn", "F0Mx", "F1Ac", "F1Mn", "F1Mx", "TB0T", "TC0P", "TC1C",
                                        "TC2C", "TC3C", "TG0P", "Ts0P", "TH0P", "TM0P", "#KEY"}));
}

TEST(SysfsSmcTransport, AnswersKeysByTheirFiles)
{
    SMCReader reader(SysfsSmcTransport::open(test::thermalTree("macbook").sys));
    struct Case {
        const char* key;
        std::optional<double> value;
    };
    // Values are answered without loadKeys() first. "fan1" has four characters like a key, but the
    // start of a file name is not one.
    for (const Case& c : {Case{"TC1C", 55.25}, Case{"F1Mx", 5499.0}, Case{"FNum", 2.0}, Case{"TC3C", std::nullopt},
                          Case{"PSTR", std::nullopt}, Case{"fan1", std::nullopt}})
        EXPECT_EQ(reader.number(SMCReader::fourCC(c.key)), c.value) << c.key;
}

TEST(SysfsSmcTransport, AbsentWithoutTheDevice)
{
    for (const char* machine : {"laptop", "desktop", "nohwmon"})
        EXPECT_FALSE(SysfsSmcTransport::open(test::thermalTree(machine).sys)) << machine;
}

} // namespace
} // namespace qelvane
