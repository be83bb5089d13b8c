/*
 * Checks the arithmetic and wording behind the settings page without mounting a view: summaries,
 * captions, stepper and slider values, the sensitivity curve, card chips and the version line.
 * Tests that need stored settings share one fixture, which puts them on an ephemeral store so that
 * each test starts from the defaults. A value goes in through a binding, as it would from a
 * control, and the test then reads the setting back to see what the conversion and the limits left
 * of it.
 */
#include "Model/AppInfo.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Settings/DefaultsStore.h"
#include "UI/DesignSystem/Components/FormSlider.h"
#include "UI/DesignSystem/Components/FormStepper.h"
#include "UI/Screens/Settings/SettingBindings.h"
#include "UI/Screens/Settings/SettingsRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace qelvane {
namespace settings_rules_test {

using namespace SettingsRules;
using SettingsRules::CurvePoint;

// gtest builds a new fixture for each test, so no value carries over. The store is declared first
// because members are initialised in declaration order and the settings are built from it.
struct Fixture : ::testing::Test {
    std::shared_ptr<DefaultsStore> store = DefaultsStore::ephemeral({});
    AppSettings settings{store};
};

using NotificationSummary = Fixture;

TEST_F(NotificationSummary, DefaultsAreFiveOfEightOn)
{
    // The count takes both groups because the switches it covers are split between them.
    EXPECT_EQ(enabledNotifications(settings.notifications, settings.general), 5);
    EXPECT_EQ(notificationsSummary(5, false), "5 of 8 on");
}

TEST_F(NotificationSummary, TheStreakReminderCountsAlthoughItIsAGeneralSetting)
{
    NotificationSettings& n = settings.notifications;
    // Seven of the eight switches live in the notification group. With them off the count is 0, so
    // the eighth, the reminder in the general group, is off by default.
    for (Setting<bool>* s : {&n.highCPU, &n.highTemperature, &n.batteryLow, &n.batteryFull, &n.diskAlmostFull,
                             &n.memoryCritical, &n.achievementUnlocked})
        s->set(false);
    EXPECT_EQ(enabledNotifications(n, settings.general), 0);
    settings.general.checkInReminders.set(true);
    EXPECT_EQ(enabledNotifications(n, settings.general), 1);
    EXPECT_EQ(notificationsSummary(1, false), "1 of 8 on");
    n.highCPU.set(true);
    n.batteryFull.set(true);
    EXPECT_EQ(enabledNotifications(n, settings.general), 3);
}

TEST(NotificationSummaryText, OffWinsThenUnavailableThenTheCount)
{
    struct Case {
        int enabled;
        bool denied;
        const char* summary;
    };
    // Nothing enabled gives "Off" even when permission is denied. With at least one switch on, a
    // denial hides the count, so 8 enabled reads "Unavailable" and not "8 of 8 on".
    for (const Case& c : {Case{0, false, "Off"}, Case{0, true, "Off"}, Case{1, true, "Unavailable"},
                          Case{8, true, "Unavailable"}, Case{8, false, "8 of 8 on"}, Case{3, false, "3 of 8 on"}})
        EXPECT_EQ(notificationsSummary(c.enabled, c.denied), c.summary) << c.enabled << " " << c.denied;
}

// What the stepper's buttons write, through the binding the screen gives it.
double press(const Binding<double>& b, const StepperSpec& spec, bool plus)
{
    // The next value is worked out from what the binding reads now, limited by the spec, then
    // written. Reading it back returns the value after the binding's own conversion, not the one
    // that was passed in.
    b.set(plus ? FormStepper::plus(b.peek(), spec.upper, spec.step)
               : FormStepper::minus(b.peek(), spec.lower, spec.step));
    return b.peek();
}

using Steppers = Fixture;

TEST_F(Steppers, HighCPUStopsAt99AndNeverLeavesItsRange)
{
    Setting<double>& t = settings.notifications.highCPUThreshold;
    const Binding<double> b = bind(t);
    t.set(0.95);
    // 0.95 plus the step of 0.05 would be 1.00, so the upper limit gives 0.99. The next press down
    // starts from there and lands on 0.94, not back on 0.95.
    EXPECT_DOUBLE_EQ(press(b, kHighCPUStepper, true), 0.99);
    EXPECT_EQ(highCPUText(t.peek()), "99%");
    EXPECT_NEAR(press(b, kHighCPUStepper, false), 0.94, 1e-12);
    EXPECT_EQ(highCPUText(t.peek()), "94%");
    t.set(0.5);
    EXPECT_DOUBLE_EQ(press(b, kHighCPUStepper, false), 0.5);
    EXPECT_EQ(highCPUText(0.9), "90%");
}

TEST_F(Steppers, BatteryIsAWholeNumberSeenAsADouble)
{
    // The setting holds an integer while the stepper works in doubles, so each press goes through
    // the converting binding: 15 + 5 is stored as 20.
    Setting<std::int64_t>& t = settings.notifications.batteryLowThreshold;
    const Binding<double> b = bindAsDouble(t);
    EXPECT_EQ(t.peek(), 15);
    EXPECT_EQ(batteryText(b.peek()), "15%");
    press(b, kBatteryStepper, true);
    EXPECT_EQ(t.peek(), 20);
    t.set(50);
    press(b, kBatteryStepper, true);
    EXPECT_EQ(t.peek(), 50);
    t.set(5);
    press(b, kBatteryStepper, false);
    EXPECT_EQ(t.peek(), 5);
    // A stored value outside the range shows as it is; plus steps from it.
    t.set(3);
    EXPECT_EQ(batteryText(b.peek()), "3%");
    // 3 + 5 gives 8: the value is neither raised to the lower limit of 5 before the step nor
    // rounded to a multiple of five.
    press(b, kBatteryStepper, true);
    EXPECT_EQ(t.peek(), 8);
    EXPECT_EQ(store->integer("notifications.batteryLowThreshold", 0), 8) << "written through at once";
}

TEST_F(Steppers, DiskRunsFrom5To100GBInFives)
{
    Setting<std::int64_t>& t = settings.notifications.diskFreeThresholdGB;
    const Binding<double> b = bindAsDouble(t);
    EXPECT_EQ(diskText(b.peek()), "10 GB");
    t.set(5);
    press(b, kDiskStepper, false);
    EXPECT_EQ(t.peek(), 5);
    int presses = 0;
    // The cap of 100 presses ends the loop should the value stop moving. From 5 to 100 in fives
    // takes 95 / 5 = 19 presses.
    while (t.peek() < 100 && presses < 100) {
        press(b, kDiskStepper, true);
        ++presses;
    }
    EXPECT_EQ(presses, 19);
    press(b, kDiskStepper, true);
    EXPECT_EQ(t.peek(), 100);
    EXPECT_EQ(diskText(b.peek()), "100 GB");
}

TEST_F(Steppers, WritingADoubleTruncatesTowardZeroAndIgnoresWhatIsNotANumber)
{
    Setting<std::int64_t>& t = settings.notifications.batteryLowThreshold;
    const Binding<double> b = bindAsDouble(t);
    b.set(19.9);
    EXPECT_EQ(t.peek(), 19);
    // The binding has no range of its own; the limits sit in the stepper, so a negative number is
    // stored here. Truncation toward zero makes it -7, where rounding down would give -8.
    b.set(-7.5);
    EXPECT_EQ(t.peek(), -7);
    // Neither NaN nor 1e300 has a 64-bit integer value, so both writes are dropped and the earlier
    // -7 stays.
    b.set(std::nan(""));
    EXPECT_EQ(t.peek(), -7);
    b.set(1e300);
    EXPECT_EQ(t.peek(), -7);
    EXPECT_FALSE(truncatedInt(std::numeric_limits<double>::infinity()));
    // The smallest 64-bit integer is a power of two and exact as a double, so the lower end of the
    // range is still accepted.
    EXPECT_EQ(truncatedInt(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
}

TEST(SettingsCaptions, AppearOnlyForTheirValue)
{
    // An empty result means that the row has no caption.
    EXPECT_EQ(showMascotCaption(false), "Text only. A small glyph shows if text is off too");
    EXPECT_FALSE(showMascotCaption(true));
    EXPECT_EQ(speedSourceCaption(LoadSource::busiest), "Whichever of CPU, GPU, memory or network works hardest");
    for (LoadSource s : {LoadSource::cpu, LoadSource::gpu, LoadSource::memory, LoadSource::network})
        EXPECT_FALSE(speedSourceCaption(s));
    EXPECT_EQ(highCPUCaption(true), "Above this for 2 minutes");
    EXPECT_FALSE(highCPUCaption(false));
}

TEST(Sensitivity, PositionAndSensitivityMapBothWays)
{
    struct Case {
        double s;
        double p;
    };
    // The slider runs against the stored number: position = (1 - s) / 0.5. A sensitivity of 1.0
    // sits at 0 and 0.5 at 1, while 0.55 gives 0.45 / 0.5 = 0.9.
    for (const Case& c : {Case{1.0, 0}, Case{0.75, 0.5}, Case{0.5, 1}, Case{0.55, 0.9}}) {
        EXPECT_NEAR(positionFromSensitivity(c.s), c.p, 1e-12);
        EXPECT_NEAR(sensitivityFromPosition(c.p), c.s, 1e-12);
    }
    // A stored value outside 0.5...1 maps by the same formula, off the slider's range.
    EXPECT_NEAR(positionFromSensitivity(0.3), 1.4, 1e-12);
}

TEST(Sensitivity, SubtitlesChangeAt062And088)
{
    struct Case {
        double s;
        const char* subtitle;
    };
    // Each boundary belongs to the band above it: 0.62 is already balanced and 0.88 already calm,
    // while 0.6199 and 0.8799 are not.
    for (const Case& c :
         {Case{0.5, "Sprints at the first hint of work"}, Case{0.6199, "Sprints at the first hint of work"},
          Case{0.62, "Balanced, the way Vadiz likes it"}, Case{0.75, "Balanced, the way Vadiz likes it"},
          Case{0.8799, "Balanced, the way Vadiz likes it"}, Case{0.88, "Saves the zoomies for real load"},
          Case{1.0, "Saves the zoomies for real load"}})
        EXPECT_EQ(sensitivitySubtitle(c.s), c.subtitle) << c.s;
}

TEST(Sensitivity, TheCurveRunsFromOneAboveTheBottomToOneBelowTheTop)
{
    for (double s : {0.5, 0.75, 1.0}) {
        // 25 points make 24 steps of 3 across the width of 72, so point 12 is at x = 36. Heights
        // follow y = 30 - 28 * load^s - 1, which keeps one unit free at the top and bottom.
        const std::vector<CurvePoint> points = curvePoints(s, 72, 30);
        ASSERT_EQ(points.size(), 25u);
        EXPECT_EQ(points.front(), (CurvePoint{0, 29}));
        EXPECT_EQ(points.back(), (CurvePoint{72, 1}));
        EXPECT_DOUBLE_EQ(points[12].x, 36);
        EXPECT_NEAR(points[12].y, 30 - 28 * std::pow(0.5, s) - 1, 1e-12);
    }
    // Calm draws the straight diagonal; Hyper rises early.
    EXPECT_NEAR(curveY(0.25, 1.0, 30), 22, 1e-12);
    // y grows downward, so the smaller value is higher on the drawing: at a load of 0.25, s = 0.5
    // gives 15 and s = 0.75 about 19.1.
    EXPECT_LT(curveY(0.25, 0.5, 30), curveY(0.25, 0.75, 30));
}

TEST(Sensitivity, TheLoadDotSitsOnTheCurveAndStaysInTheBox)
{
    EXPECT_EQ(loadMarker(0, 0.75, 72, 30), (CurvePoint{0, 29}));
    EXPECT_EQ(loadMarker(1, 0.75, 72, 30), (CurvePoint{72, 1}));
    // Loads beyond 0...1 are held at the nearer end, and NaN counts as no load, so the dot keeps a
    // drawable position.
    EXPECT_EQ(loadMarker(1.7, 0.75, 72, 30), (CurvePoint{72, 1}));
    EXPECT_EQ(loadMarker(-0.2, 0.75, 72, 30), (CurvePoint{0, 29}));
    EXPECT_EQ(loadMarker(std::nan(""), 0.75, 72, 30), (CurvePoint{0, 29}));
    const CurvePoint half = loadMarker(0.5, 0.5, 72, 30);
    EXPECT_DOUBLE_EQ(half.x, 36);
    EXPECT_NEAR(half.y, 30 - 28 * std::sqrt(0.5) - 1, 1e-12);
}

TEST_F(Fixture, TheSliderSnapsToTheBalancedDefaultWithin004OfTheMiddle)
{
    Setting<double>& s = settings.menuBar.speedSensitivity;
    const FormSlider slider{.value = bindSensitivityPosition(bind(s)), .lower = 0, .upper = 1, .detents = {0.5}};
    EXPECT_DOUBLE_EQ(slider.value.peek(), 0.5) << "the default 0.75 sits at the detent";
    // 0.465 and 0.535 are 0.035 from the detent and snap to it; 0.45 is 0.05 away and does not,
    // giving 1 - 0.45 / 2 = 0.775.
    for (double f : {0.465, 0.5, 0.535}) {
        // Moves the setting off the default first, so that finding 0.75 afterwards proves the
        // slider wrote it.
        s.set(0.6);
        slider.set(f);
        EXPECT_EQ(s.peek(), 0.75) << f;
    }
    slider.set(1);
    EXPECT_EQ(s.peek(), 0.5);
    slider.set(0);
    EXPECT_EQ(s.peek(), 1.0);
    slider.set(0.45);
    EXPECT_NEAR(s.peek(), 0.775, 1e-12);
}

TEST(CardChips, IdsCountsAndRows)
{
    EXPECT_EQ(cardID(MetricDetail::qelReport), "qelreport");
    EXPECT_EQ(cardID(MetricDetail::network), "network");
    const std::vector<MetricDetail>& cards = defaultChipCards();
    EXPECT_EQ(chipCount(cards, {}), "9 of 9");
    EXPECT_EQ(chipCount(cards, {"memory"}), "8 of 9");
    // The repeated "memory" is taken off once and "uptime" is not among these cards, so 9 - 2
    // leaves 7.
    EXPECT_EQ(chipCount(cards, {"memory", "memory", "uptime", "qelreport"}), "7 of 9") << "unknown ids do not count";
    const auto rows = chipRows(cards);
    EXPECT_EQ(rows[0],
              (std::vector<MetricDetail>{MetricDetail::cpu, MetricDetail::memory, MetricDetail::network,
                                         MetricDetail::disk}));
    EXPECT_EQ(rows[1], (std::vector<MetricDetail>{MetricDetail::gpu, MetricDetail::heat, MetricDetail::battery}));
    EXPECT_EQ(rows[2], (std::vector<MetricDetail>{MetricDetail::qelReport, MetricDetail::weather}));
}

TEST(CardChips, AClickAppendsAShownIdAndRemovesEveryCopyOfAHiddenOne)
{
    // Both results keep the order of the remaining ids. Removing every copy matters because one
    // left behind would keep the card hidden.
    EXPECT_EQ(toggledChip({"gpu"}, "memory"), (std::vector<std::string>{"gpu", "memory"}));
    EXPECT_EQ(toggledChip({"memory", "gpu", "memory"}, "memory"), (std::vector<std::string>{"gpu"}));
}

TEST(About, VersionLine)
{
    AppInfo info;
    info.version = "2.1.0";
    info.build = "42";
    EXPECT_EQ(versionText(info), "Version 2.1.0 (42)");
}

TEST_F(Fixture, BindingsOverOneSourceCompareEqualOnlyForTheSameMapping)
{
    // Bindings built separately are equal when source and mapping both match. The same setting
    // seen as a slider position differs from the setting itself, because the two read different
    // numbers.
    EXPECT_EQ(bind(settings.menuBar.speedSensitivity), bind(settings.menuBar.speedSensitivity));
    EXPECT_NE(bind(settings.menuBar.speedSensitivity), bind(settings.notifications.highCPUThreshold));
    EXPECT_NE(bind(settings.menuBar.speedSensitivity),
              bindSensitivityPosition(bind(settings.menuBar.speedSensitivity)));
    Observable<double> plain{0};
    EXPECT_NE(Binding<double>{&plain}, bind(settings.menuBar.speedSensitivity));
    EXPECT_EQ(Binding<double>{&plain}, Binding<double>{&plain});
}

} // namespace settings_rules_test
} // namespace qelvane
