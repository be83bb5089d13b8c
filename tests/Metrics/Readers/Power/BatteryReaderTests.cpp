/*
 * Tests battery reporting at two levels: a reader that samples files below sys/class/power_supply
 * in a canned tree, and computeBattery, which is handed plain readings and needs neither files nor
 * a clock. The reader tests rewrite attributes between samples and move a manual clock. Since one
 * reader remembers what it found earlier, the order of writes, advances and samples is part of
 * what they check. The computation tests mostly run tables of readings and name the failing row.
 */
#include "Metrics/Thermal/ThermalTestTrees.h"

#include "Metrics/Readers/Power/BatteryReader.h"
#include "Metrics/Readers/CannedTree.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

// The answer starts empty, which stands for no answer. A test has to set it before moving the
// object into the reader, because ownership goes with it.
class FixedLowPowerMode final : public LowPowerModeSource {
public:
    std::optional<bool> answer;
    std::optional<bool> isLowPowerMode() override { return answer; }
};

TEST(BatteryReader, LaptopChargingOnMains)
{
    ManualUptimeClock clock;
    auto lowPower = std::make_unique<FixedLowPowerMode>();
    lowPower->answer = true;
    BatteryReader reader(test::thermalTree("laptop"), clock, std::move(lowPower));
    const auto battery = reader.sample();
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->percent, 57);
    EXPECT_TRUE(battery->charging);
    EXPECT_TRUE(battery->pluggedIn);
    EXPECT_FALSE(battery->fullyCharged);
    // 22.36 Wh are still to be filled, and 22.36 / 18.5 is about 1.209 h or 72.5 min, expected
    // here as 73 whole minutes.
    EXPECT_EQ(battery->timeRemainingMin, 73) << "(52 - 29.64) Wh at 18.5 W";
    EXPECT_EQ(battery->healthPct, 91.2);
    EXPECT_EQ(battery->condition, "Normal");
    EXPECT_EQ(battery->cycles, 231);
    EXPECT_EQ(battery->watts, 18.5);
    EXPECT_FALSE(battery->systemWatts);
    EXPECT_FALSE(battery->temperatureC);
    EXPECT_FALSE(battery->adapterWatts) << "a mains adapter does not say";
    EXPECT_TRUE(battery->lowPowerMode);
}

TEST(BatteryReader, DesktopIsNeverAskedAgain)
{
    const test::CannedTree tree;
    tree.write("sys/class/power_supply/hidpp_battery_0/type", "Battery\n");
    // The scope sets this pack apart: with Device it belongs to a peripheral, so the reader must
    // pass over it although its type is Battery.
    tree.write("sys/class/power_supply/hidpp_battery_0/scope", "Device\n");
    tree.write("sys/class/power_supply/hidpp_battery_0/status", "Discharging\n");
    ManualUptimeClock clock;
    BatteryReader reader(tree.trees(), clock);
    EXPECT_FALSE(reader.sample()) << "a mouse's battery is not the machine's";
    // This pack has no Device scope and is added after the first sample. The same reader still
    // reports nothing, so finding no machine battery the first time is a lasting result for that
    // reader.
    tree.write("sys/class/power_supply/BAT0/type", "Battery\n");
    tree.write("sys/class/power_supply/BAT0/status", "Discharging\n");
    EXPECT_FALSE(reader.sample());

    for (const char* machine : {"desktop", "nohwmon"}) {
        BatteryReader bare(test::thermalTree(machine), clock);
        EXPECT_FALSE(bare.sample()) << machine;
    }
}

// A discharging pack that reports charge and current rather than energy and power, next to a USB
// supply that is offline. Tests overwrite single attributes to move it into another state, and the
// next sample sees the new files. The figures are in millionths: 2000000 is 2 Ah, 12000000 is 12
// V.
struct Laptop {
    test::CannedTree tree;
    ManualUptimeClock clock;

    Laptop()
    {
        battery("type", "Battery");
        battery("present", "1");
        battery("status", "Discharging");
        battery("capacity", "40");
        battery("charge_now", "2000000");
        // Chosen to fall just below a limit: 3998000 / 5000000 is 79.96 %, which is shown as 80.0
        // but must still be judged as less than 80.
        battery("charge_full", "3998000");
        battery("charge_full_design", "5000000");
        battery("current_now", "1000000");
        battery("voltage_now", "12000000");
        battery("cycle_count", "10");
        // Tenths of a degree, so 305 is 30.5 degrees.
        battery("temp", "305");
        usb("type", "USB");
        usb("online", "0");
        // With the current limit below, this gives the adapter's rating: 20 V times 3.25 A is 65
        // W.
        usb("voltage_max", "20000000");
        usb("current_max", "3250000");
        // The blanks and the tab are there to be trimmed; the expected name has neither.
        usb("model_name", "  USB-C 65W\t");
    }
    void battery(const std::string& attribute, const std::string& value) const
    {
        tree.write("sys/class/power_supply/BAT1/" + attribute, value + "\n");
    }
    void usb(const std::string& attribute, const std::string& value) const
    {
        tree.write("sys/class/power_supply/ucsi-source-psy-USBC000:001/" + attribute, value + "\n");
    }
};

TEST(BatteryReader, DischargingOnChargeFigures)
{
    Laptop laptop;
    BatteryReader reader(laptop.tree.trees(), laptop.clock);
    const auto battery = reader.sample();
    ASSERT_TRUE(battery);
    EXPECT_FALSE(battery->pluggedIn);
    // 1 A at 12 V is 12 W. The current file carries no sign, so the minus comes from the
    // Discharging status.
    EXPECT_EQ(battery->watts, -12.0) << "an unsigned current while discharging";
    EXPECT_EQ(battery->timeRemainingMin, 120) << "2 Ah at 1 A";
    EXPECT_EQ(battery->healthPct, 80.0);
    EXPECT_EQ(battery->condition, "Service Recommended") << "79.96 before rounding";
    EXPECT_EQ(battery->temperatureC, 30.5);
    EXPECT_FALSE(battery->lowPowerMode);
}

TEST(BatteryReader, SlowRecordFollowsThePlugAndAgesOut)
{
    Laptop laptop;
    BatteryReader reader(laptop.tree.trees(), laptop.clock);
    // Fills the slow record with a cycle count of 10 at the clock's starting time. The later
    // checks depend on this first read having happened.
    ASSERT_TRUE(reader.sample());

    laptop.usb("online", "1");
    laptop.battery("status", "Charging");
    laptop.battery("cycle_count", "11");
    // The clock has not moved since the first sample, so only the change of plug can explain the
    // new cycle count.
    auto battery = reader.sample();
    EXPECT_TRUE(battery->pluggedIn);
    EXPECT_EQ(battery->adapterWatts, 65);
    EXPECT_EQ(battery->adapterName, "USB-C 65W");
    EXPECT_EQ(battery->cycles, 11) << "plugging in reads the slow values at once";

    laptop.battery("cycle_count", "12");
    laptop.battery("temp", "900");
    // The slow values were last read at the plug-in, so they are now 20 s old and the new count of
    // 12 must not show yet. The next step makes them 31 s old, and they are read again.
    laptop.clock.advance(20);
    EXPECT_EQ(reader.sample()->cycles, 11);
    laptop.clock.advance(11);
    battery = reader.sample();
    EXPECT_EQ(battery->cycles, 12);
    EXPECT_FALSE(battery->temperatureC) << "90 degrees is out of range";

    laptop.usb("online", "0");
    laptop.battery("status", "Discharging");
    // Unplugging takes effect at once too: the adapter's figures disappear without the clock
    // moving.
    battery = reader.sample();
    EXPECT_FALSE(battery->adapterWatts);
    EXPECT_FALSE(battery->adapterName);
}

TEST(BatteryReader, RemovedPackIsAbsentUntilItComesBack)
{
    Laptop laptop;
    BatteryReader reader(laptop.tree.trees(), laptop.clock);
    ASSERT_TRUE(reader.sample());
    // Unlike on the desktop above, this reader has already seen a battery, so an absent pack gives
    // an empty sample without ending the search.
    laptop.battery("present", "0");
    EXPECT_FALSE(reader.sample());
    laptop.battery("present", "1");
    EXPECT_TRUE(reader.sample()) << "a battery once seen is looked for again";
}

// Sets only the status and the plug. Each case adds the figures it is about, and the rest keep
// their defaults.
BatteryReadings readings(const std::string& status, bool pluggedIn)
{
    BatteryReadings r;
    r.status = status;
    r.pluggedIn = pluggedIn;
    return r;
}

TEST(BatteryComputation, PercentAndFullCharge)
{
    struct Case {
        const char* what;
        BatteryReadings readings;
        int64_t percent;
        bool fullyCharged;
    };
    auto withCapacity = [](BatteryReadings r, int64_t capacity) {
        r.capacityPct = capacity;
        return r;
    };
    auto withAmounts = [](BatteryReadings r, int64_t now, int64_t full) {
        r.now = now;
        r.full = full;
        return r;
    };
    // The percentage comes from the capacity file or else from the amounts, 4000 of 5000 being 80.
    // A full amount of 0 must give 0 and not divide, and 101 is cut to 100. Full charge follows
    // the status: Full counts even at 96, Not charging only at 100, and Charging not even there.
    const Case cases[] = {
        {"capacity file", withCapacity(readings("Discharging", false), 57), 57, false},
        {"from amounts", withAmounts(readings("Discharging", false), 4000, 5000), 80, false},
        {"no full amount", withAmounts(readings("Discharging", false), 80, 0), 0, false},
        {"over 100", withCapacity(readings("Charging", true), 101), 100, false},
        {"plugged, not charging, 100", withCapacity(readings("Not charging", true), 100), 100, true},
        {"plugged, not charging, 99", withCapacity(readings("Not charging", true), 99), 99, false},
        {"full", withCapacity(readings("Full", true), 96), 96, true},
        {"full on battery", withCapacity(readings("Full", false), 100), 100, true},
    };
    for (const Case& c : cases) {
        const auto battery = computeBattery(c.readings, {}, std::nullopt);
        EXPECT_EQ(battery.percent, c.percent) << c.what;
        EXPECT_EQ(battery.fullyCharged, c.fullyCharged) << c.what;
    }
}

TEST(BatteryComputation, TimeRemainingAndPower)
{
    struct Case {
        const char* what;
        BatteryReadings readings;
        std::optional<int64_t> minutes;
        std::optional<double> watts;
    };
    // The kernel's own estimate is used when there is one: 5700 s are 95 min. No amounts are set,
    // so the minutes can't come from a division.
    BatteryReadings kernelEstimate = readings("Charging", true);
    kernelEstimate.timeToFullSec = 5700;
    kernelEstimate.powerMicrowatts = 20000000;
    BatteryReadings stillEstimating = readings("Discharging", false);
    stillEstimating.now = 30000000;
    // A draw of zero must not be divided by. The power becomes -0.0 through the discharging sign,
    // which compares equal to 0.0.
    stillEstimating.powerMicrowatts = 0;
    BatteryReadings onEnergy = stillEstimating;
    // 30 Wh at 10 W last 3 h, hence 180 min.
    onEnergy.powerMicrowatts = 10000000;
    // 30 Wh at one microwatt would last 30 million hours, so no time is given while the tiny power
    // itself is still reported.
    BatteryReadings trickle = onEnergy;
    trickle.powerMicrowatts = 1;
    BatteryReadings pluggedIdle = onEnergy;
    pluggedIdle.status = "Not charging";
    pluggedIdle.pluggedIn = true;
    // An estimate of 10 min to empty is present on purpose: it must be ignored while the machine
    // is plugged in and not charging. The power stays positive here.
    pluggedIdle.timeToEmptySec = 600;
    BatteryReadings signedCurrent = readings("Discharging", false);
    // Already negative, so the discharging sign must not be applied twice: -1.5 A at 12 V is -18
    // W, not +18. No amount is set, hence no minutes.
    signedCurrent.currentMicroamps = -1500000;
    signedCurrent.voltageMicrovolts = 12000000;
    BatteryReadings noVoltage = signedCurrent;
    noVoltage.voltageMicrovolts = 0;
    const Case cases[] = {
        {"kernel estimate", kernelEstimate, 95, 20.0},
        {"no draw yet", stillEstimating, std::nullopt, -0.0},
        {"energy over power", onEnergy, 180, -10.0},
        {"a trickle is no estimate", trickle, std::nullopt, -0.000001},
        {"plugged in, not charging", pluggedIdle, std::nullopt, 10.0},
        {"signed current", signedCurrent, std::nullopt, -18.0},
        {"no voltage", noVoltage, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto battery = computeBattery(c.readings, {}, std::nullopt);
        EXPECT_EQ(battery.timeRemainingMin, c.minutes) << c.what;
        EXPECT_EQ(battery.watts, c.watts) << c.what;
    }
}

TEST(BatteryComputation, Condition)
{
    BatterySlowRecord slow;
    // Without design and full charge figures there is nothing to judge by, so the condition stays
    // empty instead of defaulting to Normal.
    EXPECT_FALSE(computeBattery(readings("Full", true), slow, std::nullopt).condition);
    slow.design = 5000;
    // Exactly 80 % of the design is still Normal, the other side of the 79.96 % case above. The
    // failure flag set next overrides that good ratio.
    slow.fullCharge = 4000;
    EXPECT_EQ(computeBattery(readings("Full", true), slow, std::nullopt).condition, "Normal");
    slow.permanentFailure = true;
    EXPECT_EQ(computeBattery(readings("Full", true), slow, std::nullopt).condition, "Service Recommended");
}

} // namespace
} // namespace qelvane
