/*
 * Checks that a timeline view holds a subscription to the frame clock just while it is shown and
 * not paused, and rebuilds its content with the clock's date. Observables switch two timelines on,
 * off and to paused, and h.update() brings each switch into the view tree. Records outside the
 * tree count the builds and keep the last date, so a test compares counts from before and after
 * advancing time.
 */
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/FrameTimeline.h"
#include "UI/ViewHarness.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using namespace std::chrono_literals;
using uitest::ViewHarness;
using views::View;

struct Record {
    int builds = 0;
    Date last;
};

// One timeline that counts its content's builds.
View timeline(Record& record, bool paused, bool half = false)
{
    // The closure keeps a reference to the record, so the record must outlive every build of this
    // view.
    return View(FrameTimeline{.half = half, .paused = paused, .content = [&record](Date t) {
                                  ++record.builds;
                                  record.last = t;
                                  return views::Shape::rect().fill(gfx::Color::white()).frame(10, 10);
                              }});
}

// Equality compares the pointers, not what they point to, so it stays true when a switch changes.
// The new values come in through the get() calls in the body.
struct Timelines {
    const Observable<bool>* showFirst;
    const Observable<bool>* showSecond;
    const Observable<bool>* pauseSecond;
    Record* first;
    Record* second;
    bool operator==(const Timelines&) const = default;
    View body(views::Ctx&) const
    {
        return views::VStack({views::when(showFirst->get(), timeline(*first, false)),
                              views::when(showSecond->get(), timeline(*second, pauseSecond->get()))});
    }
};

struct TimelineFixture : ::testing::Test {
    ViewHarness h;
    Observable<bool> showFirst{true};
    Observable<bool> showSecond{true};
    Observable<bool> pauseSecond{false};
    Record first, second;

    void mount() { h.mount(View(Timelines{&showFirst, &showSecond, &pauseSecond, &first, &second})); }
};

TEST_F(TimelineFixture, EachVisibleTimelineHoldsOneSubscription)
{
    mount();
    EXPECT_EQ(h.clock.subscribers(), 2);
    EXPECT_TRUE(h.clock.isRunning());
    const int before = first.builds;
    h.advance(100ms);
    EXPECT_EQ(first.last, h.clock.date()); // content follows the frames
    EXPECT_GT(first.builds, before);

    showFirst.set(false);
    h.update();
    EXPECT_EQ(h.clock.subscribers(), 1);
    const int builds = second.builds;
    h.advance(100ms);
    EXPECT_GT(second.builds, builds); // frames go on

    showSecond.set(false);
    h.update();
    EXPECT_EQ(h.clock.subscribers(), 0);
    EXPECT_FALSE(h.clock.isRunning());
    // With both timelines gone nothing may keep the loop busy: a leaked subscription would leave
    // the frame timer pending.
    EXPECT_EQ(h.loop.pendingTimerCount(), 0u);
}

TEST_F(TimelineFixture, PausedTimelineTakesNoSubscriptionAndIsNotRebuiltByTheClock)
{
    pauseSecond.set(true);
    mount();
    EXPECT_EQ(h.clock.subscribers(), 1); // the first one only
    EXPECT_EQ(second.last, h.wall.now()); // the current time
    // Taken after mounting, so the first build, which shows the current time even when paused, is
    // not counted against the clock.
    const int builds = second.builds;
    h.advance(500ms);
    EXPECT_EQ(second.builds, builds);

    pauseSecond.set(false); // unpausing takes a subscription
    h.update();
    EXPECT_EQ(h.clock.subscribers(), 2);
    h.advance(100ms);
    // Unpausing may itself cause one build, so more than one is required to show that frames are
    // driving the content.
    EXPECT_GT(second.builds, builds + 1);

    pauseSecond.set(true); // pausing gives it back
    h.update();
    EXPECT_EQ(h.clock.subscribers(), 1);
    h.advance(1s);
    EXPECT_EQ(h.clock.subscribers(), 1);
}

TEST(FrameTimelineTest, HalfRateFollowsEverySecondFrame)
{
    ViewHarness h;
    Record full, half;
    h.mount(views::VStack({timeline(full, false), timeline(half, false, true)}));
    // Builds made by mounting are left out. Ten frames in a row hold five even ones whichever
    // parity comes first, so the half-rate count does not depend on the starting frame.
    const int fullBuilds = full.builds, halfBuilds = half.builds;
    for (int i = 0; i < 10; ++i)
        h.advance(durationFromSeconds(1.0 / 60) + 1ns); // one frame of the harness's clock
    EXPECT_EQ(full.builds - fullBuilds, 10);
    EXPECT_EQ(half.builds - halfBuilds, 5);
    EXPECT_EQ(half.last, h.clock.halfDate());
}

} // namespace
} // namespace qelvane
