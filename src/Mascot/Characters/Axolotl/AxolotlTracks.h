#pragma once

#include "Mascot/Characters/Axolotl/AxolotlPose.h"
#include "Mascot/Kit/Track.h"

namespace qelvane {

// The axolotl's motions: the swim cycle's keyframes, and the rest, sleep, jump and stretch poses.
struct AxolotlTracks {
    Track bodyY;
    Track headTilt;
    Track legUpper;
    Track legLower;
    double waveAmp = 0;

    // The swim cycle at a phase: the legs paddle in diagonal pairs.
    AxolotlPose pose(double phase) const;

    static const AxolotlTracks& swim();
    // Resting on the bottom, a tail flick around 0.3 and a gill flare around 0.75 of each cycle.
    static AxolotlPose rest(double phase);
    static AxolotlPose sleep(double phase);
    // Built on rest(0); reads the phase unwrapped, with the hop itself left to the stage.
    static AxolotlPose jump(double phase);
    static const AxolotlPose& stretch();
};

} // namespace qelvane
