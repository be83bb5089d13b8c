#include "Mascot/Characters/TRex/TRex.h"
#include "Mascot/Characters/TRex/TRexMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace qelvane {
namespace {

using Target = MascotRenderTarget;

void expectLeg(const LegPose& leg, double upper, double lower, const char* what)
{
    EXPECT_NEAR(leg.upper, upper, 0.05) << what;
    EXPECT_NEAR(leg.lower, lower, 0.05) << what;
}

TEST(TRexMotion, RunStartsWithTheNearFootStriking)
{
    const TRexRig& rig = TRexRig::color();
    const BipedPose p = TRexMotion::run(0, rig, true);
    EXPECT_NEAR(p.bodyY, 0.116, 5e-4);
    EXPECT_NEAR(p.stretch, 0.987, 5e-4);
    EXPECT_NEAR(p.tilt, 3.60, 5e-3);
    expectLeg(p.legNear, 26.5, -23.2, "near leg");
    EXPECT_EQ(p.extra[0], 0);
    EXPECT_EQ(p.extra[3], 0);
    EXPECT_EQ(p.extra[4], 1);
    EXPECT_EQ(p.grounded, 0);

    // The solved leg puts the toe where the stride wants it.
    const TRexGeometry g(rig, TRexParts(rig), p, 0);
    EXPECT_NEAR(g.legNearJoints.toe.x, 3.44, 1e-6);
    EXPECT_NEAR(g.legNearJoints.toe.y, 0.725, 1e-6);
    const TRexMotion::FootPlacement icon = TRexMotion::footAt(0, 0.1, TRexRig::icon(), 1);
    EXPECT_NEAR(icon.toe.x, 3.67, 1e-12);
    EXPECT_NEAR(icon.toe.y, 0.675, 1e-12);
    // The end of the stance meets the start of the swing, and the swing's end the next strike.
    const TRexMotion::FootPlacement lifting = TRexMotion::footAt(0.42 - 1e-9, 0.1, rig, 1);
    const TRexMotion::FootPlacement swinging = TRexMotion::footAt(0.42, 0.1, rig, 1);
    EXPECT_NEAR(lifting.toe.x, swinging.toe.x, 1e-6);
    EXPECT_NEAR(lifting.angle, swinging.angle, 1e-6);
    EXPECT_NEAR(TRexMotion::footAt(1 - 1e-9, 0.1, rig, 1).toe.x, 3.44, 1e-6);
}

TEST(TRexMotion, StompDustAgesOverTheFirstThirdOfTheStance)
{
    const TRexRig& rig = TRexRig::color();
    struct Row {
        double f, age, strength;
    };
    for (const Row& row :
         std::vector<Row>{{0.2, 0.588, 1}, {0.33, 0.971, 0.5}, {0.34, 1, 0.333}, {0.36, 1, 0}, {0.7, 1, 0}}) {
        const TRexMotion::Step step = TRexMotion::stomp(row.f, {0, 6}, 0, rig, 1);
        EXPECT_NEAR(step.dustAge, row.age, 1e-3) << row.f;
        EXPECT_NEAR(step.dustStrength, row.strength, 1e-3) << row.f;
    }
}

TEST(TRexMotion, TheSwingingFootPassesThroughItsKeys)
{
    const TRexRig& rig = TRexRig::color();
    const std::vector<double> keys{-40, -78, -52, 4, 12, 0};
    for (int i = 0; i < 6; ++i) {
        const double f = 0.42 + 0.58 * (i / 5.0);
        EXPECT_NEAR(TRexMotion::stomp(i == 5 ? f - 1e-12 : f, {0, 6}, 0, rig, 1).footAngle, keys[std::size_t(i)], 1e-6)
            << i;
    }
}

TEST(TRexMotion, OnlyTheColourRunChomps)
{
    const TRex trex;
    EXPECT_NEAR(trex.pose(MascotClip::run, 0.22, Target::color).extra[2], 0.14, 1e-12);
    EXPECT_NEAR(trex.pose(MascotClip::run, 0.72, Target::color).extra[2], 0.14, 1e-12);
    EXPECT_EQ(trex.pose(MascotClip::run, 0.22, Target::menuBarTemplate).extra[2], 0);
    EXPECT_EQ(trex.pose(MascotClip::run, 0.47, Target::color).extra[2], 0);
}

TEST(TRexMotion, SeatedSleepingRoaringAndJumpingLegs)
{
    const TRexRig& rig = TRexRig::color();
    for (const double phase : {0.0, 0.7, 1.3}) {
        const BipedPose sit = TRexMotion::sit(phase, rig);
        expectLeg(sit.legNear, 23.6, -73.6, "sit near");
        expectLeg(sit.legFar, 24.0, -69.1, "sit far");
        EXPECT_EQ(sit.armNear, (LegPose{38, 46}));
        EXPECT_EQ(sit.armFar, (LegPose{30, 44}));
    }
    const BipedPose sleep = TRexMotion::sleep(0.3, rig);
    expectLeg(sleep.legNear, 35.5, -94.8, "sleep near");
    expectLeg(sleep.legFar, 33.4, -82.7, "sleep far");
    EXPECT_EQ(sleep.eyeOpen, 0);

    const BipedPose roar = TRexMotion::roar(rig);
    expectLeg(roar.legNear, 22.7, -42.8, "roar near");
    expectLeg(roar.legFar, -18.1, -4.9, "roar far");
    const TRexGeometry g(rig, TRexParts(rig), roar, roar.extra[2]);
    EXPECT_NEAR((g.headAngle - g.jawAngle) * 180 / std::numbers::pi, 34.5, 1e-9);

    const BipedPose crouch = TRexMotion::jump(0.1, rig);
    EXPECT_NEAR(crouch.bodyY, -1, 1e-12);
    EXPECT_NEAR(crouch.stretch, 1.04, 1e-12);
    EXPECT_NEAR(crouch.tilt, 8, 1e-12);
    expectLeg(crouch.legNear, 32.8, -80.3, "jump ground near");
    expectLeg(crouch.legFar, 23.5, -66.2, "jump ground far");
    const BipedPose top = TRexMotion::jump(0.53, rig);
    EXPECT_NEAR(top.bodyY, 0.1, 1e-9);
    EXPECT_NEAR(top.stretch, 0.96, 1e-9);
    EXPECT_NEAR(top.tilt, 16, 1e-9);
    expectLeg(top.legNear, 69.5, -104.8, "jump tucked near");
    expectLeg(top.legFar, 35.4, -105.9, "jump tucked far");
    const std::vector<double> extra{-30, -24, 0.5, 0, 0, 0, 0};
    for (std::size_t i = 0; i < extra.size(); ++i)
        EXPECT_NEAR(top.extra[i], extra[i], 1e-9);
}

TEST(TRexMotion, TheLegSolveKeepsToItsReach)
{
    const TRexRig& rig = TRexRig::color();
    const gfx::Point hip{0, 10};
    const auto ankleOf = [&](const LegPose& leg) {
        const double a = radians(leg.upper), b = radians(leg.upper + leg.lower);
        return hip + gfx::Point{std::sin(a), -std::cos(a)} * rig.legUpper +
            gfx::Point{std::sin(b), -std::cos(b)} * rig.legLower;
    };
    // Too far: an almost straight leg pointing at the target.
    const LegPose far = TRexMotion::solveLeg(hip, {0, -20}, rig, 1);
    const gfx::Point reached = ankleOf(far);
    EXPECT_LT(std::abs(far.lower), 6);
    EXPECT_NEAR(reached.x, 0, 0.3);
    EXPECT_LT(reached.y - hip.y, -5.6);
    // On the hip itself: solved as if just out of the folded position, finite and folded tight.
    const LegPose folded = TRexMotion::solveLeg(hip, hip, rig, 1);
    const gfx::Point close = ankleOf(folded);
    EXPECT_TRUE(std::isfinite(folded.upper) && std::isfinite(folded.lower));
    EXPECT_LT(std::hypot(close.x - hip.x, close.y - hip.y), 0.2);
    // Within reach, the ankle lands on the target with the knee forward.
    const gfx::Point target{1, 6};
    const LegPose leg = TRexMotion::solveLeg(hip, target, rig, 1);
    EXPECT_NEAR(ankleOf(leg).x, target.x, 1e-9);
    EXPECT_NEAR(ankleOf(leg).y, target.y, 1e-9);
    EXPECT_GT(leg.upper, 0);
}

TEST(TRexMotion, MoodTweaks)
{
    const TRex trex;
    const BipedPose base = TRexMotion::run(0.3, TRexRig::color(), true);
    BipedPose panic = base;
    trex.adjust(panic, MascotMood::panic, 1.0 / 24);
    EXPECT_NEAR(panic.armNear.upper, base.armNear.upper + 30, 1e-9);
    EXPECT_NEAR(panic.armFar.upper, base.armFar.upper - 30, 1e-9);
    EXPECT_NEAR(panic.tail[0], base.tail[0] - 5, 1e-9);
    BipedPose still = base;
    trex.adjust(still, MascotMood::panic, 0);
    EXPECT_EQ(still.armNear, base.armNear);

    BipedPose tired = base;
    trex.adjust(tired, MascotMood::lowBattery, 0.3);
    EXPECT_NEAR(tired.bodyY, 0.6 * base.bodyY, 1e-12);
    EXPECT_EQ(tired.legNear, base.legNear);
    EXPECT_NEAR(tired.armNear.upper, base.armNear.upper + 0.7 * (18 - base.armNear.upper), 1e-12);
    EXPECT_NEAR(tired.tail[0], base.tail[0] + 8, 1e-12);
}

} // namespace
} // namespace qelvane
