/*
 * Checks the arithmetic that turns a list of samples into drawable curves. A scale is first chosen
 * from the samples, points then places samples on it with y growing downward, runs splits the
 * points at gaps, and paths yields a stroke line and a closed fill area. Cubic control points are
 * checked on their own through catmullRom. The tests share no state, and the expected numbers are
 * literals worked out by hand, so a change to a padding factor or step rule shows up here as
 * changed numbers.
 */
#include "UI/DesignSystem/Components/SparkGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace qelvane {
namespace spark_geometry_test {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
using Verb = gfx::Path::Verb;

TEST(SparkScaleTest, Scales)
{
    // One call to SparkScale::of and the scale it must give. Without maxValue the top is the
    // largest finite sample times 1.15, but no less than floor: 5 gives 5.75, while 0.2 would give
    // 0.23 and is raised to 1. With no positive sample and floor 0 the top is still 0.000001, so
    // the range stays positive.
    struct Case {
        const char* name;
        std::vector<double> samples;
        std::optional<double> maxValue;
        double floor;
        bool autoRange;
        double bottom, top;
        // Set only where the zoom shows less than the full range; it then holds the fixed maximum.
        // The zoomed windows here are all 12.4 wide, and one that would cross 0 or the maximum is
        // moved, not cut: 95 to 99 centred would be 90.8 to 103.2, so it moves down by 3.2 to 87.6
        // to 100.
        std::optional<double> ghost;
    };
    const std::vector<Case> cases{
        // Growing with the data.
        {"none, floor 0", {}, std::nullopt, 0, false, 0, 0.000001, std::nullopt},
        {"flat 5, floor 1", {5, 5, 5}, std::nullopt, 1, false, 0, 5.75, std::nullopt},
        {"small, floor 1", {0.2}, std::nullopt, 1, false, 0, 1, std::nullopt},
        {"NaN dropped", {nan, 2}, std::nullopt, 0, false, 0, 2.3, std::nullopt},
        {"infinities dropped", {inf, -inf, 4}, std::nullopt, 0, false, 0, 4.6, std::nullopt},
        {"all negative", {-3, -1}, std::nullopt, 0, false, 0, 0.000001, std::nullopt},
        // A fixed maximum, whatever the samples and floor.
        {"fixed", {40, 420, 41}, 100.0, 7, false, 0, 100, std::nullopt},
        {"fixed, none", {}, 100.0, 0, false, 0, 100, std::nullopt},
        // The zoom.
        {"zoom 40-42", {40, 42, 41}, 100.0, 0, true, 34.8, 47.2, 100.0},
        {"zoom full", {0, 100}, 100.0, 0, true, 0, 100, std::nullopt},
        {"zoom near top", {95, 99}, 100.0, 0, true, 87.6, 100, 100.0},
        {"zoom near zero", {1, 2}, 100.0, 0, true, 0, 12.4, 100.0},
        {"zoom, no finite sample", {nan, nan}, 100.0, 0, true, 0, 100, std::nullopt},
        {"zoom, maximum 0", {0, 0, 0}, 0.0, 0, true, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SparkScale s = SparkScale::of(c.samples, c.maxValue, c.floor, c.autoRange);
        // The tolerance must stay well under 0.000001, or a top of 0 would pass for the smallest
        // allowed top.
        EXPECT_NEAR(s.bottom, c.bottom, 1e-9);
        EXPECT_NEAR(s.top, c.top, 1e-9);
        // Fatal, because the ghost is dereferenced below; a mismatch also ends the remaining
        // cases.
        ASSERT_EQ(s.ghostTop.has_value(), c.ghost.has_value());
        if (c.ghost) {
            EXPECT_EQ(*s.ghostTop, *c.ghost);
        }
    }
}

TEST(SparkScaleTest, EqualityComparesTheGhost)
{
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((SparkScale{0, 1, std::nullopt}), (SparkScale{0, 1, std::nullopt}));
    EXPECT_NE((SparkScale{0, 1, std::nullopt}), (SparkScale{0, 1, 1.0}));
    EXPECT_NE((SparkScale{0, 1, 2.0}), (SparkScale{0, 1, 1.0}));
}

TEST(SparkGeometryTest, Points)
{
    const SparkScale scale{0, 4, std::nullopt};
    const std::vector<SparkPoint> p = SparkGeometry::points(std::vector<double>{1, 2, 3}, scale, {100, 20}, 1, 0,
                                                            false);
    ASSERT_EQ(p.size(), 3u);
    // The step is the width less the inset, divided by the sample count minus 2: here 100 / 1. The
    // newest sample sits at the right edge and the oldest one step left of the plot, at -100.
    const double xs[] = {-100, 0, 100};
    // The band is the height less the pad, 20 - 1 = 19, so the value 1 on a scale of 0 to 4 lies
    // at 20 - 19 * 1/4 = 15.25.
    const double ys[] = {15.25, 10.5, 5.75};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(p[i]);
        EXPECT_NEAR(p[i]->x, xs[i], 1e-9);
        EXPECT_NEAR(p[i]->y, ys[i], 1e-9);
    }
    // Mirrored: hanging from the top edge.
    const auto m = SparkGeometry::points(std::vector<double>{1, 2, 3}, scale, {100, 20}, 1, 0, true);
    EXPECT_NEAR(m[1]->y, 9.5, 1e-9);
    EXPECT_NEAR(m[2]->y, 14.25, 1e-9);

    // Clamped to the baseline and the far edge; a gap; an inset shortens the step.
    const auto c = SparkGeometry::points(std::vector<double>{-5, nan, 9, 2}, scale, {100, 20}, 3, 3, false);
    ASSERT_EQ(c.size(), 4u);
    // -5 is held at the baseline, y 20, and 9 at the pad, y 3. The NaN keeps its slot as an empty
    // point, so later samples don't shift left.
    EXPECT_EQ(c[0]->y, 20);
    EXPECT_FALSE(c[1]);
    EXPECT_EQ(c[2]->y, 3);
    EXPECT_NEAR(c[3]->x, 97, 1e-9);
    // With four samples and an inset of 3 the step is 97 / 2 = 48.5.
    EXPECT_NEAR(c[2]->x, 48.5, 1e-9);

    // Too few samples, or no positive range: nothing.
    EXPECT_TRUE(SparkGeometry::points(std::vector<double>{1, 2}, scale, {100, 20}, 1, 0, false).empty());
    // A NaN top must be refused like an empty range; otherwise every y would be NaN.
    EXPECT_TRUE(
        SparkGeometry::points(std::vector<double>{1, 2, 3}, SparkScale{0, 0, std::nullopt}, {100, 20}, 1, 0, false)
            .empty());
    EXPECT_TRUE(
        SparkGeometry::points(std::vector<double>{1, 2, 3}, SparkScale{0, nan, std::nullopt}, {100, 20}, 1, 0, false)
            .empty());
}

TEST(SparkGeometryTest, Runs)
{
    const gfx::Point a{1, 1}, b{2, 2}, c{3, 3};
    using Runs = std::vector<std::vector<gfx::Point>>;
    // Gaps at the end, or several in a row, must not produce empty runs, while a lone point is
    // kept as a run of its own.
    EXPECT_EQ(SparkGeometry::runs(std::vector<SparkPoint>{a, std::nullopt, b, c, std::nullopt}), (Runs{{a}, {b, c}}));
    EXPECT_EQ(SparkGeometry::runs(std::vector<SparkPoint>{std::nullopt, std::nullopt}), Runs{});
    EXPECT_EQ(SparkGeometry::runs(std::vector<SparkPoint>{a}), (Runs{{a}}));
}

void expectPoint(gfx::Point p, double x, double y)
{
    // Half a unit of the second decimal, since the expected coordinates are rounded to two places:
    // 1.6667 is written as 1.67.
    EXPECT_NEAR(p.x, x, 0.005);
    EXPECT_NEAR(p.y, y, 0.005);
}

TEST(SplinePathTest, StepWithClampedControlPoints)
{
    const std::vector<gfx::Point> step{{0, 12}, {10, 12}, {20, 2}, {30, 2}};
    const gfx::Path path = SplinePath::catmullRom(step, 2, 12);
    const auto& e = path.elements();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].verb, Verb::move);
    expectPoint(e[0].points[0], 0, 12);
    // Each row holds two control points and the end point. A control point lies a sixth of the
    // distance between its neighbours' neighbours away, with the end points repeated at the ends.
    // In the first row the second one is (10, 12) - (20, -10) / 6 = (6.67, 13.67), and its y is
    // clamped to 12.
    const double expected[3][6] = {
        {1.67, 12, 6.67, 12, 10, 12},
        {13.33, 10.33, 16.67, 3.67, 20, 2},
        {23.33, 2, 28.33, 2, 30, 2},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(e[i + 1].verb, Verb::cubic);
        for (int k = 0; k < 3; ++k)
            expectPoint(e[i + 1].points[k], expected[i][2 * k], expected[i][2 * k + 1]);
    }
    // A maximum below the minimum counts as the minimum: every control point at y 2.
    const gfx::Path flat = SplinePath::catmullRom(step, 2, -5);
    EXPECT_EQ(flat.elements()[1].points[0].y, 2);
    EXPECT_EQ(flat.elements()[1].points[1].y, 2);
}

TEST(SplinePathTest, TwoPointsAreAStraightLineAndOneABareMove)
{
    const std::vector<gfx::Point> two{{0, 0}, {6, 12}};
    const gfx::Path line = SplinePath::catmullRom(two, -100, 100);
    const auto& e = line.elements();
    ASSERT_EQ(e.size(), 2u);
    // A sixth of (6, 12) in from either end, so both control points lie on the segment and the
    // cubic is straight.
    expectPoint(e[1].points[0], 1, 2);
    expectPoint(e[1].points[1], 5, 10);
    const std::vector<gfx::Point> one{{3, 4}};
    const gfx::Path bare = SplinePath::catmullRom(one, 0, 10);
    const auto& m = bare.elements();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].verb, Verb::move);
    EXPECT_TRUE(SplinePath::catmullRom(std::vector<gfx::Point>{}, 0, 1).isEmpty());
}

TEST(SparkGeometryTest, AreaIsClosedToTheBaseline)
{
    const std::vector<SparkPoint> points{gfx::Point{-10, 8}, gfx::Point{0, 4}, std::nullopt, gfx::Point{20, 6},
                                         gfx::Point{30, 5}};
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        const SparkPaths p = SparkGeometry::paths(points, 20, 1, mirrored);
        const double baseline = mirrored ? 0 : 20;
        // Two runs: each a move and a cubic in the line; in the area also two lines down and a close.
        const auto& line = p.line.elements();
        ASSERT_EQ(line.size(), 4u);
        EXPECT_EQ(line[0].verb, Verb::move);
        EXPECT_EQ(line[2].verb, Verb::move);
        const auto& area = p.area.elements();
        ASSERT_EQ(area.size(), 10u);
        const Verb verbs[] = {Verb::move, Verb::cubic, Verb::line, Verb::line, Verb::close};
        // Each run takes five elements of the area, so the second run starts at index 5.
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(area[5 * r + i].verb, verbs[i]);
        // The outline drops from the run's last point to the baseline, then goes back to below its
        // first point, so the gap between runs stays unfilled.
        EXPECT_EQ(area[2].points[0], (gfx::Point{0, baseline}));
        EXPECT_EQ(area[3].points[0], (gfx::Point{-10, baseline}));
        EXPECT_EQ(area[7].points[0], (gfx::Point{30, baseline}));
        EXPECT_EQ(area[8].points[0], (gfx::Point{20, baseline}));
        // Control points stay in the band: pad..h not mirrored, 0..h-pad mirrored.
        for (const auto& el : area)
            if (el.verb == Verb::cubic)
                for (int k = 0; k < 2; ++k) {
                    EXPECT_GE(el.points[k].y, mirrored ? 0 : 1);
                    EXPECT_LE(el.points[k].y, mirrored ? 19 : 20);
                }
    }
    EXPECT_TRUE(SparkGeometry::paths(std::vector<SparkPoint>{}, 20, 1, false).area.isEmpty());
}

} // namespace spark_geometry_test
} // namespace qelvane
