#include "Mascot/Kit/Rigs/BipedGeometry.h"

#include "Mascot/Kit/StrokeOutline.h"

namespace qelvane {

using gfx::AffineTransform;
using gfx::Path;
using gfx::Point;

namespace {

// A two-bone limb from its root: upper bone at `base + angles.upper`, lower bone `angles.lower` further.
Limb solveLimb(Point root, double base, const LegPose& angles, double upper, double lower)
{
    return Limb::solve(root, base + angles.upper, angles.lower, upper, lower);
}

Path ellipseAround(Point centre, gfx::Size radius)
{
    return Path::ellipse({centre.x - radius.width, centre.y - radius.height, 2 * radius.width, 2 * radius.height});
}

} // namespace

BipedGeometry::BipedGeometry(const BipedRig& rig, const BipedPose& pose, const Path& torso)
{
    frame = BodyFrame{rig.bodyCenter + Point{pose.bodyX, pose.bodyY}, pose.tilt, pose.stretch, pose.breathe};
    const AffineTransform bodyMap = frame.transform();
    body = torso.transformed(bodyMap);

    headCenter = bodyMap.map(rig.headOffset) + Point{pose.headX, pose.headY};
    headAngle = radians(pose.tilt + pose.headTilt);
    if (rig.headRadius.width != 0 || rig.headRadius.height != 0)
        head = turnedEllipse(headCenter, rig.headRadius, headAngle);

    const double tuck = tuckFactor(pose.legTuck);
    const double legUpper = rig.legUpper * pose.legReach * tuck;
    const double legLower = rig.legLower * pose.legReach * tuck;
    const double legBase = 0.6 * pose.tilt;
    const auto leg = [&](const Limb& limb, double scale) {
        const Point foot = limb.paw + Point{rig.footToe * scale, -0.3 * rig.footRadius.height};
        return limb.path(rig.legW0 * scale, rig.legW1 * scale, 0.8)
            .united(ellipseAround(foot, {rig.footRadius.width * scale, rig.footRadius.height * scale}));
    };
    legNearLimb = solveLimb(bodyMap.map(rig.hipNear), legBase, pose.legNear, legUpper, legLower);
    legFarLimb = solveLimb(bodyMap.map(rig.hipFar), legBase, pose.legFar, legUpper * rig.farScale,
                           legLower * rig.farScale);
    legNear = leg(legNearLimb, 1);
    legFar = leg(legFarLimb, rig.farScale);

    // Arms do not tuck.
    const double armUpper = rig.armUpper * pose.armReach;
    const double armLower = rig.armLower * pose.armReach;
    const auto arm = [&](const Limb& limb, double scale) {
        return limb.path(rig.armW0 * scale, rig.armW1 * scale, 0.5)
            .united(Path::circle(limb.paw, rig.handRadius * scale));
    };
    armNearLimb = solveLimb(bodyMap.map(rig.shoulderNear), pose.tilt, pose.armNear, armUpper, armLower);
    armFarLimb = solveLimb(bodyMap.map(rig.shoulderFar), pose.tilt, pose.armFar, armUpper * rig.farScale,
                           armLower * rig.farScale);
    armNear = arm(armNearLimb, 1);
    armFar = arm(armFarLimb, rig.farScale);

    if (!rig.tailSegments.empty()) {
        tailLine = Chain::points(bodyMap.map(rig.tailRoot), pose.tail, rig.tailSegments, pose.tilt);
        tail = StrokeOutline::tapered(tailLine, rig.tailW0, rig.tailW1, 8);
    }
}

} // namespace qelvane
