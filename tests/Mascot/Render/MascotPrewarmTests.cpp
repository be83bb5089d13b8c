/*
 * Drives the renderer's background preparation of frame lists on a virtual loop, so each turn and
 * each pause can be stepped and the draws counted in between. A prewarm marks its key as pending,
 * draws frame by frame across loop turns and stores the list at the end. Requests, purges and the
 * renderer's destruction are slipped in between those steps to pin down who owns the key and
 * whether the done callback runs. Nothing progresses unless a test runs or advances the loop.
 */
#include "Mascot/Render/CountingCharacter.h"
#include "Mascot/Render/MascotRenderer.h"

#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/VirtualMainLoop.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using namespace std::chrono_literals;
using testing::CountingCharacter;

class MascotPrewarmTest : public ::testing::Test {
protected:
    std::shared_ptr<CountingCharacter> counter = std::make_shared<CountingCharacter>("counter", 8);
    MascotLibrary library = testing::libraryOf({counter});
    VirtualMainLoop loop;
    // Held by pointer so that a test can destroy the renderer while the loop still holds its
    // tasks. The loop and library are declared earlier and so outlive it.
    std::unique_ptr<MascotRenderer> renderer = std::make_unique<MascotRenderer>(library, loop);
    const MascotID id{"counter"};
    const MascotAccessories sweat{MascotAccessories::sweat};

    // The key takes height before band (44, 0), while prewarm takes band before height (0, 44);
    // swapping them would name a different list.
    MascotRenderer::Key sweatKey() const { return renderer->colorKey(id, MascotMood::running, sweat, 44, 0); }
    // Runs what is ready now, then each 1 ms pause in turn until nothing is left.
    void finishTasks()
    {
        loop.runUntilIdle();
        while (loop.advanceToNextTimer()) {}
    }
};

TEST_F(MascotPrewarmTest, DrawsOneFramePerLoopTurnAndStoresTheListAtTheEnd)
{
    renderer->prewarm(id, MascotMood::running, sweat, 0, 44);
    renderer->prewarm(id, MascotMood::running, sweat, 0, 44); // already pending: no second task
    EXPECT_TRUE(renderer->isPending(sweatKey()));
    EXPECT_EQ(counter->draws, 0); // nothing is drawn before the caller gives the loop back

    // This runs without moving the clock, so the task stops at its first 1 ms pause with one frame
    // drawn.
    loop.runUntilIdle();
    EXPECT_EQ(counter->draws, 1);
    for (int frame = 2; frame <= 8; ++frame) {
        loop.advanceBy(1ms);
        EXPECT_EQ(counter->draws, frame);
        EXPECT_FALSE(renderer->isCached(sweatKey()));
    }
    loop.advanceBy(1ms); // the pause after the last frame, then the list is stored
    EXPECT_TRUE(renderer->isCached(sweatKey()));
    EXPECT_FALSE(renderer->isPending(sweatKey()));
    EXPECT_EQ(loop.pendingTimerCount(), 0u);

    renderer->prewarm(id, MascotMood::running, sweat, 0, 44); // cached: starts nothing
    finishTasks();
    EXPECT_EQ(counter->draws, 8);
}

TEST_F(MascotPrewarmTest, AHeaderRequestWhileAListIsPreparedGetsANearList)
{
    // Rendered in full at once, so the count is 8 here and 9 after the prewarm's first turn. The
    // request below must leave it at 9, answering with this bare list while the sweat list is
    // still being prepared.
    const auto bare = renderer->colorFrames(id, MascotMood::running, {}, 44, 0);
    renderer->prewarm(id, MascotMood::running, sweat, 0, 44);
    loop.runUntilIdle();
    const int draws = counter->draws;
    EXPECT_TRUE(renderer->colorFrames(id, MascotMood::running, sweat, 44, 0).sharesFramesWith(bare));
    EXPECT_EQ(counter->draws, draws);
    EXPECT_TRUE(renderer->isPending(sweatKey()));

    finishTasks();
    const auto full = renderer->colorFrames(id, MascotMood::running, sweat, 44, 0);
    EXPECT_FALSE(full.sharesFramesWith(bare));
    EXPECT_EQ(full.size(), 8u);
}

TEST_F(MascotPrewarmTest, APendingKeyWithoutANearListRendersAtOnce)
{
    renderer->prewarm(id, MascotMood::running, sweat, 0, 44);
    // The loop has not run yet, so the task has drawn nothing; the request renders all eight
    // frames itself and ends the pending state.
    const auto list = renderer->colorFrames(id, MascotMood::running, sweat, 44, 0);
    EXPECT_EQ(list.size(), 8u);
    EXPECT_FALSE(renderer->isPending(sweatKey()));
    finishTasks(); // the task finds the key taken and drops its own frames
    EXPECT_TRUE(renderer->colorFrames(id, MascotMood::running, sweat, 44, 0).sharesFramesWith(list));
}

TEST_F(MascotPrewarmTest, AListsDoneRunsOnceItIsStoredAndNotForATaskThatEndsWithoutIt)
{
    int done = 0;
    renderer->prewarm(id, MascotMood::running, sweat, 0, 44, [&] { ++done; });
    loop.runUntilIdle();
    EXPECT_EQ(done, 0);
    finishTasks();
    EXPECT_TRUE(renderer->isCached(sweatKey()));
    EXPECT_EQ(done, 1);

    renderer->prewarm(id, MascotMood::running, sweat, 0, 44, [&] { ++done; });
    EXPECT_EQ(done, 2) << "already cached: at once";

    const MascotRenderer::Key sitting = renderer->colorKey(id, MascotMood::sitting, sweat, 44, 0);
    renderer->prewarm(id, MascotMood::sitting, sweat, 0, 44, [&] { ++done; });
    loop.runUntilIdle();
    // Naming the character as kept does not save its unfinished task: the purge still ends it, and
    // its callback is dropped with it.
    renderer->purge({id});
    finishTasks();
    EXPECT_FALSE(renderer->isCached(sitting));
    EXPECT_EQ(done, 2) << "purged meanwhile";

    renderer->prewarm(id, MascotMood::sitting, sweat, 0, 44, [&] { ++done; });
    // The list exists after this call, but the callback belongs to the task's own store, so it
    // stays silent.
    renderer->colorFrames(id, MascotMood::sitting, sweat, 44, 0);
    finishTasks();
    EXPECT_EQ(done, 2) << "rendered by a request meanwhile";
}

TEST_F(MascotPrewarmTest, APurgeDuringATaskDropsItsFrames)
{
    renderer->prewarm(id, MascotMood::running, sweat, 0, 44);
    loop.runUntilIdle();
    renderer->purge({id});
    EXPECT_FALSE(renderer->isPending(sweatKey()));
    finishTasks();
    EXPECT_FALSE(renderer->isCached(sweatKey()));

    // A prewarm started after the purge owns the key: the older task's frames go, the new ones stay.
    renderer->prewarm(id, MascotMood::sitting, sweat, 0, 44);
    loop.runUntilIdle();
    renderer->purge({});
    // This only starts a task because the purge cleared the pending mark; otherwise it would be
    // ignored as a duplicate.
    renderer->prewarm(id, MascotMood::sitting, sweat, 0, 44);
    finishTasks();
    EXPECT_TRUE(renderer->isCached(renderer->colorKey(id, MascotMood::sitting, sweat, 44, 0)));
}

TEST_F(MascotPrewarmTest, AWarmUpRunningAcrossAPurgeStoresNothingAfterIt)
{
    bool done = false;
    renderer->prewarm(id, 44, [&] { done = true; });
    loop.runUntilIdle();
    loop.advanceBy(20ms); // the first lists are stored by now
    EXPECT_GT(renderer->cachedListCount(), 0u);
    renderer->purge({});
    finishTasks();
    // Unlike the prewarm of a single list, a warm-up still reports done when a purge cuts across
    // it, so done does not prove that its lists are cached.
    EXPECT_TRUE(done);
    EXPECT_EQ(renderer->cachedListCount(), 0u);
}

TEST_F(MascotPrewarmTest, AWarmUpRendersOnlyMissingListsInItsOrder)
{
    renderer->menuBarFrames(id, MascotMood::running, {}, 0, false, false);
    renderer->colorFrames(id, MascotMood::sitting, {}, 44, 0);
    // Clears the draws of the two lists made beforehand, so front() below is the warm-up's own
    // first frame.
    counter->requests.clear();
    bool done = false;
    renderer->prewarm(id, 44, [&] { done = true; });
    finishTasks();
    EXPECT_TRUE(done);
    // Two lists existed already; the warm-up adds four mood lists and five transitions, 2 + 4 + 5
    // = 11.
    EXPECT_EQ(renderer->cachedListCount(), 11u);

    // Lists in the warm-up order, each frame once: colour running, tray sitting, tray and colour sleeping,
    // then five tray transitions of four frames.
    EXPECT_EQ(counter->requests.size(), 4u * 8 + 5 * 4);
    EXPECT_EQ(counter->requests.front().target, MascotRenderTarget::color);
    EXPECT_EQ(counter->requests.front().mood, MascotMood::running);
    EXPECT_EQ(counter->requests.back().from, MascotMood::sleeping);
    EXPECT_EQ(counter->requests.back().mood, MascotMood::sitting);

    bool again = false;
    renderer->prewarm(id, 44, [&] { again = true; });
    EXPECT_TRUE(again); // nothing missing: done at once
}

TEST_F(MascotPrewarmTest, HeaderHintsOnlyWhileTheHeaderShowsColour)
{
    renderer->prewarmIfShowingColor(id, MascotMood::running, sweat, 0);
    EXPECT_EQ(renderer->pendingCount(), 0u); // no header request yet

    renderer->colorFrames(id, MascotMood::sitting, {}, 44, 0);
    // The hint works within two seconds of the last header request: 1.9 s passes, exactly 2.0 s
    // does not. The hint itself does not renew that time, or the second one would pass as well.
    loop.advanceBy(1900ms);
    renderer->prewarmIfShowingColor(id, MascotMood::running, sweat, 0);
    EXPECT_TRUE(renderer->isPending(sweatKey()));

    loop.advanceBy(100ms); // 2.0 s after the request
    renderer->prewarmIfShowingColor(id, MascotMood::overheated, sweat, 0);
    EXPECT_FALSE(renderer->isPending(renderer->colorKey(id, MascotMood::overheated, sweat, 44, 0)));
}

TEST_F(MascotPrewarmTest, TransitionPrewarmOnlyWhenTheChangeNeedsFrames)
{
    renderer->prewarmTransition(id, MascotMood::running, MascotMood::panic, {}, 0, 44);
    EXPECT_EQ(renderer->pendingCount(), 0u);
    renderer->prewarmTransition(id, MascotMood::running, MascotMood::sitting, {}, 0, 44);
    EXPECT_EQ(renderer->pendingCount(), 1u);
    finishTasks();
    // Served from the prepared list, which is why the draw count stays at the eight frames of the
    // prewarm.
    EXPECT_EQ(renderer->colorTransitionFrames(id, MascotMood::running, MascotMood::sitting, {}, 44, 0).size(), 8u);
    EXPECT_EQ(counter->draws, 8);
}

TEST_F(MascotPrewarmTest, TasksOfAGoneRendererDoNothing)
{
    renderer->prewarm(id, MascotMood::running, sweat, 0, 44);
    loop.runUntilIdle();
    // The loop still holds the task's next step, which must notice that its renderer is gone; the
    // count stays at the one frame drawn before.
    renderer.reset();
    finishTasks();
    EXPECT_EQ(counter->draws, 1);
}

TEST_F(MascotPrewarmTest, WithADrawingExecutorTheLoopOnlyCollectsFrames)
{
    VirtualMainLoop drawingLoop;
    LoopExecutor drawing(drawingLoop);
    MascotRenderer offLoop(library, loop, &drawing);
    offLoop.prewarm(id, MascotMood::running, sweat, 0, 44);
    for (int frame = 1; frame <= 8; ++frame) {
        // Each frame needs three steps: the main loop hands the drawing over, the drawing loop
        // performs it, and the main loop collects the result and waits out its 1 ms pause. The
        // eighth round's pause also stores the list.
        loop.runUntilIdle();
        EXPECT_EQ(counter->draws, frame - 1); // nothing is drawn on the loop itself
        drawingLoop.runUntilIdle();
        EXPECT_EQ(counter->draws, frame);
        loop.runUntilIdle(); // the frame arrives
        loop.advanceBy(1ms);
    }
    EXPECT_TRUE(offLoop.isCached(offLoop.colorKey(id, MascotMood::running, sweat, 44, 0)));
    EXPECT_EQ(offLoop.colorFrames(id, MascotMood::running, sweat, 44, 0).size(), 8u);
}

} // namespace
} // namespace qelvane
