#include "StateMachineDriver.h"

#include <vector>

namespace qelvane {
namespace {

using testing::cpuSample;
using testing::StateMachineDriver;

struct LocalMoment {
    int month;
    int day;
    int hour;
    int minute;
};

MascotAccessories headItemsAt(LocalMoment m, bool sleeping)
{
    StateMachineDriver d;
    const Date now = *d.calendar.date(2026, m.month, m.day, m.hour, m.minute);
    if (sleeping)
        d.machine.idleSince = now.addingSeconds(-120);
    const MascotState state = d.machine.update(cpuSample(0.0), d.behavior, d.character, now, 1);
    EXPECT_EQ(state.mood == MascotMood::sleeping, sleeping);
    MascotAccessories hats;
    for (auto member : {MascotAccessories::nightcap, MascotAccessories::pumpkin, MascotAccessories::santa}) {
        if (state.accessories.contains(member))
            hats.insert(member);
    }
    return hats;
}

TEST(MascotAccessoryRulesTest, SeasonalHatsAndNightcapInTheUsersZone)
{
    using A = MascotAccessories;
    const struct {
        LocalMoment moment;
        bool sleeping;
        MascotAccessories hats;
    } cases[] = {
        {{10, 17, 14, 30}, false, {}},
        {{10, 23, 23, 59}, false, {}},
        {{10, 24, 14, 30}, false, {A::pumpkin}},
        {{10, 24, 5, 0}, false, {A::pumpkin}},
        {{10, 31, 14, 30}, false, {A::pumpkin}},
        {{10, 31, 2, 30}, false, {A::nightcap}},
        {{10, 31, 4, 59}, false, {A::nightcap}},
        {{11, 1, 14, 30}, false, {}},
        {{12, 19, 23, 59}, false, {}},
        {{12, 20, 5, 0}, false, {A::santa}},
        {{12, 24, 14, 30}, false, {A::santa}},
        {{12, 26, 23, 59}, false, {A::santa}},
        {{12, 27, 14, 30}, false, {}},
        {{12, 27, 0, 30}, false, {A::nightcap}},
        {{3, 10, 22, 30}, true, {A::nightcap}},
        {{3, 10, 21, 59}, true, {}},
        {{3, 10, 6, 59}, true, {A::nightcap}},
        {{3, 10, 7, 0}, true, {}},
        {{12, 24, 23, 0}, true, {A::nightcap}},
        {{12, 24, 12, 0}, true, {A::santa}},
        {{3, 10, 22, 30}, false, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(headItemsAt(c.moment, c.sleeping), c.hats)
            << c.moment.month << "-" << c.moment.day << " " << c.moment.hour << ":" << c.moment.minute
            << (c.sleeping ? " sleeping" : "");
    }
}

// 03:30 UTC is 05:30 in Berlin in October: night in one zone, pumpkin time in the other.
TEST(MascotAccessoryRulesTest, HoursAreReadInTheCalendarZone)
{
    StateMachineDriver d;
    const Date moment = *Calendar::utc().date(2026, 10, 24, 3, 30);
    const MascotState berlin = d.machine.update(cpuSample(0.5), d.behavior, d.character, moment, 1);
    EXPECT_EQ(berlin.accessories, MascotAccessories{MascotAccessories::pumpkin});
    MascotStateMachine utc(Calendar::utc());
    const MascotState inUtc = utc.update(cpuSample(0.5), d.behavior, d.character, moment, 1);
    EXPECT_EQ(inUtc.accessories, MascotAccessories{MascotAccessories::nightcap});
}

TEST(MascotAccessoryRulesTest, ConditionAccessories)
{
    StateMachineDriver d;
    MetricsSnapshot snapshot = cpuSample(0.3, 86);
    snapshot.battery = BatteryMetrics{};
    snapshot.battery->charging = true;
    snapshot.battery->pluggedIn = true;
    snapshot.battery->percent = 50;
    snapshot.memory = MemoryMetrics{};
    snapshot.memory->pressure = MemoryPressure::warning;
    MascotState state = d.step(snapshot, 0);
    EXPECT_EQ(state.accessories,
              (MascotAccessories{MascotAccessories::charging, MascotAccessories::backpack, MascotAccessories::sweat}));

    snapshot.memory->pressure = MemoryPressure::normal;
    snapshot.battery->charging = false;
    snapshot.thermal.cpuC = 120; // overheated hides the sweat
    state = d.step(snapshot, 1);
    EXPECT_EQ(state.mood, MascotMood::overheated);
    EXPECT_TRUE(state.accessories.isEmpty());
    EXPECT_TRUE(d.machine.sweating);
}

TEST(MascotAccessoryRulesTest, BusiestBadgeNeedsLoadAboveAFifthAndAnActiveMood)
{
    StateMachineDriver d;
    d.behavior.speedSource = LoadSource::busiest;
    MetricsSnapshot snapshot = cpuSample(0.05);
    snapshot.gpu = GPUMetrics{};
    snapshot.gpu->utilization = 0.8;

    bool sawBadge = false;
    for (int t = 0; t < 10; ++t) {
        const MascotState state = d.step(snapshot, t, t == 0 ? 1 : 0.2);
        EXPECT_EQ(state.accessories.contains(MascotAccessories::gpu), state.load > 0.2) << t;
        sawBadge = sawBadge || state.accessories.contains(MascotAccessories::gpu);
    }
    EXPECT_TRUE(sawBadge);

    const struct {
        MetricsSnapshot snapshot;
        MascotAccessories::Member badge;
    } winners[] = {
        {[] {
             auto s = cpuSample(0.9);
             return s;
         }(),
         MascotAccessories::Member{}},
        {[] {
             auto s = cpuSample(0.1);
             s.network.downBps = 10'000'000;
             return s;
         }(),
         MascotAccessories::network},
        {[] {
             auto s = cpuSample(0.1);
             s.memory = MemoryMetrics{};
             s.memory->pressure = MemoryPressure::critical;
             return s;
         }(),
         MascotAccessories::memory},
    };
    for (const auto& w : winners) {
        StateMachineDriver e;
        e.behavior.speedSource = LoadSource::busiest;
        MascotAccessories expected;
        if (w.badge != MascotAccessories::Member{})
            expected.insert(w.badge);
        MascotState state = e.step(w.snapshot, 0);
        state.accessories.remove(MascotAccessories::backpack);
        EXPECT_EQ(state.accessories, expected);
    }

    // Not with another speed source, nor while resting.
    StateMachineDriver cpu;
    EXPECT_FALSE(cpu.step(snapshot, 0).accessories.contains(MascotAccessories::gpu));
    d.machine.celebrateUntil = d.at(100);
    EXPECT_FALSE(d.step(snapshot, 11).accessories.contains(MascotAccessories::gpu));
}

TEST(MascotAccessoryRulesTest, ReactionsOffShowNothing)
{
    StateMachineDriver d;
    d.behavior.stateReactions = false;
    d.behavior.speedSource = LoadSource::busiest;
    MetricsSnapshot snapshot = cpuSample(0.99, 120);
    snapshot.thermal.state = ThermalState::critical;
    snapshot.network.online = false;
    snapshot.gpu = GPUMetrics{};
    snapshot.gpu->utilization = 1.0;
    snapshot.battery = BatteryMetrics{};
    snapshot.battery->charging = true;
    snapshot.battery->percent = 3;
    const Date christmasNight = *d.calendar.date(2026, 12, 24, 2, 0);
    for (int t = 0; t < 40; ++t) {
        const MascotState state = d.machine.update(snapshot, d.behavior, d.character, christmasNight.addingSeconds(t),
                                                   1);
        EXPECT_EQ(state.mood, MascotMood::running) << t;
        EXPECT_TRUE(state.accessories.isEmpty()) << t;
    }
    d.machine.celebrateUntil = christmasNight.addingSeconds(100);
    const MascotState celebrating = d.machine.update(snapshot, d.behavior, d.character,
                                                     christmasNight.addingSeconds(41), 1);
    EXPECT_EQ(celebrating.mood, MascotMood::celebrating);
    EXPECT_TRUE(celebrating.accessories.isEmpty());
}

// Samples every second across local hours, midnight and a clock set back, in zones a whole, a half and a
// three-quarter hour off UTC: the hats are those of the hour and date at each sample, and the calendar is
// asked at most once per quarter hour plus once per local hour.
TEST(MascotAccessoryRulesTest, TheCalendarIsAskedOncePerQuarterHourAndTheHatsFollowEachSample)
{
    for (const char* zone : {"Europe/Berlin", "Asia/Kolkata", "Asia/Kathmandu"}) {
        const Calendar calendar = *Calendar::named(zone);
        MascotStateMachine machine(calendar);
        StateMachineDriver d;
        const Date start = *calendar.date(2026, 12, 26, 21, 7, 30);
        machine.idleSince = start.addingSeconds(-120); // asleep: the nightcap comes at 22:00
        const int samples = 3 * 3600;
        std::vector<Date> moments;
        for (int i = 0; i < samples; ++i)
            moments.push_back(start.addingSeconds(i + 0.25));
        moments.push_back(start.addingSeconds(3600)); // the clock set back over 22:00
        moments.push_back(start.addingSeconds(600));
        for (const Date now : moments) {
            const MascotState state = machine.update(cpuSample(0.0), d.behavior, d.character, now, 1);
            const CalendarFields local = calendar.fields(now);
            const bool night = local.hour < 7 || local.hour >= 22;
            const bool christmas = local.month == 12 && local.day <= 26;
            ASSERT_EQ(state.accessories.contains(MascotAccessories::nightcap), night) << zone << " " << local.hour;
            ASSERT_EQ(state.accessories.contains(MascotAccessories::santa), christmas && !night)
                << zone << " " << local.day;
        }
        EXPECT_LE(machine.calendarReads(), 3 * 4 + 3 + 2 + 2) << zone;
        EXPECT_GE(machine.calendarReads(), 3 * 4) << zone;
    }
}

} // namespace
} // namespace qelvane
