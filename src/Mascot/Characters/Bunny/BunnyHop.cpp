#include "Mascot/Characters/Bunny/BunnyHop.h"

namespace qelvane {

const BunnyHop& BunnyHop::pudding()
{
    static const BunnyHop hop{
        Track{{-1.05, 1.2, 1.7, 1.9, 1.9, 1.5, 0.75, -0.3, -1.0, -1.15}},
        Track{{0.86, 1.04, 1.15, 1.14, 1.1, 1.04, 0.98, 0.92, 0.85, 0.85}},
        Track{{-1, 9, 6, 2, -3, -9, -12, -8, -3, -2}},
        Track{{0.15, -0.2, -0.3, -0.2, 0, 0.1, 0.2, 0.35, 0.3, 0.2}},
        Track{{-16, 10, 40, 56, 60, 50, 32, 12, -2, -10}},
        Track{{0, -50, -45, -20, -6, 0, 0, 0, 0, 0}},
        Track{{20, -26, -58, -66, -60, -44, -20, 6, 28, 24}},
        Track{{68, -34, -18, -10, -6, 10, 32, 54, 60, 64}},
        Track{{18, 30, 42, 46, 40, 28, 14, 4, 0, 12}},
        Track{{10, 16, 24, 26, 22, 14, 14, 30, 46, 22}},
        Track{{0, -0.3, 0, 0.4, 0.6, 0.5, 0.3, -0.2, -0.5, -0.2}},
        0.025,
        0.12,
        0.18,
    };
    return hop;
}

QuadrupedPose BunnyHop::pose(double p) const
{
    QuadrupedPose pose;
    pose.bodyY = bodyY.value(p);
    pose.stretch = stretch.value(p);
    pose.tilt = tilt.value(p);
    pose.headY = headY.value(p);
    pose.headTilt = -0.7 * pose.tilt;
    pose.frontNear = {frontUpper.value(p), frontLower.value(p)};
    pose.frontFar = {frontUpper.value(p - farLag), frontLower.value(p - farLag)};
    pose.backNear = {hindUpper.value(p), hindLower.value(p)};
    pose.backFar = {hindUpper.value(p - farLag), hindLower.value(p - farLag)};
    pose.extra = {earSweep.value(p - earSweepLag), earCurl.value(p - earCurlLag), 0, 0, pomBob.value(p - 0.1)};
    return pose;
}

} // namespace qelvane
