#include "Mascot/Characters/Hamster/HamsterRig.h"

namespace qelvane {

namespace {

HamsterRig hamsterRigMakeIllustration()
{
    HamsterRig r;
    r.bodyCenter = {0, 3.15};
    r.bodyOffset = {-0.7, 0};
    r.bodyRadius = {3.5, 2.8};
    r.headOffset = {2.45, 1.45};
    r.headRadius = {3.05, 2.75};
    r.cheekOffset = {1.0, -1.25};
    r.cheekRadius = {1.6, 1.25};
    r.earBackAngle = 118;
    r.earFrontAngle = 80;
    r.earBackRadius = 0.95;
    r.earFrontRadius = 1.08;
    r.shoulder = {1.5, -1.9};
    r.hip = {-2.4, -1.6};
    r.upper = 0.72;
    r.lower = 0.68;
    r.legW0 = 1.4;
    r.legW1 = 1.05;
    r.pawRadius = {0.75, 0.5};
    r.hindPawRadius = {0.95, 0.5};
    r.pawToe = 0.25;
    r.farInset = {-0.55, 0.35};
    r.farScale = 0.92;
    r.tailOffset = {-4.05, 0.45};
    r.tailRadius = 0.7;
    return r;
}

} // namespace

const HamsterRig& HamsterRig::illustration()
{
    static const HamsterRig rig = hamsterRigMakeIllustration();
    return rig;
}

const HamsterRig& HamsterRig::icon()
{
    static const HamsterRig rig = [] {
        HamsterRig r = hamsterRigMakeIllustration();
        r.bodyCenter = {0, 4.4};
        r.upper = 1.3;
        r.lower = 1.15;
        return r;
    }();
    return rig;
}

} // namespace qelvane
