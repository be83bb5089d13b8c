#include "Mascot/Animator/AnimatorFixture.h"

#include "Core/Util/SeededRandom.h"

#include <cmath>

namespace qelvane::testing {
namespace {

using namespace std::chrono_literals;

MascotState sitting()
{
    MascotState state;
    state.mood = MascotMood::sitting;
    state.cyclesPerSecond = 0.25;
    return state;
}

TEST_F(AnimatorTest, SittingWaitsForTheEndOfTheStrideThenPlaysTheChange)
{
    animator.apply(movingState(MascotMood::running, 1.0)); // 8 fps
    animator.start();
    run(1s);
    animator.apply(sitting());
    EXPECT_EQ(animator.state().mood, MascotMood::sitting);
    EXPECT_EQ(animator.visual().mood, MascotMood::running);
    ASSERT_TRUE(animator.pendingVisual());

    bool swapped = false;
    for (int tick = 0; tick < 20 && !swapped; ++tick) {
        const double phase = animator.phase();
        const double meters = animator.sessionMeters();
        const double rate = animator.displayRate();
        loop.advanceToNextTimer();
        if (animator.visual().mood != MascotMood::sitting) {
            EXPECT_LT(phase + 0.125 * rate, 1.0 + 1e-9);
            continue;
        }
        swapped = true;
        EXPECT_GE(phase + 0.125 * rate, 1.0 - 1e-9); // the tick that ends the stride
        EXPECT_EQ(animator.phase(), 0);
        EXPECT_EQ(animator.sessionMeters(), meters); // no distance for the swap tick
    }
    ASSERT_TRUE(swapped);
    EXPECT_FALSE(animator.pendingVisual());
    // The change plays at 10 fps: its first frame at once, the other three on the next ticks.
    EXPECT_EQ(animator.oneShotRemaining(), 3u);
    EXPECT_DOUBLE_EQ(animator.scheduledFPS(), 10);
    const int before = published;
    run(300ms);
    EXPECT_EQ(published, before + 3);
    EXPECT_EQ(animator.oneShotRemaining(), 0u);
    run(100ms);
    EXPECT_DOUBLE_EQ(animator.scheduledFPS(), 1); // 0.25 cycles x 4 frames, floor of 1
    EXPECT_DOUBLE_EQ(animator.displayRate(), 0.25); // a still mood's rate jumps
}

TEST_F(AnimatorTest, AMovingMoodBeforeTheStrideEndsDropsTheWaitingSit)
{
    animator.apply(movingState(MascotMood::running, 0.5));
    animator.start();
    animator.apply(sitting());
    ASSERT_TRUE(animator.pendingVisual());
    animator.apply(movingState(MascotMood::running, 0.6));
    EXPECT_FALSE(animator.pendingVisual());
    run(5s);
    EXPECT_EQ(animator.visual().mood, MascotMood::running);
}

TEST_F(AnimatorTest, SittingIsShownAtOnceWhileTheAnimationIsStill)
{
    animator.apply(movingState(MascotMood::running, 1.0));
    animator.start();
    settings.menuBar.pauseAnimation.set(true);
    animator.apply(sitting());
    EXPECT_EQ(animator.visual().mood, MascotMood::sitting);
    EXPECT_FALSE(animator.hasTimer());
    EXPECT_EQ(animator.oneShotRemaining(), 0u); // no change run while still
}

TEST_F(AnimatorTest, PhaseRunsOnAcrossARateChangeAndTheRateSprings)
{
    animator.apply(movingState(MascotMood::running, 1.0));
    animator.start();
    run(2s);
    const double phase = animator.phase();
    const double rate = animator.displayRate();
    animator.apply(movingState(MascotMood::panic, 3.0)); // same posture: no change run
    EXPECT_EQ(animator.phase(), phase);
    EXPECT_EQ(animator.oneShotRemaining(), 0u);
    EXPECT_EQ(animator.displayRate(), rate);

    double previousRate = animator.displayRate();
    double previousPhase = animator.phase();
    for (int tick = 0; tick < 24; ++tick) {
        loop.advanceToNextTimer();
        const double rate = animator.displayRate();
        EXPECT_GT(rate, previousRate);
        EXPECT_LT(rate, 3.0);
        // Each tick advances by the sprung rate, never by the new state's rate all at once.
        const double step = std::fmod(animator.phase() - previousPhase + 1, 1.0);
        EXPECT_LT(step, 3.0 / 24);
        previousRate = rate;
        previousPhase = animator.phase();
    }
    run(3s);
    EXPECT_NEAR(animator.displayRate(), 3.0, 0.01);
}

TEST_F(AnimatorTest, TicksAdvanceByTheClockCappedAtHalfASecond)
{
    Duration fake = 10s;
    animator.setClockOverride([&] { return fake; });
    MascotState party;
    party.mood = MascotMood::celebrating;
    animator.apply(party);
    animator.apply(movingState(MascotMood::running, 1.0)); // leaving a celebration: the rate jumps
    animator.start();
    animator.advance(fake); // first tick: no time has passed
    EXPECT_EQ(animator.phase(), 0);
    fake += 2s;
    animator.advance(fake);
    EXPECT_NEAR(animator.phase(), 0.5, 1e-9);
    EXPECT_NEAR(animator.sessionMeters(), 0.5 * 0.5, 1e-9);
    fake -= 5s; // a clock set back advances nothing
    animator.advance(fake);
    EXPECT_NEAR(animator.phase(), 0.5, 1e-9);
}

struct BlinkCase {
    Gait gait;
    double fps;
    int ticks;
};

class BlinkTest : public AnimatorTest, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(BlinkTest, BlinksFollowTheSeededScheduleAndLastAboutATenthOfASecond)
{
    const BlinkCase c = GetParam();
    SeededRandom source(7);
    SeededRandom expected(7);
    animator.setBlinkRandom([&source] { return source.unit(); });
    animator.apply(movingState(MascotMood::running, 3.0, c.gait));
    animator.start();
    ASSERT_DOUBLE_EQ(animator.scheduledFPS(), c.fps);

    // The schedule starts on the first tick; each blink is due 3 to 6 s after the previous draw.
    const Duration tick = durationFromSeconds(1 / c.fps);
    Duration due = loop.now() + tick + durationFromSeconds(3 + 3 * expected.unit());
    for (int blink = 0; blink < 2; ++blink) {
        while (!animator.showingBlink())
            ASSERT_TRUE(loop.advanceToNextTimer());
        const Duration start = loop.now();
        EXPECT_GE(start, due);
        EXPECT_LT(start, due + tick + 1ms);
        int shown = 0;
        while (animator.showingBlink()) {
            ++shown;
            loop.advanceToNextTimer();
        }
        EXPECT_EQ(shown, c.ticks);
        due = start + durationFromSeconds(3 + 3 * expected.unit());
    }
    animator.setHovering(true); // no blink while the pointer rests on the tray item
    for (int i = 0; i < 8 * 24; ++i) {
        loop.advanceToNextTimer();
        EXPECT_FALSE(animator.showingBlink());
    }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BlinkTest,
                         ::testing::Values(BlinkCase{Gait::running, 18, 2}, BlinkCase{Gait::napping, 7, 1},
                                           BlinkCase{Gait::zoomies, 24, 3}));

TEST_F(AnimatorTest, RestingAndPanickingMascotsDoNotBlink)
{
    for (const MascotState state : {movingState(MascotMood::panic, 1.0), sitting()}) {
        animator.apply(state);
        animator.start();
        run(13s);
        EXPECT_EQ(animator.blinkTicksLeft(), 0);
    }
}

TEST_F(AnimatorTest, PublishingOnlyWhenTheFrameOrBlinkChanges)
{
    animator.apply(movingState(MascotMood::running, 0.1, Gait::napping)); // 6 fps, a frame every 1.25 s
    animator.start();
    const int afterStart = published;
    const std::int64_t serial = animator.menuBarFrameSerial();
    run(500ms); // three ticks within frame 0
    EXPECT_EQ(published, afterStart);
    EXPECT_EQ(animator.menuBarFrameSerial(), serial);
    animator.publishFrame(true);
    EXPECT_EQ(published, afterStart + 1);
    EXPECT_EQ(animator.menuBarFrameSerial(), serial + 1);
}

TEST_F(AnimatorTest, SleepOrLockStopsTheTimerAndShowsAMidStrideStill)
{
    animator.apply(movingState(MascotMood::running, 1.0));
    animator.start();
    animator.start(); // a second start installs no second watch
    EXPECT_EQ(sessionPause.watches, 1);
    run(1300ms);
    const double phase = animator.phase();
    const double meters = animator.sessionMeters();
    const int before = published;

    sessionPause.handler(true);
    EXPECT_TRUE(animator.isPaused());
    EXPECT_FALSE(animator.hasTimer());
    EXPECT_EQ(published, before + 1);
    const auto frames = renderer.menuBarFrames("cat", MascotMood::running, {}, 0, false, false);
    EXPECT_EQ(animator.publishedMenuBarFrame(), &frames[2]); // phase 0.3 of 8 frames
    run(5s);
    EXPECT_EQ(published, before + 1);
    EXPECT_EQ(animator.phase(), phase);
    EXPECT_EQ(animator.sessionMeters(), meters);

    sessionPause.handler(false);
    EXPECT_TRUE(animator.hasTimer());
    loop.advanceToNextTimer();
    EXPECT_EQ(animator.phase(), phase); // the first tick after a resume advances by nothing
    loop.advanceToNextTimer();
    EXPECT_GT(std::fmod(animator.phase() - phase + 1, 1.0), 0.0);
}

TEST_F(AnimatorTest, StopEndsTheTimerUntilTheNextStart)
{
    animator.apply(movingState(MascotMood::running, 1.0));
    animator.start();
    run(1s);
    animator.stop();
    EXPECT_FALSE(animator.hasTimer());
    const int before = published;
    // Neither a new state nor a wake from sleep brings the timer back.
    animator.apply(movingState(MascotMood::running, 0.3));
    sessionPause.handler(true);
    sessionPause.handler(false);
    run(5s);
    EXPECT_FALSE(animator.hasTimer());
    EXPECT_EQ(published, before);

    animator.start();
    EXPECT_TRUE(animator.hasTimer());
    run(1s);
    EXPECT_GT(published, before);
}

TEST_F(AnimatorTest, NoDistanceInStillMoods)
{
    animator.apply(sitting());
    animator.start();
    run(10s);
    EXPECT_EQ(animator.sessionMeters(), 0);
    EXPECT_GT(animator.phase() + 1, 0); // the phase still runs for the resting loop
}

} // namespace
} // namespace qelvane::testing
