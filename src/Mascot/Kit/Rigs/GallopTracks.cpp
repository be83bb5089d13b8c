#include "Mascot/Kit/Rigs/GallopTracks.h"

#include <cmath>
#include <numbers>

namespace qelvane {

const GallopTracks& GallopTracks::cat()
{
    static const GallopTracks tracks;
    return tracks;
}

QuadrupedPose GallopTracks::pose(double phase) const
{
    QuadrupedPose p;
    p.bodyY = bodyY.value(phase);
    p.stretch = stretch.value(phase);
    p.tilt = tilt.value(phase);
    p.headY = headY.value(phase);
    p.headTilt = -(p.tilt * headCounter);
    // The looped fraction keeps whole strides exactly equal to one another.
    p.earBack = 10 + 6 * std::sin(2 * std::numbers::pi * (phase - std::floor(phase) - 0.15));
    const double lagged = phase - farLag;
    p.frontNear = {frontUpper.value(phase), frontLower.value(phase)};
    p.frontFar = {frontUpper.value(lagged), frontLower.value(lagged)};
    p.backNear = {hindUpper.value(phase), hindLower.value(phase)};
    p.backFar = {hindUpper.value(lagged), hindLower.value(lagged)};
    p.tail = {tailRoot.value(phase), tailBend1.value(phase), tailBend2.value(phase)};
    return p;
}

} // namespace qelvane
