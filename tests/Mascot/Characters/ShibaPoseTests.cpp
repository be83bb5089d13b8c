#include "Mascot/Characters/Shiba/Shiba.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvane {
namespace shiba_pose_test {

constexpr double eps = 1e-4;

TEST(ShibaPoses, TheGallopIsTheCatsWithABouncierBodyACalmerStretchAndALivelierHead)
{
    const GallopTracks& tracks = Shiba::tracks();
    const std::vector<std::pair<const Track*, std::vector<double>>> expected{
        {&tracks.bodyY, {1.0725, 0.4425, -0.6075, -0.2575, 0.6525, 0.1625, -0.7475, 0.2325}},
        {&tracks.stretch, {1.0645, 1.0285, 0.9865, 0.9625, 0.9445, 0.9685, 1.0045, 1.0405}},
        {&tracks.headY, {-0.3625, -0.0625, 0.2975, 0.1175, -0.2425, -0.0025, 0.2975, 0.0575}},
    };
    for (const auto& [track, keys] : expected) {
        ASSERT_EQ(track->keys.size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_NEAR(track->keys[i], keys[i], 1e-12) << i;
    }
    EXPECT_EQ(tracks.tilt, GallopTracks::cat().tilt);
    EXPECT_EQ(tracks.frontLower, GallopTracks::cat().frontLower);
    EXPECT_EQ(tracks.farLag, 0.08);
}

TEST(ShibaPoses, RunSwingsTheEarsAndCurlAtTheirOwnPhases)
{
    struct Row {
        double phase, earBack, sway, size;
    };
    for (const Row& row : std::vector<Row>{{0, -0.8042, -3.8042, 0.9676}, {0.5, 6.8042, 3.8042, 1.0324}}) {
        const QuadrupedPose pose = Shiba::run(row.phase);
        EXPECT_NEAR(pose.earBack, row.earBack, eps);
        ASSERT_EQ(pose.tail.size(), 6u);
        EXPECT_NEAR(pose.tail[0], row.sway, eps);
        EXPECT_NEAR(pose.tail[2], row.size, eps);
        EXPECT_EQ(pose.tail[3], 0);
        // The curl lifts with the body's bounce a little late.
        const Track& y = Shiba::tracks().bodyY;
        EXPECT_NEAR(pose.tail[1], 0.8 * (y.value(row.phase - 0.14) - y.value(row.phase)), 1e-12);
    }
}

TEST(ShibaPoses, SitBobsTheHeadFlicksAnEarAndWagsOnlyWhileThePulseLasts)
{
    const QuadrupedPose bob = Shiba::sit(0.6);
    EXPECT_NEAR(bob.headY, -4.1, 1e-12);
    EXPECT_NEAR(bob.headTilt, -37, 1e-12);
    EXPECT_NEAR(bob.earBack, -3, 1e-12);
    EXPECT_NEAR(Shiba::sit(0.88).earBack, 15, 1e-12);
    const QuadrupedPose wag = Shiba::sit(0.22);
    EXPECT_NEAR(wag.tail[0], -48.2146, eps);
    EXPECT_NEAR(wag.tail[1], 0.2916, eps);
    EXPECT_EQ(Shiba::sit(0).tail[0], -40);
    EXPECT_EQ(Shiba::sit(0.5).tail[0], -40); // the wag has stopped by 0.42
    EXPECT_EQ(wag.tail[4], 1.6);
    EXPECT_EQ(wag.tail[5], 1.0);

    const QuadrupedPose later = Shiba::sit(1.6);
    EXPECT_NEAR(later.headY, bob.headY, 1e-12);
    EXPECT_NEAR(later.earBack, bob.earBack, 1e-12);
    EXPECT_NEAR(later.breathe, bob.breathe, 1e-12);
    EXPECT_NEAR(later.tail[0], bob.tail[0], 1e-9);
}

TEST(ShibaPoses, SleepBreathesOncePerCycle)
{
    const QuadrupedPose top = Shiba::sleep(0.25);
    EXPECT_NEAR(top.breathe, 0.035, 1e-12);
    EXPECT_NEAR(top.headY, -2.98, 1e-12);
    EXPECT_NEAR(top.tail[1], -0.38, 1e-12);
    const QuadrupedPose mid = Shiba::sleep(0);
    EXPECT_NEAR(mid.breathe, 0.0175, 1e-12);
    EXPECT_NEAR(mid.headY, -3.04, 1e-12);
    EXPECT_NEAR(mid.tail[1], -0.44, 1e-12);
    EXPECT_EQ(mid.eyeOpen, 0);
}

TEST(ShibaPoses, JumpTiltsAtTheTopOfTheLeapAndRestsOutsideIt)
{
    for (const double phase : {0.0, 0.1, 0.22, 0.86, 0.95}) {
        const QuadrupedPose pose = Shiba::jump(phase);
        EXPECT_NEAR(pose.tilt, 2, 1e-12) << phase;
        EXPECT_NEAR(pose.headTilt, -0.8, 1e-12) << phase;
        EXPECT_NEAR(pose.tail[0], 0, 1e-12) << phase;
        EXPECT_EQ(pose.bodyY, 0);
    }
    const QuadrupedPose top = Shiba::jump(0.54);
    EXPECT_NEAR(top.tilt, 9, 1e-9);
    EXPECT_NEAR(top.headTilt, -3.6, 1e-9);
    EXPECT_NEAR(top.tail[0], -8, 1e-9);
    EXPECT_EQ(top.bodyY, 0);
    EXPECT_EQ(top.earBack, -2);
    EXPECT_NEAR(top.frontNear.upper, Shiba::tracks().pose(0).frontNear.upper, 1e-9);
}

TEST(ShibaPoses, MoodsChangeTheRunAndTheTailSlots)
{
    const Shiba shiba;
    QuadrupedPose base = Shiba::run(0.3);
    base.stretch = 0.9;
    base.tail = {1, 2, 1, 0, 0, 0};

    QuadrupedPose panic = base;
    shiba.adjust(panic, MascotMood::panic, 0);
    EXPECT_NEAR(panic.stretch, 0.85, 1e-12);
    EXPECT_NEAR(panic.tilt, base.tilt - 2, 1e-12);
    EXPECT_NEAR(panic.tail[1], 3, 1e-12);

    QuadrupedPose tired = base;
    shiba.adjust(tired, MascotMood::lowBattery, 0);
    EXPECT_NEAR(tired.headY, base.headY - 0.5, 1e-12);
    EXPECT_NEAR(tired.headTilt, base.headTilt - 5, 1e-12);
    EXPECT_NEAR(tired.bodyY, base.bodyY * 0.6, 1e-12);
    EXPECT_NEAR(tired.tail[1], 0.8, 1e-12);
    EXPECT_EQ(tired.tail[3], 0.85);

    QuadrupedPose offline = base;
    shiba.adjust(offline, MascotMood::offline, 0);
    EXPECT_NEAR(offline.headY, base.headY - 0.25, 1e-12);
    EXPECT_EQ(offline.tail[3], 0.5);

    for (const MascotMood mood : {MascotMood::sitting, MascotMood::sleeping, MascotMood::celebrating,
                                  MascotMood::running, MascotMood::overheated}) {
        QuadrupedPose pose = base;
        shiba.adjust(pose, mood, 0);
        EXPECT_EQ(pose, base) << rawValue(mood);
    }
    for (const MascotMood mood : allCases<MascotMood>()) {
        QuadrupedPose shortTail = base;
        shortTail.tail = {150, 20, 20};
        const QuadrupedPose before = shortTail;
        shiba.adjust(shortTail, mood, 0);
        EXPECT_EQ(shortTail, before) << rawValue(mood);
    }
}

} // namespace shiba_pose_test
} // namespace qelvane
