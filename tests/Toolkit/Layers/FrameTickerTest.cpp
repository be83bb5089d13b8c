#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Runtime/FrameTicker.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "TestAnimations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <set>
#include <vector>

namespace qelvane::layers {
namespace frame_ticker_test {

using namespace std::chrono_literals;

// A host with one layer running a looping fade at `fps` (0: the host's own rate), noting when it draws.
struct RunningHost {
    RunningHost(VirtualMainLoop& loop, double fps, double hostFps = 60)
        : host(loop, std::make_shared<views::LoopAnimationClock>(loop), hostFps)
    {
        host.setOnFrame([this, &loop] { frames.push_back(loop.now()); });
        auto layer = Layer::make();
        layer->setFrame({0, 0, 10, 10});
        BasicAnimation a = testing::fadeIn(host.mediaTime(), 1);
        a.timing.repeatCount = MediaTiming::forever;
        if (fps > 0)
            a.preferredFrameRateRange = {0, fps, fps};
        layer->addAnimation("loop", a);
        host.root()->addSublayer(layer);
    }
    int framesIn(Duration from, Duration to) const
    {
        int n = 0;
        for (const Duration t : frames)
            n += t >= from && t < to ? 1 : 0;
        return n;
    }
    LayerHost host;
    std::vector<Duration> frames;
};

TEST(FrameTickerTest, LinesAreSixtyASecondAndEveryTimeMapsToTheFirstLineNotBeforeIt)
{
    for (const std::int64_t line : {0LL, 1LL, 2LL, 3LL, 59LL, 60LL, 601LL, 3'600'001LL}) {
        const Duration t = FrameTicker::lineTime(line);
        EXPECT_EQ(FrameTicker::lineAtOrAfter(t), line) << line;
        EXPECT_EQ(FrameTicker::lineAtOrAfter(t - 1ns), line) << line;
        EXPECT_EQ(FrameTicker::lineAtOrAfter(t + 1ns), line + 1) << line;
        EXPECT_NEAR(std::chrono::duration<double>(t).count(), static_cast<double>(line) / 60, 1e-9) << line;
    }
    EXPECT_EQ(FrameTicker::lineTime(3), 50ms);
    EXPECT_EQ(FrameTicker::lineTime(60), 1s);
}

TEST(FrameTickerTest, NextFrameFallsOnAWholeMultipleOfTheIntervalAndKeepsTheRate)
{
    const struct {
        const char* name;
        Duration now;
        double interval;
        std::int64_t line;
        double shortest = 0;
    } cases[] = {
        {"60 fps on a line", FrameTicker::lineTime(600), 1.0 / 60, 601},
        {"60 fps a little late", FrameTicker::lineTime(600) + 3ms, 1.0 / 60, 601},
        {"60 fps between lines", FrameTicker::lineTime(600) + 9ms, 1.0 / 60, 602},
        {"30 fps on an even line", FrameTicker::lineTime(600), 1.0 / 30, 602},
        {"30 fps a little late", FrameTicker::lineTime(600) + 5ms, 1.0 / 30, 602},
        {"30 fps from an odd line", FrameTicker::lineTime(601), 1.0 / 30, 604},
        {"7.3 fps: every eighth line", FrameTicker::lineTime(800), 1.0 / 7.3, 808},
        {"24 fps: every second line, never slower", FrameTicker::lineTime(600), 1.0 / 24, 602},
        {"20 fps: every second line, with the hosts at 30", FrameTicker::lineTime(600), 1.0 / 20, 602},
        {"12 fps: every fourth line, not every fifth", FrameTicker::lineTime(600), 1.0 / 12, 604},
        // Something running allows no more than 20 a second: the even number of lines above, not below.
        {"20 fps at most: every fourth line", FrameTicker::lineTime(600), 1.0 / 20, 604, 1.0 / 20},
        {"20 fps, 30 allowed: every second line", FrameTicker::lineTime(600), 1.0 / 20, 602, 1.0 / 30},
        {"12 fps at most: every sixth line", FrameTicker::lineTime(600), 1.0 / 12, 606, 1.0 / 12},
        {"30 fps asked with 20 at most: still every second line", FrameTicker::lineTime(600), 1.0 / 30, 602, 1.0 / 20},
        {"faster than the grid: the next line", FrameTicker::lineTime(600), 1.0 / 120, 601},
        {"not a number: the next line", FrameTicker::lineTime(600), std::nan(""), 601},
    };
    for (const auto& c : cases) {
        const Duration next = FrameTicker::nextFrameTime(c.now, c.interval, c.shortest);
        EXPECT_EQ(next, FrameTicker::lineTime(c.line)) << c.name;
        EXPECT_GT(next, c.now) << c.name;
    }
}

// Hosts started at odd moments, at 60 and 30 frames a second and one waiting for an animation that begins between
// two lines, all draw at the instants the 60 fps host draws at, each at its own rate.
TEST(FrameTickerTest, HostsOnOneLoopShareTheirFramesAtTheirOwnRates)
{
    VirtualMainLoop loop{10s + 3ms};
    RunningHost fast(loop, 0);
    loop.advanceBy(5ms);
    RunningHost slow(loop, 30);
    loop.advanceBy(7ms);
    RunningHost slowHost(loop, 0, 30);
    LayerHost later(loop, std::make_shared<views::LoopAnimationClock>(loop));
    std::vector<Duration> laterFrames;
    later.setOnFrame([&] { laterFrames.push_back(loop.now()); });
    auto layer = Layer::make();
    later.root()->addSublayer(layer);
    const double begin = later.mediaTime() + 0.5071;
    layer->addAnimation("fade", testing::fadeIn(begin, 0.2));
    loop.advanceBy(2s);

    const Duration a = 10s + 500ms, b = 11s + 500ms;
    EXPECT_NEAR(fast.framesIn(a, b), 60, 1);
    EXPECT_NEAR(slow.framesIn(a, b), 30, 1);
    EXPECT_NEAR(slowHost.framesIn(a, b), 30, 1);
    const std::set<Duration> fastFrames(fast.frames.begin(), fast.frames.end());
    for (const auto* h : {&slow, &slowHost})
        for (const Duration t : h->frames)
            EXPECT_TRUE(fastFrames.contains(t)) << "a frame of its own at " << t.count();
    ASSERT_FALSE(laterFrames.empty());
    for (const Duration t : laterFrames)
        EXPECT_TRUE(fastFrames.contains(t)) << "a frame of its own at " << t.count();
    // Its first frame: the first line at or after the animation's beginning.
    const auto beginTime = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(begin));
    EXPECT_GE(laterFrames.front(), beginTime);
    EXPECT_LE(laterFrames.front(), beginTime + FrameTicker::lineTime(1));
    EXPECT_FALSE(later.isRequestingFrames());
}

// A model change while frames run is drawn on the next line with everything else, not in a frame of its own; on a
// still host it is drawn on the next turn.
TEST(FrameTickerTest, AChangeWhileFramesRunWaitsForTheNextLine)
{
    VirtualMainLoop loop{10s};
    RunningHost running(loop, 0);
    loop.advanceBy(100ms + 5ms);
    const std::size_t before = running.frames.size();
    running.host.setNeedsDisplay();
    loop.runUntilIdle();
    EXPECT_EQ(running.frames.size(), before);
    loop.advanceBy(20ms);
    ASSERT_EQ(running.frames.size(), before + 1);
    EXPECT_EQ(running.frames.back(), FrameTicker::lineTime(FrameTicker::lineAtOrAfter(10s + 105ms)));

    LayerHost still(loop, std::make_shared<views::LoopAnimationClock>(loop));
    int drawn = 0;
    still.setOnFrame([&] { ++drawn; });
    still.setNeedsDisplay();
    loop.runUntilIdle();
    EXPECT_EQ(drawn, 1);
}

TEST(FrameTickerTest, AFrameThatCancelsAnotherDueOnTheSameLineStopsIt)
{
    VirtualMainLoop loop{10s};
    const auto ticker = FrameTicker::of(loop);
    EXPECT_EQ(FrameTicker::of(loop), ticker);
    std::vector<std::string> ran;
    FrameTicker::Request second;
    FrameTicker::Request again;
    const Duration due = FrameTicker::lineTime(FrameTicker::lineAtOrAfter(loop.now()) + 2);
    FrameTicker::Request first = ticker->at(due, [&] {
        ran.push_back("first");
        second.cancel();
        // Asked for again while its line runs, for just after it: on the next line.
        again = ticker->at(loop.now() + 1ns, [&] { ran.push_back("again"); });
    });
    second = ticker->at(due - 5ms, [&] { ran.push_back("second"); });
    FrameTicker::Request dropped = ticker->at(due, [&] { ran.push_back("dropped"); });
    dropped = FrameTicker::Request();
    EXPECT_TRUE(first.isActive());
    loop.advanceTo(due);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(first.isActive());
    EXPECT_TRUE(again.isActive());
    loop.advanceTo(due + FrameTicker::lineTime(1));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "again"}));
    EXPECT_EQ(loop.pendingTimerCount(), 0u);
}

TEST(FrameTickerTest, SoonRunsOnTheNextTurnAndEachLoopHasItsOwnTicker)
{
    VirtualMainLoop loop{10s + 1ms};
    VirtualMainLoop other{10s + 1ms};
    EXPECT_NE(FrameTicker::of(loop), FrameTicker::of(other));
    int ran = 0;
    const auto ticker = FrameTicker::of(loop);
    FrameTicker::Request soon = ticker->soon([&] { ++ran; });
    other.runUntilIdle();
    EXPECT_EQ(ran, 0);
    loop.runUntilIdle();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(loop.now(), 10s + 1ms);
}

} // namespace frame_ticker_test
} // namespace qelvane::layers
