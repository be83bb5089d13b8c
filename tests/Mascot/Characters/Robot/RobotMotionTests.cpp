#include "Mascot/Characters/CharacterRendering.h"
#include "Mascot/Characters/Robot/Robot.h"
#include "Mascot/Characters/PoseCompare.h"
#include "Mascot/Kit/Paint/CyclePulse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace qelvane {
namespace {

using Target = MascotRenderTarget;

double hop(double phase)
{
    const double u = (frac(2 * phase) - 0.68) / (1 - 0.68);
    return u <= 0 ? 0 : 0.85 * std::sin(std::numbers::pi * std::min(u, 1.0));
}

TEST(RobotMotion, TheLowerBootRestsOnTheGroundPlusTheHopAtEveryPhase)
{
    const Robot robot;
    for (const Target target : {Target::menuBarTemplate, Target::color}) {
        const BoltDims& d = robot.dimsFor(target);
        const gfx::Path torso = gfx::Path::rect({-1, -1, 2, 2});
        for (int i = 0; i < 64; ++i) {
            const double phase = i / 64.0;
            const BipedPose pose = robot.pose(MascotClip::run, phase, target);
            const BoltGeometry g(d, pose, torso, target == Target::menuBarTemplate);
            const double lowest = std::min(g.legNear.boot.boundingBox().minY(), g.legFar.boot.boundingBox().minY());
            // Within the curve approximation of the boots' rounded corners.
            EXPECT_NEAR(lowest, hop(phase), 5e-4) << phase;
        }
    }
    EXPECT_EQ(hop(0.34), 0);
    EXPECT_NEAR(hop(0.42), 0.85, 1e-12);
    // Shorter icon legs need a different body lift.
    EXPECT_GT(std::abs(Robot::run(0.2, BoltDims::color()).bodyY - Robot::run(0.2, BoltDims::icon()).bodyY), 0.1);
}

TEST(RobotMotion, TheRunSquashesAtEachFootfall)
{
    EXPECT_NEAR(Robot::stepSquash(0.05), 1.035, 1e-12);
    EXPECT_NEAR(Robot::stepSquash(0.55), 1.035, 1e-12);
    EXPECT_EQ(Robot::stepSquash(0.05 + 0.06), 1);
    EXPECT_EQ(Robot::stepSquash(0.3), 1);
}

TEST(RobotMotion, ASleepingLegStopsAtItsFloorLength)
{
    for (const BoltDims* d : {&BoltDims::color(), &BoltDims::icon()})
        EXPECT_NEAR(d->extension(2.6), 0.88, 1e-12);
    // The rod stops 0.88 below the hip and the sleeve at the same point.
    const BipedPose pose = Robot::sleep(0.25);
    const BoltGeometry g(BoltDims::color(), pose, gfx::Path::rect({-1, -1, 2, 2}), false);
    EXPECT_GT(g.legNear.sleeve.boundingBox().minY(), g.legNear.boot.boundingBox().minY());
}

TEST(RobotMotion, ClipsAndFixedPoses)
{
    const Robot robot;
    testing::expectPosesNear(robot.pose(static_cast<MascotClip>(5), 0.4, Target::color), Robot::jump(0.4), 0, "clip 5");
    EXPECT_EQ(robot.pose(MascotClip::stretch, 0.1, Target::color), robot.pose(MascotClip::stretch, 0.9, Target::color));
    // Only the run depends on the target.
    EXPECT_EQ(robot.pose(MascotClip::sit, 0.3, Target::color),
              robot.pose(MascotClip::sit, 0.3, Target::menuBarTemplate));
    EXPECT_EQ(BoltScreens::of(Robot::sleep(0.3).extra), BoltScreen::sleep);
    EXPECT_EQ(BoltScreens::of(Robot::jump(0.3).extra), BoltScreen::jump);
    EXPECT_EQ(BoltScreens::of(Robot::stretch().extra), BoltScreen::sit);
}

TEST(RobotMotion, PanicOnABarePoseFillsTheChannels)
{
    const Robot robot;
    BipedPose pose;
    pose.extra.clear();
    robot.adjust(pose, MascotMood::panic, 0);
    ASSERT_GE(pose.extra.size(), 5u);
    EXPECT_EQ(std::vector<double>(pose.extra.begin(), pose.extra.begin() + 5), (std::vector<double>{1, 3, 0, 1, 1}));
    EXPECT_EQ(BoltScreens::of(pose.extra), BoltScreen::panic);
    EXPECT_NEAR(pose.bodyY, 1.15, 1e-12);
}

// The meter a mood shows once the stage has posed, tweaked and tuned a frame.
double resolvedMeter(const Robot& robot, MascotMood mood, int band)
{
    const MascotDrawRequest request = testing::frameRequest(robot, Target::color, mood, 0.3, band);
    return channel(MascotStage::resolve(robot, request).pose.extra, Robot::meter, 0.5);
}

TEST(RobotMotion, TheMeterShowsTheLoadBandAfterTheMoodTweak)
{
    const Robot robot;
    const std::vector<double> levels{0.15, 0.4, 0.65, 0.9};
    for (int band = 0; band < 4; ++band) {
        EXPECT_NEAR(resolvedMeter(robot, MascotMood::running, band), levels[std::size_t(band)], 1e-12) << band;
        // The band replaces the tweak's 0.85, 0.1 and 0.35.
        EXPECT_NEAR(resolvedMeter(robot, MascotMood::overheated, band), levels[std::size_t(band)], 1e-12) << band;
        EXPECT_NEAR(resolvedMeter(robot, MascotMood::lowBattery, band), levels[std::size_t(band)], 1e-12) << band;
        EXPECT_NEAR(resolvedMeter(robot, MascotMood::offline, band), levels[std::size_t(band)], 1e-12) << band;
        EXPECT_EQ(resolvedMeter(robot, MascotMood::panic, band), 1) << band;
        EXPECT_NEAR(resolvedMeter(robot, MascotMood::sitting, band), 0.15, 1e-12) << band;
    }
    EXPECT_EQ(Robot::bandLevel(7), 0.9);
}

TEST(RobotMotion, TransitionPosesShowTheBandZeroMeter)
{
    const Robot robot;
    MascotDrawRequest request = testing::frameRequest(robot, Target::color, MascotMood::overheated, 0.2, 3);
    request.from = MascotMood::sitting;
    EXPECT_NEAR(channel(MascotStage::resolve(robot, request).pose.extra, Robot::meter, 0.5), 0.15, 1e-12);
}

} // namespace
} // namespace qelvane
