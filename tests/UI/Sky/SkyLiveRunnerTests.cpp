/*
 * Checks how the runner in the live sky picks its frames and keeps its cycle going while speed,
 * mood, size and the supply of frames change. A test installs the runner into two layers, then
 * feeds it inputs and moves the harness's time; the runner asks the fake source for frames and
 * plays them as loop and transition animations on its sprite. Between calls it keeps the loop's
 * rate, phase and start, from which the current phase follows, and any wait for frames that are
 * not ready. Waits and delayed removals end only as the virtual loop is advanced.
 */
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Layers/KeyframeAnimation.h"
#include "UI/Sky/SkyLiveRunner.h"
#include "UI/Sky/SkyLiveView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace sky_live_runner_test {

using namespace qelvane;
using layers::Layer;

namespace {

// Frames of a chosen count; ready only when told.
struct FakeFrames : SkyRunnerFrames {
    int count = 6;
    int transitionCount = 8;
    bool isReady = true;
    int prewarms = 0;
    std::vector<SkyRunnerTarget> asked;

    // The red channel tells the frames apart. Transition frames start at 10, so their red is 0.5
    // and up, while a loop of up to ten frames stays at 0.45 or below.
    static gfx::Image frame(int i)
    {
        gfx::Image image = *gfx::Image::create(88, 88, 2);
        image.fill(gfx::Color{i / 20.0, 0.5, 0.5, 1});
        return image;
    }
    std::vector<gfx::Image> frames(const SkyRunnerTarget& target) override
    {
        asked.push_back(target);
        std::vector<gfx::Image> out;
        for (int i = 0; i < count; ++i)
            out.push_back(frame(i));
        return out;
    }
    std::vector<gfx::Image> transitionFrames(const SkyRunnerTarget&, MascotMood) override
    {
        std::vector<gfx::Image> out;
        for (int i = 0; i < transitionCount; ++i)
            out.push_back(frame(i + 10));
        return out;
    }
    bool ready(const SkyRunnerTarget&, const std::optional<SkyRunnerTarget>&, bool) override { return isReady; }
    void prewarm(const SkyRunnerTarget&) override { ++prewarms; }
    void prewarmTransition(const SkyRunnerTarget&, MascotMood) override {}
    bool hasStandIn(const SkyRunnerTarget&) override { return standIn; }
    bool holds(const SkyRunnerTarget&) override { return isReady; }
    bool standIn = false;
};

struct Harness {
    VirtualMainLoop loop;
    double now = 50;
    FakeFrames frames;
    // Declared after the loop, the time and the frames it is built from: members are made in this
    // order and destroyed in reverse, so the runner goes before them. Its clock captures this, so
    // a harness must stay where it was made.
    SkyLiveRunner runner{loop, [this] { return now; }, &frames};
    std::shared_ptr<Layer> host = Layer::make();
    std::shared_ptr<Layer> fx = Layer::make();

    static SkyPainter painter(double width, double height = 128)
    {
        SkyPainter p;
        p.size = {width, height};
        return p;
    }
    // The time jumps in one go before the loop runs, so a timer due inside the span reads the time
    // at its end. A test that needs finer times has to advance in small steps.
    void advance(double seconds)
    {
        now += seconds;
        loop.advanceBy(durationFromSeconds(seconds));
    }
};

SkyLiveInput runnerInput(double cycles = 2.0, MascotMood mood = MascotMood::running)
{
    SkyLiveInput in;
    in.mood = mood;
    in.conditions.cyclesPerSecond = cycles;
    return in;
}

const layers::LayerAnimation* loopOf(const SkyLiveRunner& runner) { return runner.sprite->animation("loop"); }

} // namespace

TEST(SkyLiveRunner, SpeedChangesUnderFourPercentKeepTheLoop)
{
    Harness h;
    h.runner.install(h.host, h.fx, Harness::painter(376), runnerInput(2.0), h.now);
    ASSERT_NE(loopOf(h.runner), nullptr);
    EXPECT_DOUBLE_EQ(loopOf(h.runner)->timing.duration, 0.5);
    h.advance(0.3);
    // 2.07 is 3.5% above the running rate of 2.0 and is ignored. 2.10 is then compared with that
    // same 2.0, not with 2.07, so its 5% starts a new loop; a row of small changes cannot drift
    // past the limit unnoticed.
    h.runner.update(runnerInput(2.07), std::nullopt, h.now);
    EXPECT_DOUBLE_EQ(h.runner.rate, 2.0);
    EXPECT_DOUBLE_EQ(loopOf(h.runner)->timing.duration, 0.5);

    const double phase = h.runner.phaseAt(h.now);
    h.runner.update(runnerInput(2.10), std::nullopt, h.now);
    EXPECT_DOUBLE_EQ(h.runner.rate, 2.10);
    EXPECT_DOUBLE_EQ(loopOf(h.runner)->timing.duration, 1 / 2.10);
    EXPECT_DOUBLE_EQ(h.runner.loopPhase, phase);
    EXPECT_DOUBLE_EQ(h.runner.phaseAt(h.now), phase);
    // The phase is a share of the cycle, so the offset in seconds is the phase over the new rate:
    // 0.42 would give 0.42 / 2.10 = 0.2 s.
    EXPECT_DOUBLE_EQ(loopOf(h.runner)->timing.timeOffset, phase / 2.10);
}

TEST(SkyLiveRunner, AMoodChangeWithAPostureChangePlaysItsTransitionFirst)
{
    Harness h;
    h.runner.install(h.host, h.fx, Harness::painter(376), runnerInput(2.0), h.now);
    h.advance(1);
    h.runner.update(runnerInput(2.0, MascotMood::sitting), std::nullopt, h.now);
    const auto* transition = h.runner.sprite->animation("transition");
    ASSERT_NE(transition, nullptr);
    EXPECT_DOUBLE_EQ(transition->timing.duration, 0.4); // eight frames at 20 a second
    // The tint's mask has to play the same transition, or the tint would not keep to the sprite's
    // outline.
    EXPECT_NE(h.runner.tintMask->animation("transition"), nullptr);
    EXPECT_DOUBLE_EQ(h.runner.loopStart, h.now + 0.4);
    EXPECT_EQ(h.runner.loopPhase, 0);
}

TEST(SkyLiveRunner, RunningMoodsKeepThePhase)
{
    Harness h;
    h.runner.install(h.host, h.fx, Harness::painter(376), runnerInput(2.0), h.now);
    h.advance(0.61);
    const double phase = h.runner.phaseAt(h.now);
    // Both moods run, so the frames are exchanged in mid-cycle: 0.61 s at 2 cycles a second has
    // moved the gait on by 1.22 cycles, and the new loop carries on from there.
    h.runner.update(runnerInput(2.0, MascotMood::panic), std::nullopt, h.now);
    EXPECT_EQ(h.runner.sprite->animation("transition"), nullptr);
    EXPECT_NEAR(h.runner.phaseAt(h.now), phase, 1e-9);
    ASSERT_TRUE(h.runner.shown);
    EXPECT_EQ(h.runner.shown->mood, MascotMood::panic);
}

TEST(SkyLiveRunner, FramesNotReadyAreAwaitedAtMostTwoSecondsFromTheFirstWait)
{
    Harness h;
    h.runner.install(h.host, h.fx, Harness::painter(376), runnerInput(2.0), h.now);
    h.frames.isReady = false;
    const double start = h.now;
    h.runner.update(runnerInput(2.0, MascotMood::panic), std::nullopt, h.now);
    EXPECT_TRUE(h.runner.isWaiting());
    EXPECT_EQ(h.runner.shown->mood, MascotMood::running); // the old frames keep running
    h.advance(1);
    h.runner.update(runnerInput(2.0, MascotMood::overheated), std::nullopt, h.now);
    // The second mood replaces the one awaited but keeps the start of the first wait, so a mood
    // that keeps changing cannot put off the swap for ever. After 2 s the new frames are shown
    // although the source still says they are not ready.
    EXPECT_DOUBLE_EQ(h.runner.waitingSince(), start);
    while (h.runner.isWaiting() && h.now - start < 3)
        h.advance(0.01);
    EXPECT_EQ(h.runner.shown->mood, MascotMood::overheated);
    EXPECT_GT(h.now - start, 2.0);
    EXPECT_LT(h.now - start, 2.05);
    EXPECT_GE(h.frames.prewarms, 2);
}

TEST(SkyLiveRunner, AnInputEqualToTheShownOneEndsTheWait)
{
    Harness h;
    h.runner.install(h.host, h.fx, Harness::painter(376), runnerInput(2.0), h.now);
    h.frames.isReady = false;
    h.runner.update(runnerInput(2.0, MascotMood::panic), std::nullopt, h.now);
    ASSERT_TRUE(h.runner.isWaiting());
    h.runner.update(runnerInput(2.0), std::nullopt, h.now);
    EXPECT_FALSE(h.runner.isWaiting());
    // These 3 s outlast the 2 s limit, which shows that the dropped panic mood does not come in
    // late.
    h.advance(3);
    EXPECT_EQ(h.runner.shown->mood, MascotMood::running);
}

TEST(SkyLiveRunner, StillAndSingleFrameRunners)
{
    Harness h;
    SkyLiveInput still = runnerInput(2.0);
    still.reduceMotion = true;
    h.frames.count = 10;
    h.runner.install(h.host, h.fx, Harness::painter(376), still, h.now);
    EXPECT_EQ(loopOf(h.runner), nullptr);
    ASSERT_TRUE(h.runner.sprite->model().contents);
    EXPECT_EQ(h.runner.sprite->model().contents->pixel(0, 0), FakeFrames::frame(3).pixel(0, 0)); // trunc(0.3 × 10)

    Harness one;
    one.frames.count = 1;
    one.runner.install(one.host, one.fx, Harness::painter(376), runnerInput(2.0), one.now);
    EXPECT_EQ(loopOf(one.runner), nullptr);
}

TEST(SkyLiveRunner, TheSpriteFollowsAWidthChange)
{
    Harness h;
    h.runner.install(h.host, h.fx, Harness::painter(376), runnerInput(), h.now);
    // The runner stands at 0.28 of the width, 105.28 of 376 and 84 of 300, with its feet on the
    // bottom edge of the hit rectangle. A new install with another size has to move the group, the
    // shadow and the hit rectangle together.
    EXPECT_DOUBLE_EQ(h.runner.hitRect.x + h.runner.hitRect.width / 2, 0.28 * 376);
    EXPECT_DOUBLE_EQ(h.runner.hitRect.y + h.runner.hitRect.height, 108);
    h.runner.install(h.host, h.fx, Harness::painter(300), runnerInput(), h.now);
    EXPECT_DOUBLE_EQ(h.runner.hitRect.x + h.runner.hitRect.width / 2, 0.28 * 300);
    EXPECT_DOUBLE_EQ(h.runner.group->model().position.x, 0.28 * 300);
    EXPECT_DOUBLE_EQ(h.runner.shadow->frame().x + h.runner.shadow->frame().width / 2, 0.28 * 300);
    h.runner.install(h.host, h.fx, Harness::painter(300, 56), runnerInput(), h.now);
    EXPECT_DOUBLE_EQ(h.runner.hitRect.height, 30);
    EXPECT_DOUBLE_EQ(h.runner.feetY(), 42);
}

TEST(SkyLiveRunner, TintSpeedLinesAndGaitBeat)
{
    Harness h;
    h.runner.install(h.host, h.fx, Harness::painter(376), runnerInput(), h.now);
    h.runner.setTint({{0.2, 0.4, 0.6, 0.2}, 0.5}, 0);
    // The colour's own alpha of 0.2 is not used: the colour goes in opaque and the strength of 0.5
    // becomes the layer's opacity. With a duration of 0 both are set at once; with 2 both are
    // animated.
    EXPECT_EQ(h.runner.tint->model().backgroundColor, (gfx::Color{0.2, 0.4, 0.6, 1}));
    EXPECT_DOUBLE_EQ(h.runner.tint->model().opacity, 0.5);
    h.runner.setTint({{1, 0, 0, 1}, 0.1}, 2);
    EXPECT_NE(h.runner.tint->animation("color"), nullptr);
    EXPECT_NE(h.runner.tint->animation("opacity"), nullptr);

    h.runner.ensureSpeedLines();
    h.runner.ensureSpeedLines();
    EXPECT_EQ(h.runner.speedLineLayers.size(), 3u);
    EXPECT_EQ(h.runner.speedLines->sublayers().size(), 3u);

    h.runner.gaitBeat(h.now, Harness::painter(376));
    EXPECT_NE(h.runner.speedLines->animation("beat"), nullptr);
    EXPECT_EQ(h.fx->sublayers().size(), 4u);
    h.advance(0.6);
    EXPECT_TRUE(h.fx->sublayers().empty());
}

TEST(SkyLiveRunner, RemoveTakesALayerOutAfterItsDelay)
{
    VirtualMainLoop loop;
    auto parent = Layer::make();
    auto child = Layer::make();
    parent->addSublayer(child);
    SkyLiveRunner::remove(loop, child, 0.3);
    child.reset();
    loop.advanceBy(durationFromSeconds(0.29));
    EXPECT_EQ(parent->sublayers().size(), 1u);
    loop.advanceBy(durationFromSeconds(0.02));
    EXPECT_TRUE(parent->sublayers().empty());
}

TEST(SkyLiveRunner, AFreshSkyRunsANearListWhileItsOwnIsDrawnThenSwapsItIn)
{
    Harness h;
    h.frames.isReady = false;
    h.frames.standIn = true;
    h.frames.count = 4; // the near list
    h.runner.install(h.host, h.fx, Harness::painter(376), runnerInput(2.0), h.now);
    EXPECT_EQ(h.frames.prewarms, 1) << "its own list is drawn on the pool";
    EXPECT_TRUE(h.runner.showsStandIn());
    EXPECT_EQ(h.runner.frames.size(), 4u);
    ASSERT_NE(loopOf(h.runner), nullptr) << "running meanwhile";
    h.advance(0.61);
    const double phase = h.runner.phaseAt(h.now);

    h.frames.isReady = true;
    h.frames.count = 6; // its own
    // No update is called here: the runner finds out on the loop that its own frames are ready.
    // Meanwhile the phase gains 2.0 × 0.04 = 0.08, and the check takes off whole cycles, so 0.95
    // would become 0.03.
    h.advance(0.04);
    EXPECT_FALSE(h.runner.showsStandIn());
    EXPECT_EQ(h.runner.frames.size(), 6u);
    EXPECT_NEAR(h.runner.phaseAt(h.now), phase + 2.0 * 0.04 - std::floor(phase + 2.0 * 0.04), 1e-9)
        << "the running cycle carries on";
    EXPECT_FALSE(h.runner.isWaiting());
}

TEST(SkyLiveRunner, AFreshSkyWithoutANearListDrawsItsOwnAtOnce)
{
    Harness h;
    h.frames.isReady = false;
    // With no near list to run meanwhile, the runner takes its own frames within the install,
    // although the source says they are not ready; a wait would leave it with nothing to show.
    h.runner.install(h.host, h.fx, Harness::painter(376), runnerInput(2.0), h.now);
    EXPECT_EQ(h.frames.prewarms, 0);
    EXPECT_FALSE(h.runner.showsStandIn());
    EXPECT_EQ(h.runner.frames.size(), 6u);
    EXPECT_FALSE(h.runner.isWaiting());
}

} // namespace sky_live_runner_test
