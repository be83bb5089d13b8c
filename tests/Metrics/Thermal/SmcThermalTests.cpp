#include "FakeSmcTransport.h"
#include "ThermalTestTrees.h"

#include "Metrics/Readers/Thermal/ThermalReader.h"
#include "Metrics/Readers/Thermal/ThermalTally.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qelvane {
namespace {

using test::FakeSmcTransport;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A thermal reader on a scripted controller, over the machine without hwmon.
struct SmcMachine {
    FakeSmcTransport::Log log;
    std::unique_ptr<FakeSmcTransport> pending = std::make_unique<FakeSmcTransport>(log);
    FakeSmcTransport& fake = *pending;
    ManualUptimeClock clock;

    ThermalReader reader(std::optional<std::string> brand, const std::string& tree = "nohwmon")
    {
        fake.addKeyCount();
        return ThermalReader(std::move(brand), test::thermalTree(tree), clock, [this] { return std::move(pending); });
    }
};

TEST(ThermalTally, DropsNonFiniteAndAbsurdReadings)
{
    for (double rpm : {kNaN, kInfinity, -kInfinity, -1.0, 20000.0, 65535.0, 1e300})
        EXPECT_FALSE(ThermalTally::fan(0, rpm, std::nullopt, std::nullopt)) << rpm;
    EXPECT_EQ(ThermalTally::fan(3, 1234.5, 1.0, 2.0), (FanReading{3, 1235, 1.0, 2.0}));
    EXPECT_EQ(ThermalTally::fan(0, 0.0, std::nullopt, std::nullopt)->rpm, 0);

    for (double watts : {kNaN, kInfinity, 0.0, -5.0, 2000.0})
        EXPECT_FALSE(ThermalTally::systemPower(watts)) << watts;
    EXPECT_EQ(ThermalTally::systemPower(7.125), 7.13);

    for (double limit : {kNaN, kInfinity, -1.0})
        EXPECT_FALSE(ThermalTally::fanLimit(limit, true)) << limit;
    EXPECT_EQ(ThermalTally::fanLimit(0.0, true), 0.0);
    EXPECT_FALSE(ThermalTally::fanLimit(0.0, false));

    ThermalTally tally;
    tally.add("a", SensorGroup::cpu, std::vector<double>{3.0, 45.0});
    tally.add("b", SensorGroup::cpu, std::vector<double>{130.0});
    tally.add("c", SensorGroup::cpu, std::vector<double>{kNaN, kInfinity, 5.0});
    tally.add("d", SensorGroup::soc, 129.99);
    ThermalMetrics metrics;
    tally.finish(metrics);
    ASSERT_EQ(metrics.sensors.size(), 2u);
    EXPECT_EQ(metrics.sensors[0], (TemperatureSensor{"a", SensorGroup::cpu, 45.0}));
    EXPECT_EQ(metrics.socC, 130.0);
}

TEST(ThermalReader, ControllerSensorsFansAndPower)
{
    SmcMachine machine;
    machine.fake.addSp78("Tp01", 41.25);
    machine.fake.addFloat("Tp05", 52.74f);
    machine.fake.addSp78("Tg05", 60);
    machine.fake.addSp78("Ts0S", 3); // implausible, left out
    machine.fake.addInt("FNum", "ui8 ", 1, 2);
    machine.fake.addFloat("F0Ac", 1234.5f);
    machine.fake.addFloat("F0Mn", -1);
    machine.fake.addFloat("F0Mx", 6000);
    machine.fake.addFloat("F1Ac", 20000);
    machine.fake.addFloat("F1Mn", 1200);
    machine.fake.addFloat("PSTR", 7.125f);
    ThermalReader reader = machine.reader("Apple M1");
    const ThermalMetrics metrics = reader.sample();
    EXPECT_EQ(metrics.source, "smc");
    ASSERT_EQ(metrics.sensors.size(), 3u);
    EXPECT_EQ(metrics.sensors[1].name, "CPU performance core 2");
    EXPECT_EQ(metrics.cpuC, 47.0);
    EXPECT_EQ(metrics.cpuMaxC, 52.7);
    EXPECT_EQ(metrics.gpuC, 60.0);
    EXPECT_FALSE(metrics.socC);
    EXPECT_EQ(metrics.fanCount, 2);
    EXPECT_EQ(metrics.fans, (std::vector<FanReading>{{0, 1235, std::nullopt, 6000.0}})) << "20000 rpm drops fan 1";
    EXPECT_EQ(metrics.systemPowerW, 7.13);
    EXPECT_EQ(reader.diagnostics(),
              (std::map<std::string, std::string>{
                  {"family", "m1"}, {"cpuKeys", "table"}, {"smcKeys", "12"}, {"sensors", "4"}}));

    const auto limitReads = [&] {
        return machine.log.calls[std::pair(SMCReader::fourCC("F0Mx"), SMCReader::kCommandReadValue)];
    };
    const int before = limitReads();
    reader.sample();
    EXPECT_EQ(limitReads(), before) << "limits are read once";
}

TEST(ThermalReader, ControllerFanCount)
{
    struct Case {
        const char* what;
        std::optional<float> fanNumber;
        std::optional<int64_t> expected;
    };
    const Case cases[] = {
        {"twelve reported", 12.0f, 8},
        {"absurdly many", 1e30f, 8},
        {"negative", -3.0f, 0},
        {"no FNum key", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SmcMachine machine;
        machine.fake.addSp78("Tp01", 50);
        if (c.fanNumber)
            machine.fake.addFloat("FNum", *c.fanNumber);
        for (int fan = 0; fan < 12; ++fan)
            machine.fake.addFloat("F" + std::to_string(fan) + "Ac", 1000);
        const ThermalMetrics metrics = machine.reader("Apple M1").sample();
        EXPECT_EQ(metrics.fanCount, c.expected) << c.what;
        EXPECT_EQ(int64_t(metrics.fans.size()), c.expected.value_or(0)) << c.what;
    }
}

TEST(ThermalReader, ControllerWithoutProcessorSensorsGivesOnlyItsFanCount)
{
    SmcMachine machine;
    machine.fake.addSp78("TB0T", 30);
    machine.fake.addInt("FNum", "ui8 ", 1, 1);
    machine.fake.addFloat("F0Ac", 1500);
    ThermalReader reader = machine.reader("Apple M1", "laptop");
    const ThermalMetrics metrics = reader.sample();
    EXPECT_EQ(metrics.source, "hwmon") << "hwmon has the processor";
    EXPECT_EQ(reader.diagnostics().at("sensors"), "8");

    SmcMachine bare;
    bare.fake.addSp78("TB0T", 30);
    bare.fake.addInt("FNum", "ui8 ", 1, 1);
    const ThermalMetrics nothingElse = bare.reader("Apple M1").sample();
    EXPECT_EQ(nothingElse.fanCount, 1);
    EXPECT_TRUE(nothingElse.sensors.empty());
    EXPECT_FALSE(nothingElse.source);
}

TEST(ThermalReader, ControllerWithoutKeysLeavesFanCountAbsent)
{
    FakeSmcTransport::Log log;
    ManualUptimeClock clock;
    ThermalReader reader(std::nullopt, test::thermalTree("nohwmon"), clock,
                         [&] { return std::make_unique<FakeSmcTransport>(log); });
    const ThermalMetrics metrics = reader.sample();
    EXPECT_FALSE(metrics.fanCount);
    EXPECT_EQ(reader.diagnostics().at("cpuKeys"), "none");
}

} // namespace
} // namespace qelvane
