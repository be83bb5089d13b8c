/*
 * Steps the sky engine by hand with chosen conditions and times and checks how it eases towards
 * its targets. A step takes the conditions, the current time and whether to animate, and moves the
 * eased values, the ground distance and the mascot phase on from the last time seen. The engine
 * keeps this state between steps, so a test's first step sets the starting point for those after
 * it.
 */
#include "UI/Sky/SkyEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qelvane;

namespace {

SkyConditions conditions(SkyPhase phase, double load, double rain = 0)
{
    SkyConditions c;
    c.phase = phase;
    c.load = load;
    c.rain = rain;
    c.cyclesPerSecond = 2;
    return c;
}

} // namespace

TEST(SkyEngine, FirstStepSnaps)
{
    SkyEngine engine;
    engine.step(conditions(SkyPhase::night, 0.7, 1), 50, true);
    ASSERT_TRUE(engine.eased);
    EXPECT_EQ(engine.eased->nightness, 1);
    EXPECT_EQ(engine.eased->rain, 1);
    EXPECT_EQ(engine.eased->speed, 150);
    EXPECT_EQ(engine.eased->palette, Theme::Sky::night());
    EXPECT_EQ(engine.distance, 380);
    EXPECT_EQ(engine.mascotPhase, 0.3);
    EXPECT_EQ(engine.lastTime, 50);
}

TEST(SkyEngine, StepsEaseWithCappedTime)
{
    SkyEngine engine;
    engine.step(conditions(SkyPhase::day, 0), 10, true);
    engine.step(conditions(SkyPhase::night, 0.9, 1), 11, true); // dt capped at 0.25 s
    const auto& e = *engine.eased;
    // The second step counts as 0.25 s instead of 1 s, which puts the rain at 1 - exp(-0.3), a
    // rate of 1.2 a second. The distance uses the speed already eased in this step, 0.341 × 260 =
    // 88.7, so it gains about 22, and the phase goes from 0.3 to 0.3 + 0.25 × 2 = 0.8.
    EXPECT_NEAR(e.rain, 1 - std::exp(-0.3), 1e-12);
    EXPECT_NEAR(e.rain, 0.259, 5e-4);
    EXPECT_NEAR(e.nightness, 0.171, 5e-4);
    EXPECT_NEAR(e.speed / 260, 0.341, 5e-4);
    EXPECT_NEAR(engine.distance, 380 + 0.25 * e.speed, 1e-9);
    EXPECT_NEAR(engine.mascotPhase, 0.8, 1e-12);
    EXPECT_NE(e.palette, Theme::Sky::day());
    EXPECT_NE(e.palette, Theme::Sky::night());
}

TEST(SkyEngine, ClockGoingBackAdvancesNothing)
{
    SkyEngine engine;
    engine.step(conditions(SkyPhase::day, 0.7), 10, true);
    const auto before = *engine.eased;
    engine.step(conditions(SkyPhase::night, 0.2, 1), 5, true);
    EXPECT_EQ(*engine.eased, before);
    EXPECT_EQ(engine.distance, 380);
    EXPECT_EQ(engine.mascotPhase, 0.3);
    // The earlier time is still taken over: were it left at 10, the sky would stand still until
    // the clock had passed 10 again.
    EXPECT_EQ(engine.lastTime, 5);
}

TEST(SkyEngine, StillWhenNotAnimating)
{
    SkyEngine engine;
    engine.step(conditions(SkyPhase::day, 0.7), 10, false);
    engine.step(conditions(SkyPhase::day, 0.7, 1), 10.2, false);
    EXPECT_GT(engine.eased->rain, 0);
    EXPECT_EQ(engine.distance, 380);
    EXPECT_EQ(engine.mascotPhase, 0.3);
}

TEST(SkyEngine, RestingStopsGaitWhileGroundCoasts)
{
    SkyEngine engine;
    engine.step(conditions(SkyPhase::day, 0.7), 0, true);
    auto resting = conditions(SkyPhase::day, 0.7);
    resting.resting = true;
    EXPECT_EQ(SkyEngine::target(resting).speed, 0);
    engine.step(resting, 0.25, true);
    EXPECT_LT(engine.eased->speed, 150);
    EXPECT_GT(engine.distance, 380);
    EXPECT_EQ(engine.mascotPhase, 0.3);
}

TEST(SkyEngine, LowPowerSlowsAndDims)
{
    auto c = conditions(SkyPhase::day, 0.5);
    c.lowPower = true;
    const auto target = SkyEngine::target(c);
    EXPECT_NEAR(target.speed, 61.2, 1e-9);
    EXPECT_EQ(target.dim, 0.15);

    const struct {
        SkyPhase phase;
        double nightness;
    } rows[] = {{SkyPhase::dawn, 0.08}, {SkyPhase::day, 0}, {SkyPhase::dusk, 0.3}, {SkyPhase::night, 1}};
    for (const auto& row : rows)
        EXPECT_EQ(SkyEngine::target(conditions(row.phase, 0)).nightness, row.nightness);
}

TEST(SkyEngine, DistanceWrapsBeforeItLosesPrecision)
{
    const auto c = conditions(SkyPhase::day, 0.45 + 0.25 / 6); // 100 points per second
    SkyEngine engine;
    engine.step(c, 0, true);
    ASSERT_NEAR(engine.eased->speed, 100, 1e-9);
    // 999,990 + 0.25 × 100 = 1,000,015, and the wrap takes off 960,000, which leaves 40,015.
    engine.distance = 999'990;
    engine.step(c, 0.25, true);
    EXPECT_NEAR(engine.distance, 40'015, 1e-6);
}
