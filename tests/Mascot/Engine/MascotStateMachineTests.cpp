#include "Mascot/StateMachineDriver.h"

#include <cmath>
#include <limits>

namespace qelvane {
namespace {

using testing::cpuSample;
using testing::StateMachineDriver;

TEST(MascotStateMachineTest, InitialState)
{
    const MascotStateMachine machine;
    EXPECT_EQ(machine.state, MascotState{});
    EXPECT_FALSE(machine.ema.has_value());
    EXPECT_FALSE(machine.gait.has_value());
}

TEST(MascotStateMachineTest, SmoothingTimeConstant)
{
    const struct {
        double dt;
        double alpha;
    } cases[] = {
        {0.01, 1 - std::exp(-0.02)}, // short steps count as 0.05 s
        {0.0, 1 - std::exp(-0.02)},  {-3.0, 1 - std::exp(-0.02)}, {0.05, 1 - std::exp(-0.02)},
        {1.0, 1 - std::exp(-0.4)},   {2.5, 1 - std::exp(-1.0)},
    };
    for (const auto& c : cases) {
        StateMachineDriver d;
        EXPECT_DOUBLE_EQ(d.step(cpuSample(0.5), 0, 1000).load, 0.5); // first update takes the raw load
        EXPECT_NEAR(d.step(cpuSample(1.0), 1, c.dt).load, 0.5 + 0.5 * c.alpha, 1e-12) << c.dt;
    }
    EXPECT_NEAR(1 - std::exp(-0.02), 0.0198, 1e-4);
}

// A NaN reading must not poison the smoothed load for ever.
TEST(MascotStateMachineTest, NonFiniteRawLoadCountsAsZero)
{
    StateMachineDriver d;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(d.step(cpuSample(nan), 0).load, 0);
    d.step(cpuSample(0.6), 1);
    d.step(cpuSample(nan), 2);
    const MascotState state = d.step(cpuSample(0.6), 3);
    EXPECT_TRUE(std::isfinite(state.load));
    EXPECT_GT(state.load, 0);
    EXPECT_TRUE(MascotState::fromJson(state.toJson()).has_value());
}

TEST(MascotStateMachineTest, SpeedSensitivityIsClampedToASaneRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double sensitivity : {-5.0, -1e308, 0.0, 1e-300, 1e308, nan, inf, -inf}) {
        for (double load : {0.0, 0.3, 1.0}) {
            StateMachineDriver d;
            d.behavior.speedSensitivity = sensitivity;
            const MascotState state = d.step(cpuSample(load), 0);
            EXPECT_TRUE(std::isfinite(state.cyclesPerSecond)) << sensitivity << " " << load;
            EXPECT_GE(state.cyclesPerSecond, 0.6);
            EXPECT_LE(state.cyclesPerSecond, 3.0);
            const auto decoded = MascotState::fromJson(nlohmann::json::parse(state.toJson().dump()));
            ASSERT_TRUE(decoded.has_value()) << sensitivity;
            EXPECT_EQ(*decoded, state);
        }
    }
    // Ordinary settings pass unchanged.
    for (double sensitivity : {0.5, 0.75, 1.0, 2.0})
        EXPECT_EQ(MascotStateMachine::effectiveSensitivity(sensitivity), sensitivity);
    EXPECT_EQ(MascotStateMachine::effectiveSensitivity(nan), 0.75);
}

TEST(MascotStateMachineTest, SpeedByMood)
{
    // Cycle rate 0.6 to 3.0, sensitivity 1, load 0.5: base 1.8.
    StateMachineDriver d;
    d.behavior.speedSensitivity = 1.0;
    EXPECT_DOUBLE_EQ(d.step(cpuSample(0.5), 0).cyclesPerSecond, 1.8);

    MetricsSnapshot low = cpuSample(0.5);
    low.battery = BatteryMetrics{};
    low.battery->percent = 10;
    EXPECT_NEAR(d.step(low, 1).cyclesPerSecond, 1.8 * 0.6, 1e-12);

    MetricsSnapshot offline = cpuSample(0.5);
    offline.network.online = false;
    d.step(offline, 2);
    EXPECT_NEAR(d.step(offline, 5).cyclesPerSecond, 0.6 + 0.4 * 2.4, 1e-12);

    d.machine.celebrateUntil = d.at(7);
    EXPECT_EQ(d.step(cpuSample(0.5), 6).cyclesPerSecond, 1.0);
}

TEST(MascotStateMachineTest, SweatHysteresis)
{
    StateMachineDriver d;
    const double temperatures[] = {86, 84, 85.5, 83, 84.5, 82.5, 81};
    int changes = 0;
    bool sweating = false;
    for (int i = 0; i < 7; ++i) {
        const MascotState state = d.step(cpuSample(0.3, temperatures[i]), i);
        EXPECT_EQ(state.accessories.contains(MascotAccessories::sweat), d.machine.sweating);
        changes += d.machine.sweating != sweating;
        sweating = d.machine.sweating;
        if (i == 0) {
            EXPECT_TRUE(sweating);
        }
    }
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(sweating);
}

TEST(MascotStateMachineTest, SweatRearmsThirtySecondsAfterItStops)
{
    StateMachineDriver d;
    d.step(cpuSample(0.3, 86), 0);
    d.step(cpuSample(0.3, 80), 1); // stops at 1 s
    EXPECT_FALSE(d.machine.sweating);
    d.step(cpuSample(0.3, 86), 11);
    EXPECT_FALSE(d.machine.sweating);
    d.step(cpuSample(0.3, 86), 30.9);
    EXPECT_FALSE(d.machine.sweating);
    d.step(cpuSample(0.3, 86), 31);
    EXPECT_TRUE(d.machine.sweating);
}

TEST(MascotStateMachineTest, FlappingReadingsRespectTheRearms)
{
    StateMachineDriver d;
    int panics = 0;
    int sweats = 0;
    MascotMood previousMood = MascotMood::running;
    bool previousSweat = false;
    double previousCpu = 0;
    for (int t = 0; t < 180; ++t) {
        const double cpu = t % 22 < 14 ? 0.99 : 0.8;
        const int phase = t % 17;
        const double celsius = phase < 5 ? 88 : phase < 9 ? 84.5 : phase < 13 ? 83.5 : 80;
        const MascotState state = d.step(cpuSample(cpu, celsius), t);

        if (state.mood == MascotMood::panic && previousMood != MascotMood::panic)
            ++panics;
        if (previousMood == MascotMood::panic && state.mood != MascotMood::panic) {
            EXPECT_EQ(cpu, 0.8) << "panic ended at " << t;
            EXPECT_EQ(previousCpu, 0.99) << "panic ended late at " << t;
        }
        if (d.machine.sweating && !previousSweat)
            ++sweats;
        EXPECT_TRUE(state.mood == MascotMood::panic || state.mood == MascotMood::running) << t;
        previousMood = state.mood;
        previousSweat = d.machine.sweating;
        previousCpu = cpu;
    }
    EXPECT_EQ(panics, 4);
    EXPECT_EQ(sweats, 4);
}

TEST(MascotStateMachineTest, PanicNeedsTenPinnedSecondsAndRearms)
{
    StateMachineDriver d;
    for (int t = 0; t <= 9; ++t)
        EXPECT_NE(d.step(cpuSample(0.97), t).mood, MascotMood::panic) << t;
    EXPECT_EQ(d.step(cpuSample(0.97), 10).mood, MascotMood::panic);
    EXPECT_EQ(d.step(cpuSample(0.9), 11).mood, MascotMood::panic); // between the thresholds
    EXPECT_NE(d.step(cpuSample(0.84), 12).mood, MascotMood::panic); // ends at 12 s
    for (int t = 13; t < 42; ++t)
        EXPECT_NE(d.step(cpuSample(0.97), t).mood, MascotMood::panic) << t;
    EXPECT_EQ(d.step(cpuSample(0.97), 42).mood, MascotMood::panic);
}

} // namespace
} // namespace qelvane
