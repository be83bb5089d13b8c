#pragma once

#include "Mascot/Kit/Rigs/QuadrupedRig.h"

namespace qelvane {

// The cat's proportions, which the shiba is built on too: the same body, legs, paws and tail; each
// character then sets its own head, ears and differences.
struct CatFrameRig {
    // The colour illustration's frame (the cat's head and ears included).
    static QuadrupedRig colour();
    // The menu-bar icon's longer and thinner legs on a frame.
    static QuadrupedRig withIconLegs(QuadrupedRig rig);
};

} // namespace qelvane
