#include "Mascot/Kit/Rigs/FloaterPose.h"

#include "Mascot/Kit/PoseHash.h"
#include "Mascot/Kit/RigKit.h"

#include <cmath>

namespace qelvane {

FloaterPose FloaterPose::blend(const FloaterPose& a, const FloaterPose& b, double t)
{
    const auto mix = [t](double x, double y) { return std::lerp(x, y, t); };
    FloaterPose p;
    p.bodyX = mix(a.bodyX, b.bodyX);
    p.bodyY = mix(a.bodyY, b.bodyY);
    p.tilt = mix(a.tilt, b.tilt);
    p.stretch = mix(a.stretch, b.stretch);
    p.breathe = mix(a.breathe, b.breathe);
    p.hemPhase = mix(a.hemPhase, b.hemPhase);
    p.hemAmp = mix(a.hemAmp, b.hemAmp);
    p.armNear = mix(a.armNear, b.armNear);
    p.armFar = mix(a.armFar, b.armFar);
    p.eyeOpen = mix(a.eyeOpen, b.eyeOpen);
    p.grounded = mix(a.grounded, b.grounded);
    p.extra = PoseMix::values(a.extra, b.extra, t);
    return p;
}

} // namespace qelvane

std::size_t std::hash<qelvane::FloaterPose>::operator()(const qelvane::FloaterPose& p) const noexcept
{
    qelvane::PoseHash hash;
    for (double value : {p.bodyX, p.bodyY, p.tilt, p.stretch, p.breathe, p.hemPhase, p.hemAmp, p.armNear, p.armFar,
                         p.eyeOpen, p.grounded})
        hash.add(value);
    hash.add(p.extra);
    return hash.value();
}
