/*
 * Tests a frame clock that counts its subscribers and ticks 30 times a second while it has any,
 * and the timer driver beside it. Virtual time moves only when a test advances it, so frame counts
 * and dates can be checked exactly. Most tests share a fixture whose wall clock and frame clock
 * have one epoch, which makes their dates directly comparable. The usual path is subscribe,
 * advance the loop, then read the frame number and the two dates. The remaining tests build their
 * own loop to check the statistics lines, a hand-moved animation clock, and the driver's starting,
 * stopping and destruction.
 */
#include "Core/Runtime/FrameTicker.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/DesignSystem/DisplayLinkDriver.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/LoopDateClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelvane {
namespace {

using namespace std::chrono_literals;

// A virtual loop that also notes the repeating timers asked of it.
class RecordingLoop final : public MainLoop {
public:
    // What one postRepeating call asked for, kept so that a test can show that no such call was
    // made.
    struct Repeat {
        Duration interval;
        Duration tolerance;
    };
    // Public because tests move time through it directly: MainLoop's overrides below only forward
    // and offer no way to advance.
    VirtualMainLoop loop;
    std::vector<Repeat> repeats;

    Duration now(TimerClock clock) const override { return loop.now(clock); }
    void post(Task task) override { loop.post(std::move(task)); }
    TimerHandle postAfter(Duration delay, Duration tolerance, Task task, TimerClock clock) override
    {
        return loop.postAfter(delay, tolerance, std::move(task), clock);
    }
    // Notes the request before passing it on. Delays asked through postAfter are not noted, so an
    // empty list speaks of repeating timers only.
    TimerHandle postRepeating(Duration interval, Duration tolerance, Task task) override
    {
        repeats.push_back({interval, tolerance});
        return loop.postRepeating(interval, tolerance, std::move(task));
    }
    bool isLoopThread() const override { return loop.isLoopThread(); }
};

// Member order matters: the loop must exist before the two clocks that refer to it, and the wall
// clock before the frame clock that takes its epoch. Destruction runs the other way, so the frame
// clock goes while its loop is still there.
struct ClockFixture : testing::Test {
    RecordingLoop loop;
    LoopDateClock wall{loop};
    FrameClock clock{loop, std::make_shared<views::LoopAnimationClock>(loop), {.epoch = wall.epoch()}};

    void advance(Duration d) { loop.loop.advanceBy(d); }
};

TEST_F(ClockFixture, IdleClockHoldsNoTimer)
{
    EXPECT_EQ(clock.subscribers(), 0);
    EXPECT_FALSE(clock.isRunning());
    advance(5s);
    EXPECT_EQ(clock.frame(), 0);
    EXPECT_EQ(loop.loop.pendingTimerCount(), 0u);
}

// At 30 frames a second 100 ms holds three frames, so the count goes 3, then 6 with one subscriber
// left, and stays at 6 through the idle second. Two retains need two releases before the timer
// goes.
TEST_F(ClockFixture, SubscriptionsCountAndTheLastStopsTheFrames)
{
    clock.retain();
    clock.retain();
    EXPECT_EQ(clock.subscribers(), 2);
    EXPECT_TRUE(clock.isRunning());
    advance(100ms);
    EXPECT_EQ(clock.frame(), 3);

    clock.release();
    EXPECT_EQ(clock.subscribers(), 1);
    advance(100ms);
    EXPECT_EQ(clock.frame(), 6); // frames go on
    clock.release();
    EXPECT_EQ(clock.subscribers(), 0);
    EXPECT_FALSE(clock.isRunning());
    EXPECT_EQ(loop.loop.pendingTimerCount(), 0u);
    advance(1s);
    EXPECT_EQ(clock.frame(), 6);

    clock.release(); // unmatched: stays at 0, stops again harmlessly
    EXPECT_EQ(clock.subscribers(), 0);
    EXPECT_FALSE(clock.isRunning());
}

TEST_F(ClockFixture, FramesComeFromTheLoopsTickerOnItsEvenLines)
{
    // Subscribing off the grid matters here: ticks counted from the moment of subscribing would
    // all land 5 ms beside the lines and fail the checks below.
    loop.loop.advanceBy(5ms); // between two lines
    clock.retain();
    EXPECT_TRUE(loop.repeats.empty()); // no timer of its own
    EXPECT_EQ(FrameTicker::of(loop)->subscriberCount(), 1u);
    for (int i = 0; i < 30; ++i) {
        loop.loop.advanceToNextTimer();
        // The line at or after now has exactly the time now only if now lies on a line, so the
        // pair of calls proves the tick is on the grid. Ticks on even lines alone turn the 60
        // lines of a second into 30 frames.
        const std::int64_t line = FrameTicker::lineAtOrAfter(loop.now(TimerClock::monotonic));
        EXPECT_EQ(FrameTicker::lineTime(line), loop.now(TimerClock::monotonic));
        EXPECT_EQ(line % 2, 0);
    }
    EXPECT_EQ(clock.frame(), 30);
    EXPECT_EQ(clock.date(), wall.now());
    advance(1s);
    EXPECT_EQ(clock.frame(), 60);
}

// Dates do not move while nobody subscribes, so the first subscriber would otherwise see one 7 s
// old until the next tick. Taking the first subscription sets both dates to the present at once.
TEST_F(ClockFixture, FirstSubscriberAfterAQuietSpellSeesAFreshDate)
{
    const Date made = clock.date();
    EXPECT_EQ(clock.halfDate(), made);
    advance(7s);
    EXPECT_EQ(clock.date(), made); // idle: frozen
    clock.retain();
    EXPECT_EQ(clock.date(), wall.now());
    EXPECT_EQ(clock.halfDate(), wall.now());
    EXPECT_EQ(clock.date().secondsSince(made), 7);

    auto second = clock.subscribe(); // not the first: no reset
    // 10 ms is shorter than the 1/30 s between frames, so no tick moves the date here either.
    advance(10ms);
    EXPECT_EQ(clock.date().secondsSince(made), 7);
}

// The half date changes on even frame numbers only. Over four ticks it shows the subscribing date,
// tick 2, tick 2 again, then tick 4, while the full date follows each tick.
TEST_F(ClockFixture, HalfDateTakesTheEvenTicks)
{
    clock.retain();
    std::vector<Date> dates, halves;
    std::vector<Date> tickTimes;
    for (int i = 0; i < 4; ++i) {
        loop.loop.advanceToNextTimer();
        tickTimes.push_back(wall.now());
        dates.push_back(clock.date());
        halves.push_back(clock.halfDate());
    }
    EXPECT_EQ(dates, tickTimes);
    // The test subscribes on a grid line, so the first tick comes one whole frame later and going
    // back 1/30 s finds the start. That sum is in floating point, hence the tolerance in the next
    // check.
    const Date start = tickTimes[0].addingSeconds(-1.0 / 30);
    EXPECT_NEAR(halves[0].secondsSince(start), 0, 1e-6); // the date of subscribing
    EXPECT_EQ(halves[1], tickTimes[1]);
    EXPECT_EQ(halves[2], tickTimes[1]);
    EXPECT_EQ(halves[3], tickTimes[3]);
}

// The frame number goes on from 1 to 2 across the idle second. Were it to restart, the next frame
// would be 1, which is odd, and the half date would stay at the value set by subscribing again.
TEST_F(ClockFixture, FrameParityCarriesOverIdleSpells)
{
    clock.retain();
    loop.loop.advanceToNextTimer(); // frame 1
    clock.release();
    advance(1s);
    clock.retain();
    const Date before = clock.halfDate();
    loop.loop.advanceToNextTimer(); // frame 2: even
    EXPECT_EQ(clock.frame(), 2);
    EXPECT_NE(clock.halfDate(), before);
    EXPECT_EQ(clock.halfDate(), clock.date());
}

TEST_F(ClockFixture, SubscriptionObjectsGiveBackOnce)
{
    {
        FrameClock::Subscription a = clock.subscribe();
        // A move hands over the one subscription without a new count, and leaves the source empty
        // so that its destructor gives nothing back.
        FrameClock::Subscription b = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_TRUE(b);
        EXPECT_EQ(clock.subscribers(), 1);
        // The right-hand side runs first, so the new subscription is taken while the old one is
        // still held. The count passes through 2 and never touches 0, which would stop the frames.
        b = clock.subscribe(); // the old one is given back
        EXPECT_EQ(clock.subscribers(), 1);
    }
    EXPECT_EQ(clock.subscribers(), 0);
    EXPECT_FALSE(clock.isRunning());
}

TEST(FrameClockStats, OneLineEachSecondOnceSubscribed)
{
    VirtualMainLoop loop;
    LoopDateClock wall(loop);
    std::vector<std::string> lines;
    // The writer refers to the list of lines, which is declared before the clock and so outlives
    // it.
    FrameClock clock(loop, std::make_shared<views::LoopAnimationClock>(loop),
                     {.stats = true, .statsWriter = [&](std::string_view l) { lines.emplace_back(l); }, .epoch = wall.epoch()});
    // Subscribed between two frames: a frame due at the very instant of a statistics line would fall on
    // either side of it.
    loop.advanceBy(3s + 5ms);
    EXPECT_TRUE(lines.empty()); // nothing before the first subscriber
    EXPECT_EQ(loop.pendingTimerCount(), 0u);

    clock.retain();
    clock.retain();
    // Subscribed at 3.005 s, the second ends at 4.005 s. Frames fall on multiples of 1/30 s, here
    // numbers 91 to 120, which makes 30.
    loop.advanceBy(1s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "frameclock ticks/s 30 subscribers 2\n");

    clock.release();
    clock.release();
    loop.advanceBy(2s);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "frameclock ticks/s 0 subscribers 0\n"); // the statistics timer goes on
}

// Its frames and time are its animation clock's: a fake that stands still until moved moves the dates,
// with nothing on the loop.
TEST(FrameClockTest, FollowsTheFramesAndTimeOfItsAnimationClock)
{
    VirtualMainLoop loop;
    auto animations = std::make_shared<views::ManualAnimationClock>(10);
    const Date epoch = Date::fromUnixSeconds(1'767'225'600);
    FrameClock clock(loop, animations, {.epoch = epoch});
    EXPECT_EQ(clock.now(), epoch.addingSeconds(10));

    auto subscription = clock.subscribe();
    EXPECT_TRUE(animations->framesRunning());
    // One call gives one frame however long the step: a quarter of a second at the loop's rate
    // would have held seven.
    animations->advanceBy(0.25);
    EXPECT_EQ(clock.frame(), 1);
    EXPECT_EQ(clock.date(), epoch.addingSeconds(10.25));
    animations->advanceBy(0.25);
    EXPECT_EQ(clock.frame(), 2);
    EXPECT_EQ(clock.halfDate(), epoch.addingSeconds(10.5));
    EXPECT_EQ(loop.pendingTimerCount(), 0u);

    subscription.reset();
    EXPECT_FALSE(animations->framesRunning());
    animations->advanceBy(1);
    EXPECT_EQ(clock.frame(), 2);
}

// Repeated starts must not stack timers: a second one would double the frames, so the pending
// count is checked as well as the frame count.
TEST(DisplayLinkDriverTest, StartAndStopAreIdempotent)
{
    VirtualMainLoop loop;
    int frames = 0;
    DisplayLinkDriver driver(loop, {30, 60, 60}, [&] { ++frames; });
    EXPECT_FALSE(driver.isRunning());
    EXPECT_EQ(loop.pendingTimerCount(), 0u); // nothing until started
    driver.stop();
    driver.start();
    driver.start();
    EXPECT_TRUE(driver.isRunning());
    EXPECT_EQ(loop.pendingTimerCount(), 1u);
    loop.advanceBy(1001ms); // 1/60 s rounds up to whole nanoseconds
    EXPECT_EQ(frames, 60);
    driver.stop();
    driver.stop();
    EXPECT_FALSE(driver.isRunning());
    EXPECT_EQ(loop.pendingTimerCount(), 0u);
    driver.start(); // and again
    // Three frames at 60 a second take 50 ms, which brings the 60 counted so far to 63.
    loop.advanceBy(51ms);
    EXPECT_EQ(frames, 63);

    // A 24th of a second is two and a half lines of the 60 per second grid. It becomes two lines,
    // 1/30 s, since three would run below the maximum asked for.
    DisplayLinkDriver noPreferred(loop, {15, 24, std::nullopt}, [] {});
    EXPECT_EQ(noPreferred.interval(), FrameTicker::lineTime(2)); // the maximum, on the grid: never slower
}

TEST(DisplayLinkDriverTest, ADestroyedDriverCallsNothing)
{
    VirtualMainLoop loop;
    int frames = 0;
    {
        // The inner scope destroys the driver while it runs. Its destructor has to take back the
        // timer, or the loop would later call into a driver that is gone.
        DisplayLinkDriver driver(loop, {15, 30, 30}, [&] { ++frames; });
        driver.start();
    }
    loop.advanceBy(1s);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(loop.pendingTimerCount(), 0u);
}

} // namespace
} // namespace qelvane
