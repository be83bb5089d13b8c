#pragma once

#include "Mascot/Characters/Penguin/PenguinPose.h"

namespace qelvane {

// The penguin's motions, pure functions of the phase (one cycle per unit).
struct PenguinTracks {
    // Two rocking steps per cycle, each foot lifting while the body rocks over the other.
    static PenguinPose waddle(double phase);
    // Sitting back on the tail, feet out in front, one flipper wave and a nod per cycle.
    static PenguinPose sit(double phase);
    // Slumped forward, breathing slowly, the head rising on the in-breath.
    static PenguinPose sleep(double phase);
    // A crouch that stretches tall and flaps fast while airborne; reads the phase unwrapped.
    static PenguinPose jump(double phase);
    // On the belly, head up, flippers paddling, feet kicking.
    static PenguinPose slide(double phase);
    // The wake-up stretch with a yawn.
    static const PenguinPose& stretch();
};

} // namespace qelvane
