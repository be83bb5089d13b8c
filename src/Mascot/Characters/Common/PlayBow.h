#pragma once

#include "Mascot/Kit/Rigs/QuadrupedPose.h"

namespace qelvane {

// The stretch a four-legged character wakes up with: chest low and rump up, forelegs reaching forward,
// eyes open. Each character sets its own stretch, head, ears, reach and tail on top.
inline QuadrupedPose playBow()
{
    QuadrupedPose p;
    p.bodyY = -0.6;
    p.tilt = -20;
    p.headX = 0.6;
    p.frontNear = {96, 0};
    p.frontFar = {90, 4};
    p.backNear = {8, 0};
    p.backFar = {4, 2};
    p.hindReach = 1.1;
    p.tailReach = 1;
    p.eyeOpen = 1;
    p.grounded = 1;
    return p;
}

} // namespace qelvane
