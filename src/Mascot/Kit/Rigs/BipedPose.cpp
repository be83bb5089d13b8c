#include "Mascot/Kit/Rigs/BipedPose.h"

#include "Mascot/Kit/RigKit.h"

#include <cmath>

namespace qelvane {

BipedPose BipedPose::blend(const BipedPose& a, const BipedPose& b, double t)
{
    const auto mix = [t](double x, double y) { return std::lerp(x, y, t); };
    BipedPose p;
    p.bodyX = mix(a.bodyX, b.bodyX);
    p.bodyY = mix(a.bodyY, b.bodyY);
    p.stretch = mix(a.stretch, b.stretch);
    p.tilt = mix(a.tilt, b.tilt);
    p.breathe = mix(a.breathe, b.breathe);
    p.headX = mix(a.headX, b.headX);
    p.headY = mix(a.headY, b.headY);
    p.headTilt = mix(a.headTilt, b.headTilt);
    p.legNear = LegPose::blend(a.legNear, b.legNear, t);
    p.legFar = LegPose::blend(a.legFar, b.legFar, t);
    p.armNear = LegPose::blend(a.armNear, b.armNear, t);
    p.armFar = LegPose::blend(a.armFar, b.armFar, t);
    p.legReach = mix(a.legReach, b.legReach);
    p.armReach = mix(a.armReach, b.armReach);
    p.legTuck = mix(a.legTuck, b.legTuck);
    p.tail = PoseMix::values(a.tail, b.tail, t);
    p.eyeOpen = mix(a.eyeOpen, b.eyeOpen);
    p.grounded = mix(a.grounded, b.grounded);
    p.extra = PoseMix::values(a.extra, b.extra, t);
    return p;
}

} // namespace qelvane

std::size_t std::hash<qelvane::BipedPose>::operator()(const qelvane::BipedPose& p) const noexcept
{
    qelvane::PoseHash hash;
    for (double value : {p.bodyX, p.bodyY, p.stretch, p.tilt, p.breathe, p.headX, p.headY, p.headTilt})
        hash.add(value);
    for (const qelvane::LegPose& leg : {p.legNear, p.legFar, p.armNear, p.armFar})
        qelvane::hashInto(hash, leg);
    for (double value : {p.legReach, p.armReach, p.legTuck})
        hash.add(value);
    hash.add(p.tail);
    hash.add(p.eyeOpen);
    hash.add(p.grounded);
    hash.add(p.extra);
    return hash.value();
}
