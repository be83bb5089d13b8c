#include "Mascot/Characters/Ghost/Ghost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qelvane {
namespace ghost_motion_test {

const Ghost& ghost()
{
    static const Ghost shared(Ghost::colorRig(), Ghost::templateRig());
    return shared;
}

TEST(GhostMotion, RunAtTheStartAndAQuarterIn)
{
    const FloaterPose start = Ghost::run(0);
    EXPECT_NEAR(start.bodyY, 0, 1e-12);
    EXPECT_NEAR(start.tilt, -9, 1e-12);
    EXPECT_NEAR(start.stretch, 1, 1e-12);
    EXPECT_NEAR(start.armNear, 58, 1e-12);
    EXPECT_NEAR(start.armFar, 50, 1e-12);
    ASSERT_EQ(start.extra.size(), 8u);
    EXPECT_NEAR(start.extra[Ghost::tailLift], 0.5, 1e-12);
    EXPECT_NEAR(start.extra[Ghost::tuft], -0.1, 1e-12);
    EXPECT_EQ(start.grounded, 0);

    // The arm tracks repeat every half cycle, so a quarter in the arms are back where they started.
    const FloaterPose quarter = Ghost::run(0.25);
    EXPECT_NEAR(quarter.bodyY, 0.6, 1e-12);
    EXPECT_NEAR(quarter.armNear, 58, 1e-12);
    EXPECT_NEAR(quarter.armFar, 50, 1e-12);
    EXPECT_NEAR(quarter.extra[Ghost::wispPhase], 0.25, 1e-12);
}

TEST(GhostMotion, SitWavesOnlyInsideItsWindowAndFlicksItsTail)
{
    struct Case {
        double phase;
        bool waving;
    };
    for (const Case c : {Case{0.1, false}, Case{0.5, false}, Case{0.63, false}, Case{0.85, false}, Case{0.74, true},
                         Case{0.7, true}}) {
        const double s = std::sin(2 * std::numbers::pi * c.phase);
        const FloaterPose p = Ghost::sit(c.phase);
        if (c.waving)
            EXPECT_GT(p.armNear, 62 + 5 * s + 1) << c.phase;
        else
            EXPECT_NEAR(p.armNear, 62 + 5 * s, 1e-9) << c.phase;
    }
    const double peak = 0.74;
    EXPECT_NEAR(Ghost::sit(peak).armNear,
                122 + 5 * std::sin(2 * std::numbers::pi * peak) + 16 * std::sin(2 * std::numbers::pi * 12 * peak),
                1e-9);
    EXPECT_NEAR(Ghost::sit(0.3).extra[Ghost::tailLift], 1.8, 1e-12);
    EXPECT_NEAR(Ghost::sit(0.38).extra[Ghost::tailLift], 0.4, 1e-12);
    EXPECT_NEAR(Ghost::sit(0.9).extra[Ghost::tailLift], 0.4, 1e-12);
    EXPECT_EQ(Ghost::sit(0.9).extra[Ghost::fade], 1);
}

TEST(GhostMotion, JumpRestsOutsideItsWindowAndPeaksInTheMiddle)
{
    for (const double phase : {0.0, 0.1, 0.2, 0.86, 0.95}) {
        const FloaterPose p = Ghost::jump(phase);
        EXPECT_NEAR(p.tilt, -2, 1e-9) << phase;
        EXPECT_NEAR(p.armNear, 45, 1e-9) << phase;
        EXPECT_NEAR(p.armFar, 40, 1e-9) << phase;
        EXPECT_NEAR(p.extra[Ghost::tailLift], 0.4, 1e-9) << phase;
        EXPECT_NEAR(p.extra[Ghost::tuft], 0.3, 1e-9) << phase;
        EXPECT_EQ(p.bodyY, 0) << phase;
    }
    const FloaterPose peak = Ghost::jump(0.53);
    EXPECT_NEAR(peak.tilt, 6, 1e-9);
    EXPECT_NEAR(peak.armNear, 112, 1e-9);
    EXPECT_NEAR(peak.armFar, 128, 1e-9);
    EXPECT_NEAR(peak.extra[Ghost::trail], 0.6, 1e-9);
    EXPECT_NEAR(peak.extra[Ghost::tailLift], 2, 1e-9);
    EXPECT_NEAR(peak.extra[Ghost::tuft], -0.5, 1e-9);
}

TEST(GhostMotion, LoadBandSetsTheWispsOnlyWhileRunning)
{
    struct Case {
        MascotMood mood;
        int band;
        double wisps;
    };
    // The run's own wisp strength is 1; only the running mood replaces it.
    for (const Case c :
         {Case{MascotMood::running, 0, 0.4}, Case{MascotMood::running, 1, 1.15}, Case{MascotMood::running, 3, 1.15},
          Case{MascotMood::offline, 1, 1}, Case{MascotMood::overheated, 0, 1}}) {
        FloaterPose p = Ghost::run(0.3);
        ghost().applyBand(p, c.mood, c.band, 0.3);
        EXPECT_NEAR(p.extra[Ghost::wispStrength], c.wisps, 1e-12) << int(c.mood) << " band " << c.band;
    }
}

TEST(GhostMotion, PanicTrailsStrongWispsAtAnyBand)
{
    for (const int band : {0, 1}) {
        FloaterPose p = Ghost::run(0.4);
        const FloaterPose before = p;
        ghost().adjust(p, MascotMood::panic, 0.4);
        ghost().applyBand(p, MascotMood::panic, band, 0.4);
        EXPECT_EQ(p.extra[Ghost::wispStrength], 1.4);
        EXPECT_EQ(p.extra[Ghost::trail], 1.35);
        EXPECT_NEAR(p.stretch, (before.stretch - 1) * 1.6 + 1.03, 1e-12);
        EXPECT_NEAR(p.armNear, before.armNear + 40, 1e-12);
        EXPECT_NEAR(p.extra[Ghost::tuft], before.extra[Ghost::tuft] - 0.35, 1e-12);
    }
}

TEST(GhostMotion, MoodTweaks)
{
    const FloaterPose base = Ghost::run(0.2);
    FloaterPose hot = base;
    ghost().adjust(hot, MascotMood::overheated, 0);
    EXPECT_EQ(hot.extra[Ghost::melt], 1);
    EXPECT_NEAR(hot.bodyY, 0.6 * base.bodyY, 1e-12);
    EXPECT_EQ(hot.hemAmp, 0.8);

    FloaterPose low = base;
    ghost().adjust(low, MascotMood::lowBattery, 0);
    EXPECT_NEAR(low.bodyY, 0.5 * base.bodyY - 0.5, 1e-12);
    EXPECT_NEAR(low.extra[Ghost::fade], 0.35, 1e-12);
    EXPECT_NEAR(low.extra[Ghost::wispStrength], 0.5, 1e-12);
    EXPECT_NEAR(low.armFar, base.armFar - 35, 1e-12);

    // Only overheating melts the hem.
    for (const MascotMood mood :
         {MascotMood::panic, MascotMood::lowBattery, MascotMood::offline, MascotMood::running, MascotMood::sitting}) {
        FloaterPose p = base;
        ghost().adjust(p, mood, 0);
        EXPECT_EQ(p.extra[Ghost::melt], 0) << int(mood);
    }
}

TEST(GhostMotion, APoseWithoutItsChannelsPassesThroughTheTweak)
{
    FloaterPose p = Ghost::run(0.2);
    p.extra.resize(5);
    const FloaterPose before = p;
    for (const MascotMood mood : {MascotMood::panic, MascotMood::overheated, MascotMood::lowBattery}) {
        ghost().adjust(p, mood, 0);
        EXPECT_EQ(p, before) << int(mood);
    }
}

TEST(GhostMotion, FrameCountsAreItsOwn)
{
    EXPECT_EQ(ghost().frameCount(MascotMood::running, MascotRenderTarget::menuBarTemplate), 10);
    EXPECT_EQ(ghost().frameCount(MascotMood::panic, MascotRenderTarget::color), 24);
    EXPECT_EQ(ghost().frameCount(MascotMood::sleeping, MascotRenderTarget::color), 16);
    EXPECT_EQ(ghost().frameCount(MascotMood::celebrating, MascotRenderTarget::menuBarTemplate), 12);
}

} // namespace ghost_motion_test
} // namespace qelvane
