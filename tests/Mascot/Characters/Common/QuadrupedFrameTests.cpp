#include "Mascot/Characters/Common/QuadrupedFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace qelvane {
namespace {

using gfx::Point;
using gfx::Size;

// A frame in which no two measures are alike, so that a measure landing in the wrong place shows.
QuadrupedFrame distinctFrame()
{
    QuadrupedFrame f;
    f.body = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, 11, 12};
    f.head = {{13, 14}, {15, 16}};
    f.ears = {17, 18, 19, 20, 21, 22, 23};
    f.legs = {{24, 25}, {26, 27}, {{28, 29}, {30, 31}, 32, 33}, {34, 35}, {36, 37}, 38, {39, 40}, 41};
    f.tail = {{42, 43}, {44, 45}, 46, 47};
    return f;
}

TEST(QuadrupedFrameTest, EveryMeasureLandsInItsPlaceOfTheRig)
{
    const QuadrupedRig r = distinctFrame().rig();
    const std::vector<Point> points{r.bodyCenter, r.rumpCenter, r.chestCenter, r.headOffset,
                                    r.shoulder,   r.hip,        r.farLegInset, r.tailRoot};
    EXPECT_EQ(points, (std::vector<Point>{{1, 2}, {3, 4}, {7, 8}, {13, 14}, {24, 25}, {26, 27}, {39, 40}, {42, 43}}));
    const std::vector<Size> sizes{r.rumpRadius, r.chestRadius, r.headRadius, r.haunchRadius, r.pawRadius};
    EXPECT_EQ(sizes, (std::vector<Size>{{5, 6}, {9, 10}, {15, 16}, {34, 35}, {36, 37}}));
    const std::vector<double> measures{r.bridgeBottom, r.bridgeHeight, r.earBackAngle, r.earFrontAngle, r.earHalfBase,
                                       r.earLength,    r.earLean,      r.earBulge,     r.earTipRound,   r.frontUpper,
                                       r.frontLower,   r.hindUpper,    r.hindLower,    r.legW0,         r.legW1,
                                       r.pawToe,       r.farLegScale,  r.tailW0,       r.tailW1};
    EXPECT_EQ(measures,
              (std::vector<double>{11, 12, 17, 18, 19, 20, 21, 22, 23, 28, 29, 30, 31, 32, 33, 38, 41, 46, 47}));
    EXPECT_EQ(r.tailSegments, (std::vector<double>{44, 45}));
}

TEST(QuadrupedFrameTest, TheIconChangesOnlyTheHeadAndTheLegSize)
{
    const QuadrupedFrame colour = distinctFrame();
    const QuadrupedRig icon = colour.icon({{50, 51}, {52, 53}}, {{54, 55}, {56, 57}, 58, 59}).rig();
    QuadrupedFrame expected = colour;
    expected.head = {{50, 51}, {52, 53}};
    expected.legs.size = {{54, 55}, {56, 57}, 58, 59};
    const QuadrupedRig want = expected.rig();
    EXPECT_EQ(icon.headOffset, (Point{50, 51}));
    EXPECT_EQ(icon.headRadius, (Size{52, 53}));
    EXPECT_EQ(
        (std::vector<double>{icon.frontUpper, icon.frontLower, icon.hindUpper, icon.hindLower, icon.legW0, icon.legW1}),
        (std::vector<double>{54, 55, 56, 57, 58, 59}));
    // Everything else stays the colour frame's.
    EXPECT_EQ(icon.bodyCenter, want.bodyCenter);
    EXPECT_EQ(icon.rumpRadius, (Size{5, 6}));
    EXPECT_EQ(icon.earLength, 20);
    EXPECT_EQ(icon.pawRadius, (Size{36, 37}));
    EXPECT_EQ(icon.tailSegments, (std::vector<double>{44, 45}));
}

TEST(QuadrupedFrameTest, TheDefaultFrameIsTheCatsWithFarLegsTuckedIn)
{
    const QuadrupedRig cat = QuadrupedFrame{}.rig();
    EXPECT_EQ(cat.bodyCenter, (Point{0, 8}));
    EXPECT_EQ(cat.headRadius, (Size{5.4, 4.7}));
    EXPECT_EQ(cat.farLegInset, (Point{-0.8, 0.6}));
    EXPECT_EQ(cat.farLegScale, 0.92);
    EXPECT_EQ(cat.tailSegments, (std::vector<double>{2.4, 2.3, 2.2}));
}

} // namespace
} // namespace qelvane
