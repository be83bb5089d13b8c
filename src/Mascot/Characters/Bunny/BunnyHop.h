#pragma once

#include "Mascot/Kit/Rigs/QuadrupedPose.h"
#include "Mascot/Kit/Track.h"

namespace qelvane {

// The bunny's hop as looped tracks, one hop per cycle. The ear channels trail the body by their lags,
// and the near and far legs of a pair move almost together.
struct BunnyHop {
    Track bodyY;
    Track stretch;
    Track tilt;
    Track headY;
    Track frontUpper;
    Track frontLower;
    Track hindUpper;
    Track hindLower;
    Track earSweep;
    Track earCurl;
    Track pomBob;
    double farLag = 0;
    double earSweepLag = 0;
    double earCurlLag = 0;

    // The one hop, built once.
    static const BunnyHop& pudding();

    // The hop's pose at a phase in cycles, with the bunny's five channels in `extra`.
    QuadrupedPose pose(double phase) const;
};

} // namespace qelvane
