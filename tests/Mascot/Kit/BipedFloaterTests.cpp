#include "Mascot/Kit/Rigs/BipedGeometry.h"
#include "Mascot/Kit/Rigs/FloaterPose.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using gfx::Point;

BipedRig uprightRig()
{
    BipedRig rig;
    rig.bodyCenter = {12, 8};
    rig.headOffset = {0, 5};
    rig.headRadius = {3, 3};
    rig.hipNear = {1, -3};
    rig.hipFar = {-1, -3};
    rig.legUpper = 2;
    rig.legLower = 2;
    rig.legW0 = 1.4;
    rig.legW1 = 1;
    rig.footRadius = {1, 0.5};
    rig.footToe = 0.5;
    rig.shoulderNear = {1, 2};
    rig.shoulderFar = {-1, 2};
    rig.armUpper = 1.5;
    rig.armLower = 1.5;
    rig.armW0 = 0.8;
    rig.armW1 = 0.6;
    rig.handRadius = 0.5;
    rig.tailRoot = {-3, -1};
    rig.farScale = 0.9;
    return rig;
}

const gfx::Path torso = gfx::Path::ellipse({-3, -4, 6, 8});

TEST(BipedGeometryTest, HeadIsOptionalButItsPlacementIsNot)
{
    BipedRig rig = uprightRig();
    rig.headRadius = {0, 0};
    BipedPose pose;
    pose.tilt = 10;
    const BipedGeometry headless(rig, pose, torso);
    EXPECT_FALSE(headless.head.has_value());
    EXPECT_TRUE(std::isfinite(headless.headCenter.x));
    EXPECT_NEAR(headless.headAngle, 10 * 0.017453292519943295, 1e-12);

    rig.headRadius = {0, 1};
    EXPECT_TRUE(BipedGeometry(rig, pose, torso).head.has_value());
}

TEST(BipedGeometryTest, TailOnlyWithSegments)
{
    BipedRig rig = uprightRig();
    const BipedGeometry bare(rig, BipedPose{}, torso);
    EXPECT_FALSE(bare.tail.has_value());
    EXPECT_TRUE(bare.tailLine.empty());

    rig.tailSegments = {2, 1.5};
    const BipedGeometry tailed(rig, BipedPose{}, torso);
    EXPECT_TRUE(tailed.tail.has_value());
    EXPECT_EQ(tailed.tailLine.size(), 3u);
}

TEST(BipedGeometryTest, LegsTakeSixTenthsOfTheTiltAndArmsAllOfIt)
{
    BipedPose pose;
    pose.tilt = 10;
    const BipedGeometry g(uprightRig(), pose, torso);
    EXPECT_DOUBLE_EQ(g.legNearLimb.upperAngle, 6);
    EXPECT_DOUBLE_EQ(g.armNearLimb.upperAngle, 10);
}

TEST(BipedGeometryTest, TuckShortensLegsButNotArms)
{
    BipedPose pose;
    pose.legTuck = 1;
    const BipedGeometry g(uprightRig(), pose, torso);
    EXPECT_NEAR(g.legNearLimb.root.y - g.legNearLimb.paw.y, 4 * 0.15, 1e-9);
    EXPECT_NEAR(g.armNearLimb.root.y - g.armNearLimb.paw.y, 3, 1e-9);
    // The far leg is scaled by the rig's far scale.
    EXPECT_NEAR(g.legFarLimb.root.y - g.legFarLimb.paw.y, 4 * 0.15 * 0.9, 1e-9);
}

TEST(BipedPoseTest, BlendHoldsOneSidedTailAngles)
{
    BipedPose a;
    BipedPose b;
    b.tail = {170};
    EXPECT_EQ(BipedPose::blend(a, b, 0.5).tail, (std::vector<double>{180, 10, 10}));
    EXPECT_TRUE(BipedPose{}.extra.empty());
}

TEST(FloaterPoseTest, BlendEndsExtrapolationAndOneSidedExtras)
{
    FloaterPose a;
    a.bodyY = 1;
    a.hemPhase = 0.9;
    a.extra = {1, 2};
    FloaterPose b;
    b.bodyY = 3;
    b.hemPhase = 0.1;
    b.tilt = 8;
    b.extra = {5, 6};
    EXPECT_EQ(FloaterPose::blend(a, b, 0), a);
    EXPECT_EQ(FloaterPose::blend(a, b, 1), b);
    const FloaterPose far = FloaterPose::blend(a, b, 2);
    EXPECT_DOUBLE_EQ(far.bodyY, 5);
    EXPECT_DOUBLE_EQ(far.tilt, 16);
    EXPECT_NEAR(far.hemPhase, -0.7, 1e-12); // a plain number, not wrapped
    FloaterPose bare = b;
    bare.extra.clear();
    for (double t : {0.0, 0.3, 1.0})
        EXPECT_EQ(FloaterPose::blend(a, bare, t).extra, (std::vector<double>{1, 2}));
}

TEST(FloaterPoseTest, HashTreatsNegativeZeroAsZero)
{
    FloaterPose a;
    FloaterPose b;
    b.tilt = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<FloaterPose>{}(a), std::hash<FloaterPose>{}(b));
}

} // namespace
} // namespace qelvane
