/*
 * Checks when a layer host asks for frames: after a display request, while an animation or emitter
 * is active, and otherwise not at all. The host and its media clock run on one virtual loop, so
 * advancing the loop moves time and delivers frames inside the test, where a callback counts them.
 * Counts are mostly checked as narrow ranges around 60 or 30 frames a second.
 */
#include "Core/Runtime/VirtualMainLoop.h"
#include "Platform/Layers/BasicAnimation.h"
#include "Platform/Layers/LayerHost.h"
#include "TestAnimations.h"

#include <gtest/gtest.h>

#include <chrono>

namespace qelvane::layers {
namespace {

using namespace std::chrono_literals;

struct HostFixture : ::testing::Test {
    VirtualMainLoop loop{10s};
    // The host and its clock both refer to the loop, so the loop is declared first and destroyed
    // last.
    LayerHost host{loop, std::make_shared<LoopMediaClock>(loop)};
    int frames = 0;

    HostFixture() { host.setOnFrame([this] { ++frames; }); }

    std::shared_ptr<Layer> addLayer()
    {
        auto layer = Layer::make();
        layer->setFrame({0, 0, 10, 10});
        host.root()->addSublayer(layer);
        return layer;
    }
};

using testing::fadeIn;

TEST_F(HostFixture, StillTreeRequestsNoFrames)
{
    // Writing to the model asks for no frame by itself; the setNeedsDisplay call below does.
    addLayer()->model().backgroundColor = gfx::Color::white();
    loop.advanceBy(5s);
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(host.isRequestingFrames());

    host.setNeedsDisplay(); // a model change: one frame, then nothing
    loop.advanceBy(5s);
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(host.isRequestingFrames());
    EXPECT_EQ(loop.pendingTimerCount(), 0u);
}

TEST_F(HostFixture, FramesRunWhileAnAnimationRunsThenStop)
{
    auto layer = addLayer();
    int finished = 0;
    BasicAnimation a = fadeIn(0, 1); // begins now
    // An unfinished completion would add 100, so a total of 1 means exactly one call, with done
    // true.
    a.completion = [&](bool done) { finished += done ? 1 : 100; };
    layer->addAnimation("fade", a);
    EXPECT_TRUE(host.isRequestingFrames());

    loop.advanceBy(3s);
    // Three seconds pass, but the fade lasts one, so about 60 frames are due.
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 62);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(host.isRequestingFrames());
    EXPECT_FALSE(layer->hasAnimations()); // removed on completion
}

TEST_F(HostFixture, AnAnimationDueWithinANanosecondStillLetsTimeMoveOn)
{
    // Begins a fraction of a nanosecond from now: the frame waits for the clock's next tick instead of
    // being posted again and again at the same instant.
    auto layer = addLayer();
    layer->addAnimation("fade", fadeIn(host.mediaTime() + 2e-10, 0.5));
    loop.advanceBy(1s);
    // Half a second of animation at 60 frames a second is about 30 frames.
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 33);
    EXPECT_FALSE(host.isRequestingFrames());
}

TEST_F(HostFixture, SlowAnimationsAskForFewerFrames)
{
    auto layer = addLayer();
    BasicAnimation drift = fadeIn(host.mediaTime(), 10);
    drift.preferredFrameRateRange = {15, 30, 30};
    layer->addAnimation("drift", drift);
    loop.advanceBy(1s);
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 31);

    // With both running, the faster demand sets the pace and the count returns to about 60.
    BasicAnimation quick = fadeIn(host.mediaTime(), 10); // leaves the rate to the host
    layer->addAnimation("quick", quick);
    frames = 0;
    loop.advanceBy(1s);
    EXPECT_GE(frames, 58);
    EXPECT_LE(frames, 61);
}

TEST_F(HostFixture, WaitsWithoutFramesForAnAnimationThatBeginsLater)
{
    auto layer = addLayer();
    layer->addAnimation("later", fadeIn(host.mediaTime() + 5, 0.5));
    // At 4.9 of the 5 seconds nothing has been drawn, and a single timer waits for the start. The
    // next second covers the whole half-second fade.
    loop.advanceBy(4900ms);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(loop.pendingTimerCount(), 1u);
    loop.advanceBy(1s);
    EXPECT_GT(frames, 20);
    EXPECT_FALSE(host.isRequestingFrames());
}

TEST_F(HostFixture, StoppedTimeBaseAndKeptEndNeedNoFrames)
{
    auto layer = addLayer();
    BasicAnimation loopForever = fadeIn(0, 1);
    loopForever.timing.repeatCount = MediaTiming::forever;
    // At speed 0 the layer's time stands still, so even an endless animation changes nothing and
    // needs no frames.
    layer->timeBase.speed = 0;
    layer->addAnimation("loop", loopForever);
    loop.advanceBy(2s);
    EXPECT_EQ(frames, 0);

    layer->timeBase.speed = 1;
    BasicAnimation kept = fadeIn(host.mediaTime(), 0.5);
    kept.removedOnCompletion = false;
    kept.timing.fillMode = FillMode::forwards;
    layer->removeAnimation("loop");
    layer->addAnimation("kept", kept);
    loop.advanceBy(2s);
    // The kept animation stays attached after its end, so the host must see that its value no
    // longer changes. The final opacity of 1 still holds.
    const int afterEnd = frames;
    loop.advanceBy(2s);
    EXPECT_EQ(frames, afterEnd);
    EXPECT_DOUBLE_EQ(layer->presentation(host.mediaTime()).opacity, 1);
}

TEST_F(HostFixture, MediaTimeStopsWhileTheMachineSleeps)
{
    auto layer = addLayer();
    layer->addAnimation("fade", fadeIn(host.mediaTime(), 2));
    loop.advanceBy(1s);
    const double before = layer->presentation(host.mediaTime()).opacity;
    // An hour asleep adds nothing to media time, so the two-second fade stays at its halfway
    // point, about 0.5.
    loop.sleepMachine(1h);
    EXPECT_DOUBLE_EQ(layer->presentation(host.mediaTime()).opacity, before);
    EXPECT_NEAR(before, 0.5, 0.02);
}

TEST_F(HostFixture, EmitterKeepsFramesGoingUntilItStops)
{
    auto emitter = Layer::make(LayerKind::emitter);
    EmitterCell cell;
    cell.birthRate = 5;
    emitter->emitterCells = {cell};
    host.root()->addSublayer(emitter);
    host.setNeedsDisplay();
    loop.advanceBy(1s);
    EXPECT_GT(frames, 50);

    // The layer's own rate of 0 stops the emitter although its cell still asks for 5. One second
    // is allowed for it to settle before the count is taken.
    emitter->model().birthRate = 0;
    host.setNeedsDisplay();
    loop.advanceBy(1s);
    const int stopped = frames;
    loop.advanceBy(1s);
    EXPECT_EQ(frames, stopped);
}

TEST_F(HostFixture, SizeAndBackingScaleReachTheTree)
{
    auto deep = Layer::make();
    auto middle = addLayer();
    middle->addSublayer(deep);
    gfx::Size laidOut{};
    host.setOnLayout([&](gfx::Size s) { laidOut = s; });
    host.setSize({376, 200});
    EXPECT_EQ(laidOut, (gfx::Size{376, 200}));
    EXPECT_EQ(host.root()->model().bounds, (gfx::Rect{0, 0, 376, 200}));

    host.setBackingScale(1);
    EXPECT_EQ(host.root()->model().contentsScale, 1);
    EXPECT_EQ(deep->model().contentsScale, 1);
    host.setBackingScale(2);
    EXPECT_EQ(deep->model().contentsScale, 2);
    deep->model().contentsScale = 3; // set by its owner after the change: kept until the next change
    // Setting the same scale again is not a change, so it does not overwrite the owner's 3.
    host.setBackingScale(2);
    EXPECT_EQ(deep->model().contentsScale, 3);
}

} // namespace
} // namespace qelvane::layers
