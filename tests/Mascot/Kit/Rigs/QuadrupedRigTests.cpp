#include "Mascot/Kit/Rigs/GallopTracks.h"
#include "Mascot/Kit/Rigs/QuadrupedGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qelvane {
namespace quadruped_rig_test {

using gfx::Point;

void expectPoint(Point actual, Point expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

QuadrupedRig plainRig()
{
    QuadrupedRig rig;
    rig.bodyCenter = {10, 8};
    rig.rumpCenter = {-3, 0};
    rig.rumpRadius = {3, 3};
    rig.chestCenter = {3, 0};
    rig.chestRadius = {3, 3};
    rig.bridgeBottom = -2;
    rig.bridgeHeight = 4;
    rig.headOffset = {6, 3};
    rig.headRadius = {4, 4};
    rig.earBackAngle = 90;
    rig.earFrontAngle = 70;
    rig.earHalfBase = 20;
    rig.earLength = 3;
    rig.shoulder = {3, -2};
    rig.hip = {-3, -2};
    rig.frontUpper = 2;
    rig.frontLower = 3;
    rig.hindUpper = 2.5;
    rig.hindLower = 2.5;
    rig.haunchRadius = {1.5, 2};
    rig.legW0 = 1.2;
    rig.legW1 = 0.8;
    rig.pawRadius = {0.6, 0.4};
    rig.farLegScale = 0.9;
    rig.tailRoot = {-6, 1};
    rig.tailW0 = 1;
    rig.tailW1 = 0.5;
    return rig;
}

TEST(QuadrupedGeometryTest, TheEarTriangleOfAnUprightEar)
{
    const QuadrupedRig rig = plainRig();
    const auto [p1, tip, p2] = QuadrupedGeometry::earCorners(rig, 90, 0, QuadrupedGeometry::EarKind::outer);
    expectPoint(p1, {1.163, 3.195}, 1e-3);
    expectPoint(tip, {0, 7}, 1e-9);
    expectPoint(p2, {-1.163, 3.195}, 1e-3);

    const auto [i1, innerTip, i2] = QuadrupedGeometry::earCorners(rig, 90, 0, QuadrupedGeometry::EarKind::inner);
    const double r = 0.98 * 4;
    expectPoint(i1, {r * std::cos(80 * std::numbers::pi / 180), r * std::sin(80 * std::numbers::pi / 180)}, 1e-9);
    expectPoint(i2, {r * std::cos(100 * std::numbers::pi / 180), r * std::sin(100 * std::numbers::pi / 180)}, 1e-9);
    expectPoint(innerTip, {0, 5.86}, 1e-9);
}

TEST(QuadrupedGeometryTest, TheBackEarTakesTheWholeSweepAndTheFrontEarSeventyPercent)
{
    const QuadrupedRig rig = plainRig();
    const auto back = QuadrupedGeometry::earCorners(rig, 100, 20, QuadrupedGeometry::EarKind::outer);
    const auto front = QuadrupedGeometry::earCorners(rig, 70, 20, QuadrupedGeometry::EarKind::outer);
    const double backBase = 120 * std::numbers::pi / 180;
    const double frontBase = 84 * std::numbers::pi / 180;
    expectPoint(back[1],
                Point{4 * std::cos(backBase), 4 * std::sin(backBase)} +
                    Point{3 * std::cos(backBase), 3 * std::sin(backBase)},
                1e-9);
    expectPoint(front[1], Point{7 * std::cos(frontBase), 7 * std::sin(frontBase)}, 1e-9);
}

TEST(QuadrupedGeometryTest, TipRoundingBluntsOuterEarsOnly)
{
    QuadrupedRig rig = plainRig();
    const auto sharp = QuadrupedGeometry::earShape(rig, 90, 0, QuadrupedGeometry::EarKind::outer).boundingBox();
    rig.earTipRound = 0.4;
    const auto blunt = QuadrupedGeometry::earShape(rig, 90, 0, QuadrupedGeometry::EarKind::outer).boundingBox();
    const auto inner = QuadrupedGeometry::earShape(rig, 90, 0, QuadrupedGeometry::EarKind::inner).boundingBox();
    // The round stroke reaches half its width past the tip and the corners.
    EXPECT_NEAR(blunt.maxY(), sharp.maxY() + 0.2, 1e-3);
    EXPECT_NEAR(blunt.minX(), sharp.minX() - 0.2, 1e-3);
    EXPECT_NEAR(inner.maxY(), 5.86, 1e-9);
}

TEST(QuadrupedGeometryTest, LegsHangStraightDownAndFoldWithTheTuck)
{
    const QuadrupedRig rig = plainRig();
    const gfx::Path bean = rig.beanPath();
    struct Case {
        double tuck;
        double factor;
    };
    for (const Case c : {Case{0, 1}, Case{-0.5, 1}, Case{1, 0.15}, Case{2, 0.15}, Case{0.5, 0.575}}) {
        QuadrupedPose pose;
        pose.frontTuck = c.tuck;
        const QuadrupedGeometry g(rig, pose, bean);
        const Limb& leg = g.frontNearLimb;
        expectPoint(leg.paw, leg.root + Point{0, -(rig.frontUpper + rig.frontLower) * c.factor}, 1e-9);
        // The hind legs do not follow the front tuck.
        expectPoint(g.hindNearLimb.paw, g.hindNearLimb.root + Point{0, -5}, 1e-9);
    }
}

TEST(QuadrupedGeometryTest, AnUpperAngleOfNinetyPointsTheLegForward)
{
    const QuadrupedRig rig = plainRig();
    QuadrupedPose pose;
    pose.frontNear = {90, 0};
    const QuadrupedGeometry g(rig, pose, rig.beanPath());
    expectPoint(g.frontNearLimb.paw, g.frontNearLimb.root + Point{5, 0}, 1e-9);
    EXPECT_DOUBLE_EQ(g.frontNearLimb.upperAngle, 90);
    // Far legs are inset from the near ones and scaled.
    expectPoint(g.frontFarLimb.paw, g.frontFarLimb.root + Point{0, -5 * 0.9}, 1e-9);
}

TEST(QuadrupedGeometryTest, ARigWithoutTailSegmentsGivesADiscAtTheRoot)
{
    QuadrupedRig rig = plainRig();
    rig.tailSegments.clear();
    const QuadrupedGeometry g(rig, QuadrupedPose{}, rig.beanPath());
    ASSERT_EQ(g.tailLine.size(), 1u);
    expectPoint(g.tailLine[0], Point{4, 9}, 1e-9);
    const gfx::Rect disc = g.tail.boundingBox();
    EXPECT_NEAR(disc.width, 1, 1e-6);
    EXPECT_NEAR(disc.midX(), 4, 1e-6);
}

TEST(QuadrupedGeometryTest, TheDefaultRigHasAThreeSegmentTail)
{
    const QuadrupedRig rig = plainRig();
    const QuadrupedGeometry g(rig, QuadrupedPose{}, rig.beanPath());
    EXPECT_EQ(g.tailLine.size(), 4u);
    EXPECT_FALSE(g.head.isEmpty());
    EXPECT_TRUE(g.body.contains(rig.bodyCenter));
}

TEST(GallopTracksTest, TheCatGallopAtPhaseZero)
{
    const QuadrupedPose pose = GallopTracks::cat().pose(0);
    EXPECT_DOUBLE_EQ(pose.bodyY, 0.8);
    EXPECT_DOUBLE_EQ(pose.stretch, 1.1);
    EXPECT_DOUBLE_EQ(pose.tilt, 1);
    EXPECT_DOUBLE_EQ(pose.headTilt, -0.6);
    EXPECT_EQ(pose.frontNear, (LegPose{62, 4}));
    EXPECT_NEAR(pose.earBack, 5.146, 1e-3);
    EXPECT_EQ(pose.tail, (std::vector<double>{150, -14, -30}));
    EXPECT_EQ(GallopTracks::cat().pose(1), pose);
    // The far legs trail by 0.08 of a cycle.
    EXPECT_DOUBLE_EQ(pose.frontFar.upper, GallopTracks::cat().frontUpper.value(-0.08));
    EXPECT_EQ(pose.eyeOpen, 1);
    EXPECT_EQ(pose.grounded, 0);
    EXPECT_TRUE(pose.extra.empty());
}

QuadrupedPose standing()
{
    QuadrupedPose pose;
    pose.bodyY = 1;
    pose.backNear = {10, 20};
    pose.backFar = {12, 22};
    pose.tail = {150, 20, 20};
    pose.tailReach = 1;
    pose.tailInFront = 0;
    pose.headY = 2;
    return pose;
}

QuadrupedPose lying()
{
    QuadrupedPose pose;
    pose.bodyY = -3;
    pose.backNear = {80, -150};
    pose.backFar = {82, -152};
    pose.frontTuck = 1;
    pose.hindTuck = 1;
    pose.tail = {210, 70, 60};
    pose.tailReach = 0.8;
    pose.tailInFront = 1;
    pose.headY = -1;
    return pose;
}

TEST(QuadrupedPoseTest, SettleBlendLiesDownFirstAndCurlsTheTailLast)
{
    const QuadrupedPose from = standing();
    const QuadrupedPose to = lying();
    EXPECT_EQ(QuadrupedPose::settleBlend(from, to, 0), from);
    EXPECT_EQ(QuadrupedPose::settleBlend(from, to, 1), to);

    const QuadrupedPose mid = QuadrupedPose::settleBlend(from, to, 0.55);
    EXPECT_DOUBLE_EQ(mid.bodyY, to.bodyY);
    EXPECT_EQ(mid.backNear, to.backNear);
    EXPECT_EQ(mid.backFar, to.backFar);
    EXPECT_DOUBLE_EQ(mid.hindTuck, to.hindTuck);
    EXPECT_EQ(mid.tail, from.tail);
    EXPECT_DOUBLE_EQ(mid.tailReach, from.tailReach);
    // Everything else follows the plain blend.
    EXPECT_DOUBLE_EQ(mid.headY, 2 + 0.55 * (-1 - 2));

    EXPECT_EQ(QuadrupedPose::settleBlend(from, to, 0.79).tailInFront, 0);
    EXPECT_EQ(QuadrupedPose::settleBlend(from, to, 0.8).tailInFront, 1);
}

TEST(QuadrupedPoseTest, BlendMixesScalarsAndHoldsOneSidedTailAngles)
{
    QuadrupedPose a;
    a.tail = {150, 20, 20};
    QuadrupedPose b;
    b.tail = {140};
    b.tilt = 10;
    b.frontNear = {20, -10};
    const QuadrupedPose half = QuadrupedPose::blend(a, b, 0.5);
    EXPECT_EQ(half.tail, (std::vector<double>{145, 20, 20}));
    EXPECT_DOUBLE_EQ(half.tilt, 5);
    EXPECT_EQ(half.frontNear, (LegPose{10, -5}));
    EXPECT_DOUBLE_EQ(QuadrupedPose::blend(a, b, 2).tilt, 20);
    EXPECT_EQ(QuadrupedPose::blend(a, b, 1).tilt, b.tilt);
}

TEST(QuadrupedPoseTest, DefaultsAndHashing)
{
    const QuadrupedPose pose;
    EXPECT_EQ(pose.tail, (std::vector<double>{150, 20, 20}));
    EXPECT_TRUE(pose.extra.empty());
    QuadrupedPose negative;
    negative.bodyX = -0.0;
    EXPECT_EQ(negative, pose);
    EXPECT_EQ(std::hash<QuadrupedPose>{}(negative), std::hash<QuadrupedPose>{}(pose));
    QuadrupedPose other;
    other.extra = {1};
    EXPECT_NE(other, pose);
}

} // namespace quadruped_rig_test
} // namespace qelvane
