/*
 * Checks the battery and heat detail screens, first through the static functions that turn metrics
 * into texts, levels, colours and geometry, then through mounted panels. The logic tests build
 * small metric values by hand and leave out fields to see which rows, notes or colours disappear.
 * The view tests edit a copy of the harness model's snapshot, apply it back and look for texts or
 * components in the tree. A panel that is already mounted has to settle after such a change before
 * it is searched. Temperatures stay in Celsius throughout, and the chosen unit affects just the
 * texts.
 */
#include "../PanelRootHarness.h"

#include "UI/DesignSystem/Components/CapacityBar.h"
#include "UI/DesignSystem/Components/HistoryChart.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/Screens/Details/BatteryDetail.h"
#include "UI/Screens/Details/HeatDetail.h"
#include "UI/Screens/Common/MetricReadings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qelvane;

namespace battery_heat_test {

// Sets the three fields that decide the battery's state and leaves the rest at their defaults, so
// a test adds just the measurements whose rows it wants.
BatteryMetrics battery(int percent, bool charging, bool plugged)
{
    BatteryMetrics b;
    b.percent = percent;
    b.charging = charging;
    b.pluggedIn = plugged;
    return b;
}

// Edits a copy of the current snapshot, so whatever the callback leaves alone keeps its value. The
// kinds passed in must name the part that was edited. If a view is already mounted, the caller
// settles the harness afterwards.
void changeSample(uitest::PanelHarness& h, const std::function<void(MetricsSnapshot&)>& edit, MetricKinds kinds)
{
    MetricsSnapshot sample = h.model->metrics().snapshot();
    edit(sample);
    h.model->metrics().apply(std::move(sample), kinds, true);
}

TemperatureSensor sensor(const char* name, SensorGroup group, double celsius) { return {name, group, celsius}; }

} // namespace battery_heat_test

using battery_heat_test::battery;
using battery_heat_test::changeSample;
using battery_heat_test::sensor;

TEST(BatteryDetailLogic, StatePillAndLevels)
{
    struct Case {
        BatteryMetrics b;
        const char* text;
        StatusLevel level;
    };
    // Charging is decided before the percentage, so 5% on a charger is still ok. On battery the
    // limits are inclusive: 10 is critical, 20 is warn and 21 is ok.
    for (const Case& c : {Case{battery(40, true, true), "Charging", StatusLevel::ok},
                          Case{battery(5, true, true), "Charging", StatusLevel::ok},
                          Case{battery(100, false, true), "On power adapter", StatusLevel::ok},
                          Case{battery(9, false, false), "On battery", StatusLevel::critical},
                          Case{battery(10, false, false), "On battery", StatusLevel::critical},
                          Case{battery(20, false, false), "On battery", StatusLevel::warn},
                          Case{battery(21, false, false), "On battery", StatusLevel::ok}}) {
        EXPECT_EQ(BatteryDetail::stateText(c.b), c.text) << c.b.percent;
        EXPECT_EQ(BatteryDetail::level(c.b), c.level) << c.b.percent;
    }
}

TEST(BatteryDetailLogic, PowerAndTimeRows)
{
    using Row = BatteryDetail::Row;
    BatteryMetrics full = battery(100, false, true);
    full.fullyCharged = true;
    // With the battery full and no current through it, the row falls back to what the whole system
    // draws.
    full.systemWatts = 7.46;
    full.watts = 0;
    BatteryMetrics notCharging = battery(80, false, true);
    notCharging.watts = 3.2;
    BatteryMetrics charging = battery(50, true, true);
    charging.watts = 27.6;
    charging.timeRemainingMin = 65;
    BatteryMetrics draining = battery(9, false, false);
    // A negative reading means the battery is giving power. The text drops the sign, since the
    // label already tells the direction.
    draining.watts = -11.4;
    BatteryMetrics silent = battery(60, false, false);
    struct Case {
        BatteryMetrics b;
        std::optional<Row> power;
        Row time;
    };
    // Watts show one decimal below 10 and none above, so 7.46 becomes 7.5 and 27.6 becomes 28.
    // Without a reading the power row is missing altogether, whereas the time row stays and says
    // that it is still calculating.
    for (const Case& c : {Case{full, Row{"System draw now", "7.5 W"}, Row{"Time to full", "Charged"}},
                          Case{notCharging, Row{"Power draw now", "3.2 W"}, Row{"Time to full", "Not charging"}},
                          Case{charging, Row{"Charging at", "28 W"}, Row{"Time to full", "1h 5m"}},
                          Case{draining, Row{"Power draw now", "11 W"}, Row{"Time to empty", "Calculating\u2026"}},
                          Case{silent, std::nullopt, Row{"Time to empty", "Calculating\u2026"}}}) {
        EXPECT_EQ(BatteryDetail::powerRow(c.b), c.power) << c.b.percent;
        EXPECT_EQ(BatteryDetail::timeRow(c.b), c.time) << c.b.percent;
    }
    // The cases above hold copies, so changing this battery now affects just the line below: 192
    // minutes are 3 hours and 12 minutes.
    draining.timeRemainingMin = 192;
    EXPECT_EQ(BatteryDetail::timeRow(draining), (Row{"Time to empty", "3h 12m"}));
}

TEST(BatteryDetailLogic, ConditionAdapterAndRows)
{
    EXPECT_EQ(BatteryDetail::conditionLevel("Normal"), StatusLevel::ok);
    // The condition is compared without regard to case, and a text other than normal counts as a
    // warning.
    EXPECT_EQ(BatteryDetail::conditionLevel("normal"), StatusLevel::ok);
    EXPECT_EQ(BatteryDetail::conditionLevel("Service Recommended"), StatusLevel::warn);

    BatteryMetrics b = battery(70, false, true);
    // The wattage decides this text, not the plugged-in flag, which is true here.
    EXPECT_EQ(BatteryDetail::adapterText(b), "Not connected");
    b.adapterWatts = 96;
    EXPECT_EQ(BatteryDetail::adapterText(b), "96 W");
    b.adapterName = "Barrel 19V";
    EXPECT_EQ(BatteryDetail::adapterText(b), "96 W");
    b.adapterName = "MagSafe Power Adapter";
    EXPECT_EQ(BatteryDetail::adapterText(b), "96 W");
    // The name is searched without regard to case for either spelling of the connector. The number
    // in the text comes from the measured watts, so a name without a number gives the same result.
    for (const char* name : {"96W USB-C Power Adapter", "usb-c pd", "USB Type-C charger"}) {
        b.adapterName = name;
        EXPECT_EQ(BatteryDetail::adapterText(b), "96 W USB-C") << name;
    }
    EXPECT_EQ(BatteryDetail::capacityText(92.5), "93%");
    EXPECT_EQ(BatteryDetail::capacityText(92.4), "92%");

    // A row appears when its value is known. The adapter, the time and the low power mode have
    // something to say even without a measurement, so they remain in this smallest case.
    EXPECT_EQ(BatteryDetail::healthLabels(battery(70, false, false)),
              (std::vector<std::string>{"Adapter", "Time to empty", "Low Power Mode"}));
    BatteryMetrics all = battery(70, true, true);
    all.healthPct = 90;
    all.condition = "Normal";
    all.cycles = 1234;
    all.temperatureC = 30;
    all.watts = 20;
    EXPECT_EQ(BatteryDetail::healthLabels(all),
              (std::vector<std::string>{"Maximum capacity", "Condition", "Cycle count", "Temperature", "Charging at",
                                        "Adapter", "Time to full", "Low Power Mode"}));
}

TEST(BatteryDetailLogic, PowerBarsGeometry)
{
    // 80 empty values followed by 2 to 11 make 90 bars, with a clear largest one at the end.
    std::vector<double> values(80, 0.0);
    for (int i = 0; i < 10; ++i)
        values.push_back(2 + i);
    const auto bars = PowerBars::bars(values, 269, 22);
    ASSERT_EQ(bars.size(), 90u);
    // The 89 gaps of 1 between the bars come off first, which leaves 180 / 90 = 2 for each bar.
    const double width = (269.0 - 89) / 90;
    for (int i = 0; i < 80; ++i) {
        // Zero still draws a bar of the minimum height. Its top edge lies at 22 minus that height
        // because y grows downwards and the bars stand on the bottom edge.
        EXPECT_DOUBLE_EQ(bars[i].rect.height, PowerBars::minimumHeight) << i;
        EXPECT_DOUBLE_EQ(bars[i].rect.y, 22 - PowerBars::minimumHeight);
    }
    EXPECT_DOUBLE_EQ(bars[89].rect.height, 22); // the largest reaches the top
    EXPECT_DOUBLE_EQ(bars[1].rect.x, width + 1);
    EXPECT_DOUBLE_EQ(bars[0].rect.width, width);
    // The corner radius is half the width, at most 1.5, so a bar 2 wide gets 1.
    EXPECT_DOUBLE_EQ(bars[0].radius, std::min(width * 0.5, 1.5));
    EXPECT_DOUBLE_EQ(bars[0].opacity, 0.35);
    // Opacity grows with the index divided by the count, so the newest of 90 bars reaches about
    // 0.993 and not quite 1.
    EXPECT_NEAR(bars[89].opacity, 0.35 + 0.65 * 89 / 90, 1e-12);
    // Small draws keep a top of 1 W; gaps count as nothing.
    const auto small = PowerBars::bars({0.5, std::nan(""), 0.25}, 10, 20);
    // With the top held at 1 W, 0.5 W fills half of the height of 20. Scaling to the largest value
    // instead would make a tiny draw look like a full load.
    EXPECT_DOUBLE_EQ(small[0].rect.height, 10);
    EXPECT_DOUBLE_EQ(small[1].rect.height, PowerBars::minimumHeight);
    EXPECT_DOUBLE_EQ(small[2].rect.height, 5);
    EXPECT_TRUE(PowerBars::bars({}, 10, 20).empty());
}

TEST(BatteryDetailView, NoBatteryShowsTheNoteAlone)
{
    uitest::PanelHarness h;
    changeSample(
        h, [](MetricsSnapshot& s) { s.battery.reset(); }, MetricKinds::battery);
    h.mountAt(views::View(BatteryDetail{HistoryRange::oneMinute}), {352, 900}, h.env(true));
    // A text lookup gives null when the text is nowhere in the tree, so the pairs of checks show
    // both what appears and what has gone.
    EXPECT_NE(h.text(BatteryDetail::noBatteryText), nullptr);
    EXPECT_EQ(h.text("Health"), nullptr);
    EXPECT_EQ(h.text("Adapter"), nullptr);

    changeSample(
        h,
        [](MetricsSnapshot& s) {
            BatteryMetrics b;
            b.percent = 50;
            b.lowPowerMode = true;
            s.battery = b;
        },
        MetricKinds::battery);
    // The panel is already mounted, so the new battery reaches the tree just after settling.
    h.settle();
    EXPECT_EQ(h.text(BatteryDetail::noBatteryText), nullptr);
    EXPECT_NE(h.text("Low Power"), nullptr);
    EXPECT_NE(h.text("On"), nullptr);
    // This battery has no condition, and its row is left out rather than shown empty.
    EXPECT_EQ(h.text("Condition"), nullptr);
}

TEST(HeatDetailLogic, YRanges)
{
    using R = HeatDetail::YRange;
    const double gap = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> values;
        R range;
    };
    // The axis spans at least 30 to 100 and widens in steps of ten. At the bottom 24 leads to 10
    // and 8 to 0. At the top 100 still fits, 101 leads to 110, and 130 leads to 140, which leaves
    // room above the curve. Gaps are ignored, and with no value left the range is 20 to 100.
    for (const Case& c : {Case{{42, 55, 71}, R{30, 100}}, Case{{60, 96}, R{30, 100}}, Case{{60, 105}, R{30, 110}},
                          Case{{60, 101}, R{30, 110}}, Case{{60, 100}, R{30, 100}}, Case{{}, R{20, 100}},
                          Case{{gap, gap}, R{20, 100}}, Case{{gap, 42, gap, 71}, R{30, 100}}, Case{{8, 30}, R{0, 100}},
                          Case{{24, 30}, R{10, 100}}, Case{{130}, R{30, 140}}}) {
        EXPECT_EQ(HeatDetail::yRange(c.values), c.range) << c.values.size();
    }
    // The ticks are the two ends and their middle, (30 + 100) / 2 = 65.
    EXPECT_EQ(HeatDetail::yTicks(R{30, 100}), (std::vector<double>{30, 65, 100}));
}

TEST(HeatDetailLogic, FahrenheitTextsOverCelsiusBands)
{
    const ChartHistory history{{42, 60, 71}, 1};
    // Values, ticks and bands stay in Celsius, and the unit enters through the format function
    // alone. Converting the values too would shift the curve against the bands.
    const HistoryChart chart = HeatDetail::historyChart(history, HistoryRange::fiveMinutes,
                                                        TemperatureUnit::fahrenheit);
    EXPECT_EQ(chart.yDomain, (ValueRange{30, 100}));
    EXPECT_EQ(chart.yTicks, (std::vector<double>{30, 65, 100}));
    ASSERT_EQ(chart.bands.size(), 2u);
    EXPECT_EQ(chart.bands[0].label, "warm");
    EXPECT_EQ(chart.bands[0].range, (ValueRange{80, 95}));
    // The upper band ends at the top of the axis, not at a fixed temperature of its own.
    EXPECT_EQ(chart.bands[1].range, (ValueRange{95, 100}));
    EXPECT_EQ(chart.format(30), "86°F");
    EXPECT_EQ(chart.format(100), "212°F");
    // The window is given in seconds, five minutes being 300.
    EXPECT_EQ(chart.window, 300);
    ASSERT_EQ(chart.series.size(), 1u);
    EXPECT_EQ(chart.series[0].values, history.values);
}

TEST(HeatDetailLogic, FanLabelsAndNotes)
{
    // The index starts at 0 and the number shown at 1. A lone fan needs no side, the first two of
    // several are left and right, and later ones are numbered.
    EXPECT_EQ(HeatDetail::fanLabel(0, 1), "Fan");
    EXPECT_EQ(HeatDetail::fanLabel(0, 2), "Left fan");
    EXPECT_EQ(HeatDetail::fanLabel(1, 2), "Right fan");
    EXPECT_EQ(HeatDetail::fanLabel(2, 3), "Fan 3");
    ThermalMetrics t;
    // An unknown fan count and a count of 0 are different statements: the first says that no
    // speeds are available, the second that there are no fans.
    EXPECT_EQ(HeatDetail::fanNote(t), std::string(HeatDetail::noFanSpeedsText));
    t.fanCount = 0;
    EXPECT_EQ(HeatDetail::fanNote(t), std::string(HeatDetail::noFansText));
    t.fans = {FanReading{0, 1200, std::nullopt, std::nullopt}};
    // A count of 0 wins even over a reading that is present.
    EXPECT_EQ(HeatDetail::fanNote(t), std::string(HeatDetail::noFansText));
    t.fanCount = 1;
    EXPECT_EQ(HeatDetail::fanNote(t), std::nullopt);
    t.fanCount.reset();
    // With the count unknown again, the reading itself is enough to drop the note.
    EXPECT_EQ(HeatDetail::fanNote(t), std::nullopt);
    // The fraction is cut off rather than rounded, so 1250.8 stays at 1,250.
    EXPECT_EQ(HeatDetail::rpmText(1250.8), "1,250 rpm");
    EXPECT_EQ(HeatDetail::rpmText(std::nan("")), "\u2013 rpm");
}

TEST(HeatDetailLogic, SensorGroupsBarsAndNames)
{
    // The order is mixed on purpose: the groups come out in a fixed order, while the sensors
    // inside a group keep the order they came in. No GPU sensor is given, so that group is absent.
    const std::vector<TemperatureSensor> sensors{
        sensor("Drive", SensorGroup::other, 40), sensor("Package", SensorGroup::cpu, 60),
        sensor("NVMe", SensorGroup::storage, 38), sensor("Core 1", SensorGroup::cpu, 58),
        sensor("Battery", SensorGroup::battery, 31)};
    const auto groups = HeatDetail::groups(sensors);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].title, "CPU");
    EXPECT_EQ(groups[0].sensors.size(), 2u);
    EXPECT_EQ(groups[0].sensors[0].name, "Package");
    EXPECT_EQ(groups[1].title, "Battery");
    EXPECT_EQ(groups[2].title, "Storage");
    EXPECT_EQ(groups[3].title, "Other");
    // The bar runs from 25 to 105 degrees over a width of 28, so 65 gives 40 / 80 × 28 = 14. At
    // least 8% of the width is drawn, which is 2.24. 31.4 lands exactly on that, colder readings
    // stay there, and readings above 105 stay at 28.
    EXPECT_DOUBLE_EQ(SensorCell::fillWidth(31.4), 2.24);
    EXPECT_DOUBLE_EQ(SensorCell::fillWidth(20), 2.24);
    EXPECT_DOUBLE_EQ(SensorCell::fillWidth(105), 28);
    EXPECT_DOUBLE_EQ(SensorCell::fillWidth(130), 28);
    EXPECT_DOUBLE_EQ(SensorCell::fillWidth(65), 14);
    // One string carries all three patterns, so each replacement has to leave the others intact.
    EXPECT_EQ(SensorCell::shortName("CPU performance core 1, CPU efficiency core 2, GPU cluster 3"),
              "P-core 1, E-core 2, Cluster 3");
}

TEST(HeatDetailLogic, TemperaturesFollowTheUnit)
{
    ThermalMetrics t;
    t.cpuC = 58;
    t.socC = 52;
    // No GPU temperature is set, and its part is left out together with the separator.
    EXPECT_EQ(HeatDetail::averages(t, TemperatureUnit::celsius), "CPU 58°C, SoC 52°C");
    // Rounding happens after the conversion: 58 gives 136.4 and so 136, while 52 gives 125.6 and
    // so 126.
    EXPECT_EQ(HeatDetail::averages(t, TemperatureUnit::fahrenheit), "CPU 136°F, SoC 126°F");
    EXPECT_EQ(HeatDetail::averages(ThermalMetrics{}, TemperatureUnit::celsius), "");
    EXPECT_EQ(HeatDetail::clusterTemp(t, CoreKind::performance, TemperatureUnit::celsius), "58°C");
    // The general CPU temperature is shown for the performance cores, while the efficiency cores
    // get no text without a reading of their own.
    EXPECT_EQ(HeatDetail::clusterTemp(t, CoreKind::efficiency, TemperatureUnit::celsius), std::nullopt);

    GPUMetrics gpu;
    gpu.utilization = 0.15;
    EXPECT_EQ(HeatDetail::gpuText(std::nullopt, t, TemperatureUnit::celsius), std::nullopt);
    EXPECT_EQ(HeatDetail::gpuText(gpu, t, TemperatureUnit::celsius), "15%");
    // The load alone gives a text but no colour, because the colour stands for heat.
    EXPECT_EQ(HeatDetail::gpuColor(t, true), std::nullopt);
    t.gpuC = 49;
    EXPECT_EQ(HeatDetail::gpuText(gpu, t, TemperatureUnit::celsius), "15% \u00B7 49°C");
    EXPECT_TRUE(HeatDetail::gpuColor(t, true).has_value());
    EXPECT_TRUE(HeatDetail::gpuColor(t, false).has_value());
    EXPECT_EQ(HeatDetail::stateLevel(ThermalState::nominal), StatusLevel::ok);
    EXPECT_EQ(HeatDetail::stateLevel(ThermalState::fair), StatusLevel::warn);
    EXPECT_EQ(HeatDetail::stateLevel(ThermalState::serious), StatusLevel::critical);
}

TEST(HeatDetailLogic, ThermoDialKnobAndStops)
{
    // The dial begins at 135 degrees and sweeps 270. Without a temperature the knob rests at a
    // fifteenth of that, 135 + 18 = 153, while the heat position stays at 0.
    EXPECT_DOUBLE_EQ(ThermoDial::fraction(std::nullopt), 1.0 / 15);
    EXPECT_DOUBLE_EQ(ThermoDial::knobDegrees(std::nullopt), 153);
    EXPECT_DOUBLE_EQ(ThermoDial::heatPosition(std::nullopt), 0);
    EXPECT_DOUBLE_EQ(ThermoDial::knobDegrees(67.5), 270);
    // Readings beyond either end stop at the ends of the sweep, 135 + 270 = 405 and 135.
    EXPECT_DOUBLE_EQ(ThermoDial::knobDegrees(120), 405);
    EXPECT_DOUBLE_EQ(ThermoDial::knobDegrees(20), 135);
    // The arc keeps at least 2% of the sweep, so at the cold end it stops at 140.4 degrees
    // although the knob stands at 135.
    EXPECT_DOUBLE_EQ(ThermoDial::arcEndDegrees(20), 135 + 270 * 0.02);
    EXPECT_DOUBLE_EQ(ThermoDial::heatPosition(95), 1);

    const double r = 36;
    // A length of 5 along the circle as a fraction of its circumference, about 0.022 for a radius
    // of 36. The gradient starts that much before the dial, at about 127 degrees.
    const double g = 5 / (2 * 3.141592653589793 * r);
    EXPECT_NEAR(ThermoDial::gradientStartDegrees(r), 135 - 360 * g, 1e-9);
    const auto stops = ThermoDial::stops(r);
    const auto& heat = Theme::Palette::heatStops();
    ASSERT_EQ(stops.size(), heat.size() + 2);
    EXPECT_EQ(stops.front().location, 0);
    EXPECT_EQ(stops.back().location, 1);
    // Gradient locations count a full turn, of which the dial covers 270 / 360 = 0.75. The heat
    // stops are therefore squeezed by that factor and moved by the early start, and one extra stop
    // at each end fills the rest of the circle.
    for (std::size_t i = 0; i < heat.size(); ++i)
        EXPECT_NEAR(stops[i + 1].location, g + heat[i].location * 0.75, 1e-12);
}

TEST(HeatDetailView, HistoryOnlyWithValuesAndATemperature)
{
    uitest::PanelHarness h;
    h.mountAt(views::View(HeatDetail{HistoryRange::oneMinute}), {352, 1400}, h.env(true));
    EXPECT_NE(h.text("Die map"), nullptr);
    EXPECT_NE(h.text("Left fan"), nullptr);
    EXPECT_NE(h.component<HistoryChart>(), nullptr);

    // No current temperature: no history section, the dial at rest, the notes.
    changeSample(
        h,
        [](MetricsSnapshot& s) {
            s.thermal = ThermalMetrics{};
            // The count is set to 0 explicitly, because an unset count would lead to the note
            // about missing speeds instead.
            s.thermal.fanCount = 0;
        },
        MetricKinds::sensors);
    h.settle();
    EXPECT_EQ(h.component<HistoryChart>(), nullptr);
    EXPECT_NE(h.text(HeatDetail::noSensorsText), nullptr);
    EXPECT_NE(h.text(HeatDetail::noFansText), nullptr);
    EXPECT_NE(h.text("Thermal nominal"), nullptr);
}

TEST(HeatDetailView, FahrenheitTexts)
{
    uitest::PanelHarness h;
    // The unit is set before mounting, so the first layout already uses it.
    h.model->settings().monitoring.temperatureUnit.set(TemperatureUnit::fahrenheit);
    h.mountAt(views::View(HeatDetail{HistoryRange::oneMinute}), {352, 1400}, h.env(true));
    // The same readings of 58, 49 and 52 degrees that the last check expects to be absent in
    // Celsius.
    EXPECT_NE(h.text("CPU 136°F, GPU 120°F, SoC 126°F"), nullptr);
    EXPECT_NE(h.component<HistoryChart>(), nullptr);
    EXPECT_EQ(h.text("CPU 58°C, GPU 49°C, SoC 52°C"), nullptr);
}

namespace battery_heat_test {

// Counts the node itself and then its whole subtree, depth first. The tests need it where the
// number of matches matters and not merely whether there is one.
std::size_t countNodes(const views::Node& node, const std::function<bool(const views::Node&)>& match)
{
    std::size_t n = match(node) ? 1 : 0;
    for (const auto& child : node.children())
        n += countNodes(*child, match);
    return n;
}

} // namespace battery_heat_test

TEST(HeatDetailView, FanBarsOnlyWithAMaximumSpeed)
{
    uitest::PanelHarness h;
    changeSample(
        h,
        [](MetricsSnapshot& s) {
            // The last field is the maximum speed. The first fan has one, the second has none, and
            // the third reports 0, which cannot serve as a full scale.
            s.thermal.fans = {FanReading{0, 1200, std::nullopt, 5000.0},
                              FanReading{1, 1300, std::nullopt, std::nullopt}, FanReading{2, 900, std::nullopt, 0.0}};
            s.thermal.fanCount = 3;
        },
        MetricKinds::sensors);
    h.mountAt(views::View(HeatDetail{HistoryRange::oneMinute}), {352, 1400}, h.env(true));
    EXPECT_NE(h.text("Left fan"), nullptr);
    EXPECT_NE(h.text("Right fan"), nullptr);
    EXPECT_NE(h.text("Fan 3"), nullptr);
    // A fan without a maximum still shows its speed as text and goes without the bar.
    EXPECT_NE(h.text("1,300 rpm"), nullptr);
    const std::size_t bars = battery_heat_test::countNodes(*h.host->root(), [](const views::Node& n) {
        // The node is recognised by the component type in its description, so the check does not
        // depend on any text or position.
        return dynamic_cast<const views::ComponentDesc<CapacityBar>*>(&n.desc()) != nullptr;
    });
    EXPECT_EQ(bars, 1u);
}

TEST(HeatDetailView, WithoutATemperatureTheDialAndTheLegendSaySoAndTheCoresAreGrey)
{
    uitest::PanelHarness h;
    h.mountAt(views::View(HeatDetail{HistoryRange::oneMinute}), {352, 1400}, h.env(true));
    // With a temperature in the sample the legend explains both colour and fill, which gives the
    // baseline for the change below.
    EXPECT_NE(h.text("color = heat, fill = load"), nullptr);
    EXPECT_EQ(h.text("No sensor"), nullptr);

    // Clears all thermal data at once, while the core loads remain, so the die map still has a
    // fill to show.
    changeSample(h, [](MetricsSnapshot& s) { s.thermal = ThermalMetrics{}; }, MetricKinds::sensors);
    h.settle();
    EXPECT_EQ(h.text("color = heat, fill = load"), nullptr);
    EXPECT_NE(h.text("no CPU temperature, fill = load"), nullptr);
    EXPECT_NE(h.text("No sensor"), nullptr);
}

TEST(HeatDetailView, WithNothingMeasuredTheStatePillSaysUnknown)
{
    uitest::PanelHarness h;
    changeSample(
        h,
        [](MetricsSnapshot& s) {
            s.thermal = ThermalMetrics{};
            // Without this flag the default state would read as nominal, though nothing was
            // measured.
            s.thermal.stateKnown = false;
        },
        MetricKinds::sensors);
    h.mountAt(views::View(HeatDetail{HistoryRange::oneMinute}), {352, 1400}, h.env(true));
    EXPECT_NE(h.text("No sensor"), nullptr);
    EXPECT_NE(h.text("Thermal unknown"), nullptr);
    EXPECT_EQ(h.text("Thermal nominal"), nullptr) << "nominal is only the default where nothing reports a state";
}

TEST(HeatDetailLogic, DieMapColoursByHeatOnlyWithAProcessorTemperature)
{
    CPUMetrics cpu;
    // The loads differ widely, 0.5 and 0.05, so a colour that followed the load would show up as a
    // difference between the two cores.
    cpu.perCore = {CoreLoad{0, CoreKind::performance, 0.5, 0.4, 0.9}, CoreLoad{1, CoreKind::efficiency, 0.05, 0.05, 0.1}};
    struct Case {
        const char* name;
        ThermalMetrics thermal;
        bool byHeat;
    };
    ThermalMetrics none;
    ThermalMetrics cpuC;
    cpuC.cpuC = 61;
    ThermalMetrics sensorOnly;
    // A single CPU sensor is enough to colour by heat, even without the overall CPU temperature.
    sensorOnly.sensors = {sensor("CPU performance core 1", SensorGroup::cpu, 70)};
    ThermalMetrics gpuOnly; // a GPU temperature says nothing of the cores
    gpuOnly.gpuC = 55;
    gpuOnly.sensors = {sensor("GPU cluster 1", SensorGroup::gpu, 55)};
    for (const Case& c : {Case{"none", none, false}, Case{"cpuC", cpuC, true}, Case{"sensor", sensorOnly, true},
                          Case{"gpu only", gpuOnly, false}}) {
        for (bool dark : {false, true}) {
            // One colour comes back per core, in both branches and in both schemes, and the legend
            // has to agree with the branch taken.
            const std::vector<RGBAColor> colors = HeatDetail::dieMapColors(cpu, c.thermal, dark);
            ASSERT_EQ(colors.size(), 2u) << c.name;
            if (c.byHeat) {
                EXPECT_EQ(colors, MetricReadings::coreTemperatureColors(cpu, c.thermal, dark)) << c.name;
                EXPECT_EQ(HeatDetail::dieMapLegend(c.thermal), "color = heat, fill = load") << c.name;
            } else {
                // A busy and an idle core look alike: no colour claims a heat.
                EXPECT_EQ(colors[0], MetricReadings::unmeasuredCoreColor(dark)) << c.name;
                EXPECT_EQ(colors[1], MetricReadings::unmeasuredCoreColor(dark)) << c.name;
                EXPECT_EQ(HeatDetail::dieMapLegend(c.thermal), "no CPU temperature, fill = load") << c.name;
            }
        }
    }
}
