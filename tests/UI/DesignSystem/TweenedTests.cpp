/*
 * Checks the easing of numbers from an old value to a new target, first as plain functions of time
 * and then inside mounted views. The pure tests fix the curve and the rule for when a change
 * starts an ease. The view tests change an observable, update the harness and move its loop
 * forward, then read the value that the content callback last received. They also check that the
 * frame clock is held just while something moves and is released 0.02 s after the end. Lists
 * follow the same path element by element, except that a change of length is shown at once.
 */
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/Tweened.h"
#include "UI/ViewHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvane {
namespace {

using namespace std::chrono_literals;
using uitest::ViewHarness;
using views::View;

// The content looks the same for any value, so the tests read the number passed to the callback
// instead of the drawing.
View swatch() { return views::Shape::rect().fill(gfx::Color::white()).frame(10, 10); }

TEST(TweenMath, EaseOutCubic)
{
    struct Case {
        double elapsed;
        double duration;
        double eased;
    };
    // The curve is 1 - (1 - t)³ with t = elapsed / duration, held between 0 and 1: 0.3 of 0.6
    // gives 1 - 0.125 = 0.875. A zero duration must not divide, so it yields 0 at the start and 1
    // right after. An elapsed time that is not a number counts as the start.
    const std::vector<Case> cases{{-0.1, 0.6, 0}, {0, 0.6, 0},  {0.3, 0.6, 0.875},
                                  {0.6, 0.6, 1},  {2, 0.6, 1},  {0.15, 0.6, 1 - 0.75 * 0.75 * 0.75},
                                  {0, 0, 0},      {0.01, 0, 1}, {std::nan(""), 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elapsed << " of " << c.duration);
        EXPECT_DOUBLE_EQ(easeOutCubic(c.elapsed, c.duration), c.eased);
    }
}

TEST(TweenMath, RetargetStartsFromTheValueOnScreen)
{
    const Date t0 = Date::fromUnixSeconds(1000);
    // The arguments after the running ease are the old target, the new target, the current time,
    // the duration and epsilon. A step of 0.002 is under 0.004 and starts nothing, while a step of
    // 0.004 already does.
    EXPECT_EQ(Tween::retarget(std::nullopt, 0.5, 0.502, t0, 0.25, 0.004), std::nullopt);
    EXPECT_EQ(Tween::retarget(std::nullopt, 0.5, 0.504, t0, 0.25, 0.004), (Tween{0.5, t0, 0.25}));
    // Half way through, this ease stands at 0.2 + 0.875 × (0.8 - 0.2) = 0.725, which becomes the
    // start of the next one.
    const Tween running{0.2, t0, 0.6};
    const auto next = Tween::retarget(running, 0.8, 0, t0.addingSeconds(0.3), 0.6, 0.004);
    ASSERT_TRUE(next);
    EXPECT_NEAR(next->from, 0.725, 1e-6);
    EXPECT_EQ(next->start, t0.addingSeconds(0.3));
    // A new target right where the ease is now: no new ease.
    EXPECT_EQ(Tween::retarget(running, 0.8, 0.725, t0.addingSeconds(0.3), 0.6, 0.004), std::nullopt);
}

TEST(TweenMath, ListTweens)
{
    const Date t0 = Date::fromUnixSeconds(1000);
    const ListTween tween{{0, 1, 2}, t0, 1};
    // Each element eases on its own with the shared progress of 0.875, so the last goes from 2 to
    // 2 - 0.875 × 2 = 0.25.
    EXPECT_EQ(tween.values({1, 1, 0}, t0.addingSeconds(0.5)), (std::vector<double>{0.875, 1, 0.25}));
    // Three start values cannot be paired with four targets, so the targets come back unchanged.
    EXPECT_EQ(tween.values({5, 6, 7, 8}, t0.addingSeconds(0.5)), (std::vector<double>{5, 6, 7, 8}));
    EXPECT_EQ(ListTween::retarget(std::nullopt, {0.1, 0.2}, {0.1, 0.2, 0.3}, t0, 1, 0.01), std::nullopt);
    EXPECT_EQ(ListTween::retarget(std::nullopt, {0.1, 0.2}, {0.105, 0.195}, t0, 1, 0.01), std::nullopt);
    EXPECT_EQ(ListTween::retarget(std::nullopt, {}, {}, t0, 1, 0.01), std::nullopt);
    // One element moving by more than epsilon is enough to ease the whole list, and the start
    // holds all the old values.
    EXPECT_EQ(ListTween::retarget(std::nullopt, {0.1, 0.2}, {0.1, 0.5}, t0, 1, 0.01), (ListTween{{0.1, 0.2}, t0, 1}));
}

// A Tweened whose target is an observable; it notes the value it was last asked to draw.
struct Probe {
    const Observable<double>* target = nullptr;
    double* shown = nullptr;
    double duration = 0.6;
    double epsilon = 0.004;
    bool enabled = true;
    std::optional<double> sweepDelay{};
    double sweepDuration = 0.8;
    bool operator==(const Probe&) const = default;
    View body(views::Ctx&) const
    {
        // The target is read inside body, so setting the observable and updating the harness
        // brings the new value here. The callback captures the pointer itself and does not depend
        // on this Probe object staying alive.
        return View(Tweened{.value = target->get(),
                            .duration = duration,
                            .enabled = enabled,
                            .epsilon = epsilon,
                            .sweepDelay = sweepDelay,
                            .sweepDuration = sweepDuration,
                            .content = [s = shown](double v) {
                                *s = v;
                                return swatch();
                            }});
    }
};

struct TweenedFixture : ::testing::Test {
    ViewHarness h;
    Observable<double> target{0.2};
    // No test uses -1 as a target, so it cannot be mistaken for a value that was drawn.
    double shown = -1;

    // Fills in the two pointers itself, so a test passes just the timing options it cares about.
    void mount(Probe probe)
    {
        probe.target = &target;
        probe.shown = &shown;
        h.mount(View(probe));
    }
    // Nothing may keep running once a value has settled, or an idle window would go on waking up
    // for frames.
    void expectAtRest()
    {
        EXPECT_EQ(h.clock.subscribers(), 0);
        EXPECT_FALSE(h.clock.isRunning());
        EXPECT_EQ(h.loop.pendingTimerCount(), 0u); // no frame timer, no clearing timer
    }
};

TEST_F(TweenedFixture, EasesToANewTargetThenLetsTheClockGo)
{
    mount({});
    EXPECT_EQ(shown, 0.2);
    expectAtRest();

    const Duration t0 = h.loop.now();
    target.set(0.8);
    h.update();
    EXPECT_EQ(shown, 0.2); // the first frame still shows the old value
    EXPECT_EQ(h.clock.subscribers(), 1);

    h.advanceTo(t0, 0.3);
    EXPECT_NEAR(shown, 0.725, 1e-6); // 0.2 + 0.875 × 0.6
    // The ease ends at 0.6, but its stored state stays until 0.62, so in between the final value
    // is shown while the clock is still subscribed.
    h.advanceTo(t0, 0.61);
    EXPECT_DOUBLE_EQ(shown, 0.8);
    h.advanceTo(t0, 0.619);
    EXPECT_EQ(h.clock.subscribers(), 1);
    h.advanceTo(t0, 0.62); // cleared 0.02 s after the end, and the clock released
    EXPECT_DOUBLE_EQ(shown, 0.8);
    expectAtRest();
}

TEST_F(TweenedFixture, ChangesBelowEpsilonJump)
{
    target.set(0.5);
    mount({});
    target.set(0.502);
    h.update();
    EXPECT_EQ(shown, 0.502);
    expectAtRest();
    // The step from 0.502 to 0.51 is 0.008, twice epsilon, so the old value stays for the first
    // frame.
    target.set(0.51);
    h.update();
    EXPECT_EQ(shown, 0.502); // this one eases
    EXPECT_EQ(h.clock.subscribers(), 1);
}

TEST_F(TweenedFixture, ANewTargetMidEaseStartsFromTheValueOnScreen)
{
    mount({});
    const Duration t0 = h.loop.now();
    target.set(0.8);
    h.update();
    h.advanceTo(t0, 0.3);
    target.set(0);
    h.update();
    EXPECT_NEAR(shown, 0.725, 1e-6); // not 0.2 (the old start) nor 0.8 (the old target)

    h.advanceTo(t0, 0.6);
    EXPECT_NEAR(shown, 0.725 * (1 - 0.875), 1e-6); // the full duration again, from 0.725
    h.advanceTo(t0, 0.62);
    EXPECT_EQ(h.clock.subscribers(), 1); // the first ease's clearing leaves the second alone
    // The second ease began at 0.3, so its own clearing falls at 0.3 + 0.6 + 0.02.
    h.advanceTo(t0, 0.3 + 0.62);
    EXPECT_EQ(shown, 0);
    expectAtRest();
}

TEST_F(TweenedFixture, DisabledShowsEachTargetAtOnce)
{
    mount({.enabled = false});
    target.set(0.8);
    h.update();
    EXPECT_EQ(shown, 0.8);
    expectAtRest();

    // A disabled view ignores an ease that is still stored and returns its target, so switching it
    // off in mid-ease leaves no half-way value on screen.
    const Tweened disabled{.value = 0.8, .enabled = false};
    const Tweened::Tween stored{0.2, Date::fromUnixSeconds(1000), 0.6};
    EXPECT_EQ(disabled.current(stored, Date::fromUnixSeconds(1000.3)), 0.8);
    const Tweened on{.value = 0.8};
    EXPECT_NEAR(on.current(stored, Date::fromUnixSeconds(1000.3)), 0.725, 1e-6);
}

TEST_F(TweenedFixture, SweepsUpFromZeroWhenShown)
{
    target.set(0.6);
    // Taken before mounting, because the sweep counts its delay from the moment the view appears.
    const Duration t0 = h.loop.now();
    mount({.sweepDelay = 0.3, .sweepDuration = 0.8});
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(h.clock.subscribers(), 1);
    h.advanceTo(t0, 0.3);
    EXPECT_EQ(shown, 0); // the delay
    h.advanceTo(t0, 0.7);
    // Half of the 0.8 s sweep has passed after the 0.3 s delay, so the value is 0.875 of the
    // target. The sweep ends at 1.1 and is cleared at 1.12.
    EXPECT_NEAR(shown, 0.6 * 0.875, 1e-6);
    h.advanceTo(t0, 1.11);
    EXPECT_DOUBLE_EQ(shown, 0.6);
    EXPECT_EQ(h.clock.subscribers(), 1);
    h.advanceTo(t0, 1.12);
    expectAtRest();
}

TEST_F(TweenedFixture, NoSweepWithoutADelay)
{
    target.set(0.6);
    mount({.sweepDelay = std::nullopt});
    EXPECT_EQ(shown, 0.6);
    expectAtRest();
}

TEST_F(TweenedFixture, EachShowingReplaysTheSweep)
{
    // Takes the probe out of the tree and puts it back, so that each showing begins with fresh
    // state.
    struct Toggle {
        const Observable<bool>* visible;
        Probe probe;
        bool operator==(const Toggle&) const = default;
        View body(views::Ctx&) const { return views::when(visible->get(), View(probe)); }
    };
    Observable<bool> visible{true};
    target.set(0.6);
    h.mount(View(Toggle{&visible, {.target = &target, .shown = &shown, .sweepDelay = 0.1, .sweepDuration = 0.2}}));
    h.advance(1s);
    EXPECT_DOUBLE_EQ(shown, 0.6);
    visible.set(false);
    h.update();
    // Hiding the view must also leave the clock without a subscriber and the loop without a timer.
    expectAtRest();
    visible.set(true);
    h.update();
    EXPECT_EQ(shown, 0);
    h.advance(1s);
    EXPECT_DOUBLE_EQ(shown, 0.6);
    expectAtRest();
}

TEST_F(TweenedFixture, WithoutALoopNothingEases)
{
    ASSERT_EQ(UIRuntime{}.resolvedFrameClock().loop(), nullptr);
    views::Host host(View(Probe{.target = &target, .shown = &shown, .sweepDelay = 0.3})); // no frame clock handed in: one that never ticks
    host.update(views::Size{50, 10});
    // The sweep is skipped as well: without ticks a start from 0 would never move on, so the
    // target is drawn at once.
    EXPECT_EQ(shown, 0.2);
    target.set(0.9);
    host.update(views::Size{50, 10});
    EXPECT_EQ(shown, 0.9);
}

// The list counterpart of Probe, with a duration of 1 s and a larger epsilon.
struct ListProbe {
    const Observable<std::vector<double>>* targets;
    std::vector<double>* shown;
    bool operator==(const ListProbe&) const = default;
    View body(views::Ctx&) const
    {
        return View(TweenedList{.values = targets->get(),
                                .duration = 1,
                                .epsilon = 0.01,
                                .content = [s = shown](const std::vector<double>& v) {
                                    *s = v;
                                    return swatch();
                                }});
    }
};

TEST(TweenedListTest, EasesElementsAndJumpsOnLengthChanges)
{
    ViewHarness h;
    Observable<std::vector<double>> targets{std::vector<double>{0, 1, 2}};
    std::vector<double> shown;
    h.mount(View(ListProbe{&targets, &shown}));
    EXPECT_EQ(shown, (std::vector<double>{0, 1, 2}));

    const Duration t0 = h.loop.now();
    targets.set({1, 1, 0});
    h.update();
    EXPECT_EQ(shown, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(h.clock.subscribers(), 1);
    h.advanceTo(t0, 0.5);
    EXPECT_NEAR(shown[0], 0.875, 1e-6);
    EXPECT_NEAR(shown[2], 0.25, 1e-6);

    // The change comes while the first ease is still running, so that ease has to be dropped too.
    targets.set({0.3, 0.3, 0.3, 0.3}); // three bars become four
    h.update();
    EXPECT_EQ(shown, (std::vector<double>{0.3, 0.3, 0.3, 0.3}));
    // The values jump in the first update, and the clock is expected to be free after one more.
    h.update();
    EXPECT_EQ(h.clock.subscribers(), 0);

    targets.set({0.305, 0.295, 0.3, 0.309}); // every change below epsilon
    h.update();
    EXPECT_EQ(shown, (std::vector<double>{0.305, 0.295, 0.3, 0.309}));
    EXPECT_EQ(h.clock.subscribers(), 0);
    EXPECT_EQ(h.loop.pendingTimerCount(), 0u);

    targets.set({0.305, 0.295, 0.3, 0.5});
    h.update();
    // Just the last element moved beyond epsilon, yet the list eases for 1 s and is cleared after
    // the further 0.02 s.
    h.advanceTo(h.loop.now(), 1.02);
    EXPECT_EQ(h.clock.subscribers(), 0);
    EXPECT_EQ(h.loop.pendingTimerCount(), 0u);
}

} // namespace
} // namespace qelvane
