/*
 * Drives the alert rules with hand-made metric samples and app events at chosen times, and checks
 * which alerts are posted, suppressed or left out. A condition has to hold, for some kinds over a
 * span of time, and its kind has to be armed; then the gate looks at the open panel, the cooldown
 * and the hourly budget. The rules object carries the armed kinds, timers and post stamps from
 * call to call, so the order and times of the calls within a test matter. The last tests cover the
 * alert texts, the JSON form of decisions and the count of switches.
 */
#include "Model/Notifications/AlertRules.h"

#include "Shop/Model/Achievement.h"
#include "Shop/Model/AchievementID.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace alert_rules_test {

using Kind = AlertKind;
using D = AlertDecision;

// A fixed start keeps the tests independent of the real clock. Times are written as offsets from
// it, and negative ones put stamps into the past.
const Date t0 = Date::fromUnixSeconds(1'800'000'000);

Date at(double seconds) { return t0.addingSeconds(seconds); }

// High CPU and battery full are off by default, so tests of those kinds would see no alert without
// this.
AlertPreferences everythingOn()
{
    AlertPreferences preferences;
    preferences.highCPU = true;
    preferences.batteryFull = true;
    return preferences;
}

// The mascot name and the unit given here appear in the expected texts further down.
AlertRules rules(AlertPreferences preferences = everythingOn())
{
    return AlertRules(preferences, "Vadiz", TemperatureUnit::celsius);
}

// A sample that triggers nothing: cool, idle, no battery, no memory or disk part.
MetricsSnapshot calm()
{
    MetricsSnapshot sample;
    sample.cpu.total = 0.1;
    return sample;
}

// Without a cpuC value the sample has no CPU sensor, so the state alone has to trigger the alert.
MetricsSnapshot thermal(ThermalState state, std::optional<double> cpuC)
{
    MetricsSnapshot sample = calm();
    sample.thermal.state = state;
    sample.thermal.cpuC = cpuC;
    return sample;
}

MetricsSnapshot battery(std::int64_t percent, bool pluggedIn = false, bool charging = false)
{
    MetricsSnapshot sample = calm();
    // The battery part is optional and has to be created before its fields are set; calm() leaves
    // it out, which means a machine without a battery.
    sample.battery = BatteryMetrics{};
    sample.battery->percent = percent;
    sample.battery->pluggedIn = pluggedIn;
    sample.battery->charging = charging;
    return sample;
}

MetricsSnapshot memory(MemoryPressure pressure)
{
    MetricsSnapshot sample = calm();
    sample.memory = MemoryMetrics{};
    sample.memory->pressure = pressure;
    return sample;
}

// The volume is marked as root because the disk rule looks at the root volume. Sizes are decimal,
// so 5'000'000'000 stands for 5 GB.
MetricsSnapshot disk(std::int64_t availableBytes, std::int64_t totalBytes = 500'000'000'000)
{
    MetricsSnapshot sample = calm();
    VolumeInfo root;
    root.name = "System";
    root.isRoot = true;
    root.totalBytes = totalBytes;
    root.availableBytes = availableBytes;
    sample.disks.volumes = {root};
    return sample;
}

// The load is a fraction: 0.94 shows up as 94% in the alert title.
MetricsSnapshot cpu(double total)
{
    MetricsSnapshot sample = calm();
    sample.cpu.total = total;
    return sample;
}

// Demands exactly one decision, so a second alert or a suppression beside the expected post fails
// the test as well.
bool posts(const std::vector<D>& decisions, Kind kind)
{
    return decisions.size() == 1 && decisions[0].alert() && decisions[0].kind() == kind;
}

std::string reasonOf(const std::vector<D>& decisions)
{
    // This check also guards the std::get below, which would throw on a post. The placeholder
    // makes the comparison fail with a readable text instead.
    if (decisions.size() != 1 || decisions[0].alert())
        return "<no single suppression>";
    return std::get<D::Suppressed>(decisions[0].value).reason;
}

// Fires the kind once (panel closed), then feeds `steps` in order and checks each result.
struct Step {
    // Besides the kind under test the sample should trigger nothing, because a step accepts one
    // post or an empty result.
    MetricsSnapshot sample;
    // Offset from t0. Sustain timers and cooldowns are measured between these values, so the gaps
    // between steps are part of the test.
    double seconds;
    std::optional<Kind> posted; // a post of this kind, or nothing at all
    bool armedAfter;
};

// The rules are taken by reference and keep their state, so a test can go on with the same object
// after the steps.
void run(AlertRules& r, Kind kind, const std::vector<Step>& steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto decisions = r.evaluate(steps[i].sample, at(steps[i].seconds), false);
        if (steps[i].posted)
            EXPECT_TRUE(posts(decisions, *steps[i].posted)) << "step " << i;
        else
            EXPECT_TRUE(decisions.empty()) << "step " << i << ": " << (decisions.empty() ? "" : decisions[0].logLine());
        // Checked after each step, since a silent result alone does not tell a disarmed kind from
        // an armed one whose condition does not hold.
        EXPECT_EQ(r.armed.contains(kind), steps[i].armedAfter) << "step " << i;
    }
}

TEST(AlertRulesTest, TheGateHoldsDropsCoolsAndBudgetsInThatOrder)
{
    struct Case {
        const char* name;
        // Plants earlier posts straight into the rules' state, which saves replaying an hour of
        // samples.
        std::function<void(AlertRules&)> setUp;
        bool panelOpen;
        std::string reason; // empty: a post
        bool armedAfter;
    };
    // 100 degrees is below the firing point of 108, so here it is the serious state that raises
    // the alert.
    const MetricsSnapshot hot = thermal(ThermalState::serious, 100);
    const std::vector<Case> cases = {
        {"armed, panel closed: post", [](AlertRules&) {}, false, "", false},
        {"panel open: held once, stays armed", [](AlertRules&) {}, true, "panel open (held, stays armed)", true},
        {"cooldown before budget",
         [](AlertRules& r) {
             // The last alert was 600 s ago, inside the 1800 s cooldown, and four recent posts
             // have used up the budget too. The reason names the cooldown, which shows that it is
             // checked first. The kind ends up disarmed although nothing was posted.
             r.lastFired[Kind::highTemperature] = at(-600);
             r.recent = {at(-10), at(-9), at(-8), at(-7)};
         },
         false, "cooldown 30 min", false},
        {"budget of the family",
         [](AlertRules& r) {
             // Four posts within the hour fill the budget. The oldest is 3599 s old and still
             // counts; in the next case it is 3600 s old, which leaves three and lets the alert
             // through.
             r.recent = {at(-3599), at(-100), at(-50), at(-1)};
         },
         false, "alert budget 4/h", false},
        {"a post an hour old no longer counts",
         [](AlertRules& r) {
             r.recent = {at(-3600), at(-100), at(-50), at(-1)};
         },
         false, "", false},
        {"the fun budget is the fun family's only",
         [](AlertRules& r) { r.recentFun = {at(-10), at(-9), at(-8), at(-7), at(-6), at(-5)}; }, false, "", false},
    };
    for (const Case& c : cases) {
        AlertRules r = rules();
        c.setUp(r);
        // A fresh rules object per case keeps one case's stamps and armed kinds out of the next.
        const auto decisions = r.evaluate(hot, at(0), c.panelOpen);
        if (c.reason.empty())
            EXPECT_TRUE(posts(decisions, Kind::highTemperature)) << c.name;
        else
            EXPECT_EQ(reasonOf(decisions), c.reason) << c.name;
        EXPECT_EQ(r.armed.contains(Kind::highTemperature), c.armedAfter) << c.name;
    }
}

TEST(AlertRulesTest, ADisarmedKindSaysNothingAndTheDiskCooldownReadsInMinutes)
{
    AlertRules r = rules();
    EXPECT_TRUE(posts(r.evaluate(disk(5'000'000'000), at(0), false), Kind::diskAlmostFull));
    // Silent because the first post disarmed the kind. A disarmed kind gives no decision at all,
    // not even a suppression with a reason.
    EXPECT_TRUE(r.evaluate(disk(5'000'000'000), at(10), false).empty());
    r.evaluate(disk(20'000'000'000), at(20), false); // re-arms
    // Armed again, but only 30 s after the first post, so now the cooldown answers: 1440 minutes
    // is a full day.
    EXPECT_EQ(reasonOf(r.evaluate(disk(5'000'000'000), at(30), false)), "cooldown 1440 min");
}

// While the panel is open a lasting condition is reported as held once and then stays quiet. The
// kind remains armed, so the first sample after closing posts it and clears the held mark.
TEST(AlertRulesTest, HeldWhileThePanelIsOpenPostsWhenItClosesButEventsAreDropped)
{
    AlertRules r = rules();
    const MetricsSnapshot hot = thermal(ThermalState::critical, std::nullopt);
    EXPECT_EQ(reasonOf(r.evaluate(hot, at(0), true)), "panel open (held, stays armed)");
    EXPECT_TRUE(r.evaluate(hot, at(5), true).empty());
    EXPECT_TRUE(r.held.contains(Kind::highTemperature));
    EXPECT_TRUE(posts(r.evaluate(hot, at(10), false), Kind::highTemperature));
    EXPECT_FALSE(r.held.contains(Kind::highTemperature));

    // An event happens once and has no condition to test again later, so it is dropped rather than
    // held, and the kind is disarmed.
    const auto dropped = r.event(AppEvent::achievementUnlocked(AchievementID::hotPaws), at(20), true);
    EXPECT_EQ(reasonOf(dropped), "panel open");
    EXPECT_FALSE(r.armed.contains(Kind::achievement));
    // Nothing comes of it once the panel closes: only the next event re-arms the kind.
    EXPECT_TRUE(r.evaluate(calm(), at(30), false).empty());
    EXPECT_TRUE(posts(r.event(AppEvent::achievementUnlocked(AchievementID::catNap), at(40), false), Kind::achievement));
}

// 108 is included in the firing range and 107.9 is not. Re-arming needs both a temperature below
// 90 and a state that is not hot: 95 in a fair state is too warm, and 60 in a serious state is
// refused because of the state.
TEST(AlertRulesTest, TemperatureFiresAt108AndReArmsBelow90InACalmState)
{
    AlertRules r = rules();
    run(r, Kind::highTemperature,
        {
            {thermal(ThermalState::nominal, 107.9), 0, std::nullopt, true},
            {thermal(ThermalState::nominal, 108), 1, Kind::highTemperature, false},
            {thermal(ThermalState::nominal, 108), 2, std::nullopt, false},
            {thermal(ThermalState::fair, 95), 3, std::nullopt, false},
            {thermal(ThermalState::serious, 60), 4, std::nullopt, false}, // still hot by state
            {thermal(ThermalState::nominal, 85), 5, std::nullopt, true},
        });
    // The SoC stands in when the CPU sensor is missing.
    MetricsSnapshot soc = calm();
    soc.thermal.socC = 110;
    // An hour later the kind has been re-armed by the 85 degree sample and its 30 minute cooldown
    // is over, so nothing but the SoC value is being tested.
    EXPECT_TRUE(posts(r.evaluate(soc, at(3600), false), Kind::highTemperature));
}

// With the threshold at 15, a battery at 17% stays disarmed and 20% re-arms. The gap of five
// points stops a level that hovers around the threshold from alerting again and again. Plugging in
// re-arms at once, even at 11%.
TEST(AlertRulesTest, BatteryLowFiresAtTheThresholdAndReArmsFiveAboveOrOnPluggingIn)
{
    AlertRules r = rules();
    run(r, Kind::batteryLow,
        {
            {battery(15), 0, Kind::batteryLow, false},
            {battery(17), 1, std::nullopt, false},
            {battery(20), 2, std::nullopt, true},
        });
    AlertRules plugged = rules();
    run(plugged, Kind::batteryLow,
        {
            {battery(10), 0, Kind::batteryLow, false},
            {battery(11, true), 1, std::nullopt, true},
        });
    // Charging without the plug reported counts as re-armed too, and never fires.
    AlertRules charging = rules();
    run(charging, Kind::batteryLow, {{battery(5, false, true), 0, std::nullopt, true}});
}

// 95% is still inside the gap and 94% re-arms, so a plugged-in battery that drifts slightly below
// full does not alert anew.
TEST(AlertRulesTest, BatteryFullFiresAt100AndReArmsBelow95)
{
    AlertRules r = rules();
    run(r, Kind::batteryFull,
        {
            {battery(100, true), 0, Kind::batteryFull, false},
            {battery(100, true), 1, std::nullopt, false},
            {battery(95, true), 2, std::nullopt, false},
            {battery(94, true), 3, std::nullopt, true},
        });
    MetricsSnapshot reported = battery(98, true);
    // The battery's own report of being full is enough, even though the percentage stops at 98.
    reported.battery->fullyCharged = true;
    AlertRules full = rules();
    EXPECT_TRUE(posts(full.evaluate(reported, at(0), false), Kind::batteryFull));
}

// The timer starts with the first critical sample and fires when ten seconds have passed, that is
// at 10 and not at 5. A warning clears a running timer but does not re-arm a kind that has fired;
// that takes normal pressure.
TEST(AlertRulesTest, MemoryMustStayCriticalForTenSecondsAndAWarningResetsTheTimer)
{
    AlertRules r = rules();
    run(r, Kind::memoryCritical,
        {
            {memory(MemoryPressure::critical), 0, std::nullopt, true},
            {memory(MemoryPressure::critical), 5, std::nullopt, true},
            {memory(MemoryPressure::critical), 10, Kind::memoryCritical, false},
            {memory(MemoryPressure::warning), 15, std::nullopt, false},
            {memory(MemoryPressure::normal), 20, std::nullopt, true},
        });
    AlertRules reset = rules();
    // The warning at 5 discards the first five seconds. The count starts over at 10, so 19 is one
    // second short and 20 fires.
    run(reset, Kind::memoryCritical,
        {
            {memory(MemoryPressure::critical), 0, std::nullopt, true},
            {memory(MemoryPressure::warning), 5, std::nullopt, true},
            {memory(MemoryPressure::critical), 10, std::nullopt, true},
            {memory(MemoryPressure::critical), 19, std::nullopt, true},
            {memory(MemoryPressure::critical), 20, Kind::memoryCritical, false},
        });
}

// The threshold is 10 GB: 9.99 GB fires, 11 GB leaves the kind disarmed, and 12 GB, exactly two
// above, re-arms it.
TEST(AlertRulesTest, DiskFiresBelowTheThresholdReArmsTwoGigabytesAboveAndIgnoresAnEmptyRoot)
{
    AlertRules r = rules();
    run(r, Kind::diskAlmostFull,
        {
            {disk(9'990'000'000), 0, Kind::diskAlmostFull, false},
            {disk(11'000'000'000), 1, std::nullopt, false},
            {disk(12'000'000'000), 2, std::nullopt, true},
        });
    AlertRules empty = rules();
    // Zero bytes free is below the threshold, but a total of zero means the volume has no usable
    // size, so it must not count as a full disk.
    EXPECT_TRUE(empty.evaluate(disk(0, 0), at(0), false).empty());
    EXPECT_TRUE(empty.armed.contains(Kind::diskAlmostFull));
}

TEST(AlertRulesTest, CPUMustStayHighForTwoMinutesAndReArmsOnlyTenPointsBelow)
{
    AlertRules r = rules();
    std::vector<Step> steps;
    // Samples come 7 s apart because a long gap between two samples would restart the timer.
    for (int s = 0; s <= 119; s += 7)
        steps.push_back({cpu(0.94), double(s), std::nullopt, true});
    steps.push_back({cpu(0.94), 119, std::nullopt, true});
    steps.push_back({cpu(0.94), 120, Kind::highCPU, false});
    steps.push_back({cpu(0.85), 125, std::nullopt, false}); // threshold - 0.05: timer reset, still disarmed
    steps.push_back({cpu(0.94), 130, std::nullopt, false});
    steps.push_back({cpu(0.79), 135, std::nullopt, true}); // below threshold - 0.1
    run(r, Kind::highCPU, steps);
    const auto last = r.evaluate(cpu(0.94), at(140), false);
    EXPECT_TRUE(last.empty());
    // The high sample at 130 had started a timer while the kind was disarmed. The stamp of 140
    // shows that the drop at 135 cleared it, so the two minutes are counted afresh.
    EXPECT_EQ(r.cpuHighSince, at(140));
}

TEST(AlertRulesTest, ASwitchedOffKindStillReArmsAndFiresOnceSwitchedOn)
{
    AlertPreferences off = everythingOn();
    off.highTemperature = false;
    AlertRules r = rules(off);
    // Puts the kind into the state it has after firing, so that the cool sample below has
    // something to re-arm.
    r.armed.erase(Kind::highTemperature);
    EXPECT_TRUE(r.evaluate(thermal(ThermalState::nominal, 50), at(0), false).empty());
    EXPECT_TRUE(r.armed.contains(Kind::highTemperature));
    // With the switch off the condition gives no decision and does not use up the armed state,
    // which is why the same heat posts as soon as the switch is on.
    EXPECT_TRUE(r.evaluate(thermal(ThermalState::critical, 50), at(1), false).empty());
    r.preferences.highTemperature = true;
    EXPECT_TRUE(posts(r.evaluate(thermal(ThermalState::critical, 50), at(2), false), Kind::highTemperature));
}

TEST(AlertRulesTest, FiveAlertKindsInAnHourSpendTheBudgetAndItRollsAfterAnHour)
{
    AlertRules r = rules();
    EXPECT_TRUE(posts(r.evaluate(thermal(ThermalState::critical, std::nullopt), at(0), false), Kind::highTemperature));
    EXPECT_TRUE(posts(r.evaluate(battery(10), at(60), false), Kind::batteryLow));
    EXPECT_TRUE(posts(r.evaluate(disk(1'000'000'000), at(120), false), Kind::diskAlmostFull));
    EXPECT_TRUE(posts(r.evaluate(battery(100, true), at(180), false), Kind::batteryFull));
    // Memory needs ten seconds of critical pressure, so this sample only starts the timer and the
    // next one reaches the gate.
    r.evaluate(memory(MemoryPressure::critical), at(240), false);
    EXPECT_EQ(reasonOf(r.evaluate(memory(MemoryPressure::critical), at(250), false)), "alert budget 4/h");
    EXPECT_FALSE(r.armed.contains(Kind::memoryCritical));
    // The suppressed alert leaves no stamp: the list holds the posts at 0, 60, 120 and 180.
    EXPECT_EQ(r.recent.size(), 4u);

    // Just inside the hour the budget still holds; once the first post is an hour old a re-armed kind posts.
    r.evaluate(memory(MemoryPressure::normal), at(3570), false);
    r.evaluate(memory(MemoryPressure::critical), at(3580), false);
    EXPECT_EQ(reasonOf(r.evaluate(memory(MemoryPressure::critical), at(3590), false)), "alert budget 4/h");
    // The refusal at 3590 disarmed the kind, so normal pressure has to come first and then another
    // ten critical seconds, from 3598 to 3608. By then the post at 0 is over an hour old and frees
    // a place.
    r.evaluate(memory(MemoryPressure::normal), at(3595), false);
    r.evaluate(memory(MemoryPressure::critical), at(3598), false);
    EXPECT_TRUE(posts(r.evaluate(memory(MemoryPressure::critical), at(3608), false), Kind::memoryCritical));
    // Expired stamps are removed from the list and the new post is appended, so it stays in order
    // of time.
    EXPECT_EQ(r.recent, (std::vector<Date>{at(60), at(120), at(180), at(3608)}));
}

TEST(AlertRulesTest, SevenAchievementsInAnHourPostSix)
{
    AlertRules r = rules();
    // The same achievement posts six times within seconds, so the fun kinds are limited by their
    // budget and not by a cooldown.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(
            posts(r.event(AppEvent::achievementUnlocked(AchievementID::helloHuman), at(i), false), Kind::achievement));
    EXPECT_EQ(reasonOf(r.event(AppEvent::achievementUnlocked(AchievementID::helloHuman), at(7), false)),
              "fun budget 6/h");
    // Purchases share the family and the switch.
    EXPECT_EQ(reasonOf(r.event(AppEvent::mascotPurchased("fox"), at(8), false)), "fun budget 6/h");
    r.preferences.achievementUnlocked = false;
    // At 4000 the six posts are over an hour old and the budget is free again. The empty result
    // therefore comes from the switch, which also covers purchases.
    EXPECT_TRUE(r.event(AppEvent::mascotPurchased("fox"), at(4000), false).empty());
    EXPECT_TRUE(r.event(AppEvent::panelClosed(), at(4000), false).empty());
}

TEST(AlertRulesTest, AClockSetBackNeitherCoolsNorBudgetsAlerts)
{
    AlertRules r = rules();
    const MetricsSnapshot hot = thermal(ThermalState::critical, std::nullopt);
    EXPECT_TRUE(posts(r.evaluate(hot, at(0), false), Kind::highTemperature));
    // Cools the machine down so that the kind is armed again; otherwise the later silence or post
    // would say nothing about the clock.
    r.evaluate(thermal(ThermalState::nominal, 40), at(10), false);
    r.recent = {at(10), at(20), at(30), at(40)}; // stamps of the future once the clock goes back
    // The clock goes back a day: the machine overheats again and is reported.
    EXPECT_TRUE(posts(r.evaluate(hot, at(-86400), false), Kind::highTemperature));
    // Stamps that lie ahead of the current time are thrown away, both for the cooldown and for the
    // budget. Kept, they would block alerts until the clock caught up with them, here for a whole
    // day.
    EXPECT_EQ(r.recent, std::vector<Date>{at(-86400)});

    // The fun kinds have no cooldown to fall into either.
    EXPECT_TRUE(posts(r.event(AppEvent::mascotPurchased("fox"), at(0), false), Kind::purchase));
    EXPECT_TRUE(posts(r.event(AppEvent::mascotPurchased("fox"), at(-60), false), Kind::purchase));
}

TEST(AlertRulesTest, ASleepBetweenSamplesRestartsTheSustainTimers)
{
    AlertRules r = rules();
    // High CPU for 20 s, the machine sleeps for ten minutes, high again on wake: no "for 2 min".
    r.evaluate(cpu(0.95), at(0), false);
    r.evaluate(cpu(0.95), at(20), false);
    // The samples at 20 and 620 are both high, but nothing was seen in the 600 s between them. The
    // timer therefore restarts at 620 instead of counting ten minutes of load.
    EXPECT_TRUE(r.evaluate(cpu(0.95), at(620), false).empty());
    EXPECT_EQ(r.cpuHighSince, at(620));
    // With samples every 30 s the two minutes count.
    AlertRules steady = rules();
    std::vector<D> last;
    for (int s = 0; s <= 120; s += 30)
        last = steady.evaluate(cpu(0.95), at(s), false);
    EXPECT_TRUE(posts(last, Kind::highCPU));

    AlertRules memoryRules = rules();
    memoryRules.evaluate(memory(MemoryPressure::critical), at(0), false);
    // A gap of 30 s is accepted, as the steady samples above show, and 31 s is too long. Without
    // the restart this sample would fire, as 31 s is well past the ten that memory needs.
    EXPECT_TRUE(memoryRules.evaluate(memory(MemoryPressure::critical), at(31), false).empty());
    EXPECT_EQ(memoryRules.memoryCriticalSince, at(31));
    // The clock set back restarts them as well.
    memoryRules.evaluate(memory(MemoryPressure::critical), at(5), false);
    EXPECT_EQ(memoryRules.memoryCriticalSince, at(5));
}

// Each case builds its alert through the real rules, so both the trigger and the wording are
// checked. Numbers are rounded for display: 108.4 becomes 108, 110 Celsius becomes 230 Fahrenheit,
// and 80 minutes become 1h 20m.
TEST(AlertRulesTest, TextsOfEveryKind)
{
    struct Case {
        const char* name;
        std::function<std::vector<D>(AlertRules&)> make;
        std::string title;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"temperature in Celsius",
         [](AlertRules& r) { return r.evaluate(thermal(ThermalState::nominal, 108.4), at(0), false); },
         "Vadiz is overheating", "It's 108°C in here. Maybe close something heavy?"},
        {"temperature in Fahrenheit",
         [](AlertRules& r) {
             r.temperatureUnit = TemperatureUnit::fahrenheit;
             return r.evaluate(thermal(ThermalState::nominal, 110), at(0), false);
         },
         "Vadiz is overheating", "It's 230°F in here. Maybe close something heavy?"},
        {"temperature without a sensor",
         [](AlertRules& r) { return r.evaluate(thermal(ThermalState::serious, std::nullopt), at(0), false); },
         "Vadiz is overheating", "The system reports a serious thermal state. Maybe close something heavy?"},
        {"battery low with time left",
         [](AlertRules& r) {
             MetricsSnapshot s = battery(7);
             s.battery->timeRemainingMin = 80;
             return r.evaluate(s, at(0), false);
         },
         "Battery low: 7%", "Vadiz is running on fumes, about 1h 20m left. Time to find a charger."},
        {"battery low", [](AlertRules& r) { return r.evaluate(battery(15), at(0), false); }, "Battery low: 15%",
         "Vadiz is running on fumes. Time to find a charger."},
        {"battery full", [](AlertRules& r) { return r.evaluate(battery(100, true), at(0), false); }, "Fully charged",
         "Battery is at 100%. You can unplug whenever you like."},
        {"memory",
         [](AlertRules& r) {
             r.evaluate(memory(MemoryPressure::critical), at(0), false);
             return r.evaluate(memory(MemoryPressure::critical), at(10), false);
         },
         "Memory pressure is critical", "Your computer is swapping hard. Quitting an app or two will help."},
        {"disk", [](AlertRules& r) { return r.evaluate(disk(6'400'000'000), at(0), false); }, "System is almost full",
         "Only 6.40 GB free. Time for a little spring cleaning."},
        {"CPU with a culprit",
         [](AlertRules& r) {
             std::vector<D> last;
             // Samples every 10 s keep the timer running; the one at 120 completes the two
             // minutes, so the last result is the one that holds the alert.
             for (int s = 0; s <= 120; s += 10) {
                 MetricsSnapshot sample = cpu(0.94);
                 ProcessRow busiest;
                 busiest.pid = 4242;
                 busiest.name = "firefox";
                 busiest.cpuPercent = 300;
                 sample.processes.topCPU = {busiest};
                 last = r.evaluate(sample, at(s), false);
             }
             return last;
         },
         "CPU at 94% for 2 min", "Vadiz has the zoomies. firefox is the busiest."},
        {"CPU alone",
         [](AlertRules& r) {
             std::vector<D> last;
             for (int s = 0; s <= 120; s += 10)
                 last = r.evaluate(cpu(0.94), at(s), false);
             return last;
         },
         "CPU at 94% for 2 min", "Vadiz has the zoomies."},
        {"achievement",
         [](AlertRules& r) { return r.event(AppEvent::achievementUnlocked(AchievementID::collector), at(0), false); },
         "Achievement unlocked: Collector", "Own 5 mascots. You earned 200 Fish."},
        {"purchase from the catalog",
         [](AlertRules& r) { return r.event(AppEvent::mascotPurchased("cat"), at(0), false); }, "Welcome home, Vadiz!",
         "Your new friend is ready to run in the tray."},
        {"purchase of an unknown mascot",
         [](AlertRules& r) { return r.event(AppEvent::mascotPurchased("goldenCAT"), at(0), false); },
         "Welcome home, Goldencat!", "Your new friend is ready to run in the tray."},
    };
    for (const Case& c : cases) {
        AlertRules r = rules();
        const auto decisions = c.make(r);
        ASSERT_EQ(decisions.size(), 1u) << c.name;
        // ASSERT rather than EXPECT, because the lines below dereference the alert and would crash
        // on a suppression.
        ASSERT_NE(decisions[0].alert(), nullptr) << c.name;
        EXPECT_EQ(decisions[0].alert()->title, c.title) << c.name;
        EXPECT_EQ(decisions[0].alert()->body, c.body) << c.name;
    }
    Achievement withStop = Achievement::definition(AchievementID::marathon);
    withStop.detail = "Ran far.";
    withStop.reward = 12345;
    EXPECT_EQ(AlertRules::achievementBody(withStop), "Ran far. You earned 12,345 Fish.");
    // Below 30 s the title counts seconds. From there on it rounds to whole minutes with halves
    // going up, so 30 s reads as 1 min and 90 s as 2 min.
    EXPECT_EQ(AlertRules::highCPUTitle(0.5, 29), "CPU at 50% for 29 s");
    EXPECT_EQ(AlertRules::highCPUTitle(0.5, 30), "CPU at 50% for 1 min");
    EXPECT_EQ(AlertRules::highCPUTitle(0.5, 90), "CPU at 50% for 2 min");
}

TEST(AlertRulesTest, DecisionsRoundTripThroughJSONAndABadObjectFailsWithTheExactMessage)
{
    const D post = D::post(Alert{Kind::batteryLow, "Battery low: 7%", "Plug in."});
    const D suppressed = D::suppressed(Kind::highCPU, "cooldown 30 min");
    // The exact text fixes the key order as well: kind, title, body is not alphabetical. Reading
    // goes through nlohmann::json, which sorts its keys, so decoding must not depend on that
    // order.
    EXPECT_EQ(post.toJSON().dump(),
              R"({"post":{"_0":{"kind":"batteryLow","title":"Battery low: 7%","body":"Plug in."}}})");
    EXPECT_EQ(suppressed.toJSON().dump(), R"({"suppressed":{"_0":"highCPU","reason":"cooldown 30 min"}})");
    for (const D& decision : {post, suppressed}) {
        const auto decoded = D::fromJSON(nlohmann::json::parse(decision.toJSON().dump()));
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.value(), decision);
    }
    EXPECT_EQ(post.alert()->identifier(), "qelvane.batteryLow");

    // A decision is either a post or a suppression, so its object must have exactly one key. Two
    // keys and none fail with the same message.
    const auto both = D::fromJSON(nlohmann::json::parse(
        R"({"post":{"_0":{"kind":"batteryLow","title":"t","body":"b"}},"suppressed":{"_0":"highCPU","reason":"r"}})"));
    ASSERT_FALSE(both.ok());
    EXPECT_EQ(both.error().message, "Invalid number of keys found, expected one.");
    EXPECT_EQ(D::fromJSON(nlohmann::json::object()).error().message, "Invalid number of keys found, expected one.");
    // The shape is right here, but "lowCPU" is not a known kind, so decoding reports an error
    // instead of picking some default.
    EXPECT_FALSE(D::fromJSON(nlohmann::json::parse(R"({"suppressed":{"_0":"lowCPU","reason":"r"}})")).ok());
}

TEST(AlertRulesTest, EnabledCountCountsTheSevenSwitches)
{
    AlertPreferences preferences;
    EXPECT_EQ(preferences.enabledCount(), 5); // the defaults: all but high CPU and battery full
    EXPECT_EQ(everythingOn().enabledCount(), 7);
    preferences = {};
    // High CPU and battery full are already off by default, so switching off these five brings the
    // count to zero.
    preferences.highTemperature = preferences.batteryLow = preferences.diskAlmostFull = false;
    preferences.memoryCritical = preferences.achievementUnlocked = false;
    EXPECT_EQ(preferences.enabledCount(), 0);
}

} // namespace alert_rules_test
} // namespace qelvane
