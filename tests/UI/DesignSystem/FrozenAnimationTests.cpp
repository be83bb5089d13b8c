/*
 * Checks an animation wrapper that shows its base animation at one set instant when the hero clock
 * is frozen, and runs as the base does otherwise. The frozen time and the capturing flag are
 * static, so each test sets them through a scope object that clears them again. A helper samples
 * the base directly to give the values to compare with.
 */
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/HeroClock.h"
#include "UI/DesignSystem/ThemeMotion.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

// Leaves the process-wide hero clock as it found it.
struct HeroClockScope {
    HeroClockScope(std::optional<double> frozen, bool capturing)
    {
        HeroClock::frozenTime = frozen;
        HeroClock::capturing = capturing;
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests don't start frozen. It
    // clears both values instead of restoring earlier ones, so scopes must not be nested.
    ~HeroClockScope()
    {
        HeroClock::frozenTime.reset();
        HeroClock::capturing = false;
    }
};

// The value a plain animation shows, or none once it has finished.
std::optional<double> plain(const views::Animation& a, double from, double to, double t)
{
    const auto s = a.sample(t, std::abs(from - to), 0, 0.001);
    if (s.finished)
        return std::nullopt;
    // The sample is the share of the distance still to go: 1 shows from and 0 shows to. From 10 to
    // 20, a share of 0.25 gives 20 - 10 * 0.25 = 17.5.
    return to + (from - to) * s.a;
}

TEST(FrozenAnimationTest, WithoutAFrozenTimeItIsTheBaseAnimation)
{
    HeroClockScope scope(std::nullopt, false);
    for (const views::Animation& base : {Theme::Motion::reflow(), Theme::Motion::fade(), Theme::Motion::hero()}) {
        const FrozenAnimation frozen{base};
        for (double t : {0.0, 0.05, 0.2, 0.5, 5.0})
            EXPECT_EQ(frozen.animate(10, 20, t), plain(base, 10, 20, t)) << t;
        EXPECT_EQ(frozen.animate(10, 20, 30), std::nullopt); // finishes when the base does
    }
}

TEST(FrozenAnimationTest, FrozenAtAnInstant)
{
    const FrozenAnimation frozen{Theme::Motion::reflow()};
    struct Case {
        const char* name;
        double frozenTime;
        double shows;
    };
    // The last case dereferences the helper's result, which holds only while the base is still
    // running at 0.1 s.
    const std::vector<Case> cases{
        {"at the start", 0, 10},
        {"past the end", 30, 20},
        {"in between", 0.1, *plain(Theme::Motion::reflow(), 10, 20, 0.1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeroClockScope scope(c.frozenTime, true);
        // Elapsed time must make no difference: from 0 to 100 s the value stays the one at the
        // frozen instant.
        for (double t : {0.0, 0.1, 1.0, 100.0}) {
            const auto value = frozen.animate(10, 20, t);
            ASSERT_TRUE(value.has_value()); // never finishes while frozen
            EXPECT_DOUBLE_EQ(*value, c.shows);
        }
    }
}

TEST(FrozenAnimationTest, EqualityFollowsTheBase)
{
    EXPECT_EQ(FrozenAnimation{Theme::Motion::reflow()}, FrozenAnimation{views::Animation::spring(0.38, 0.84)});
    EXPECT_NE(FrozenAnimation{Theme::Motion::reflow()}, FrozenAnimation{Theme::Motion::settle()});
}

TEST(FrozenAnimationTest, WrapsOnlyWhileCapturing)
{
    const views::Animation base = Theme::Motion::reflow().delay(0.05);
    {
        // A frozen time is set here too, so this shows that the capturing flag decides on
        // wrapping, not the time alone.
        HeroClockScope scope(0.0, false);
        EXPECT_LT(base.sample(0.3, 1, 0, 0.001).a, 0.9); // not wrapped: runs on
        EXPECT_LT(FrozenAnimation::whileCapturing(base).sample(0.3, 1, 0, 0.001).a, 0.9);
    }
    {
        HeroClockScope scope(0.0, true);
        // At 0.3 s the unwrapped base has already moved below 0.9, so a full 1 can only come from
        // holding it at time 0.
        const auto s = FrozenAnimation::whileCapturing(base).sample(0.3, 1, 0, 0.001);
        EXPECT_EQ(s.a, 1); // held at the start
        EXPECT_FALSE(s.finished);
    }
}

} // namespace
} // namespace qelvane
