#include "Mascot/Characters/Common/CatFrameRig.h"

namespace qelvane {

QuadrupedRig CatFrameRig::colour()
{
    QuadrupedRig r;
    r.bodyCenter = {0, 8};
    r.rumpCenter = {-3, -0.2};
    r.rumpRadius = {4.1, 3.5};
    r.chestCenter = {2.6, 0.2};
    r.chestRadius = {4.2, 3.6};
    r.bridgeBottom = -2.9;
    r.bridgeHeight = 6.3;
    r.headOffset = {8.0, 3.0};
    r.headRadius = {5.4, 4.7};
    r.earBackAngle = 116;
    r.earFrontAngle = 66;
    r.earHalfBase = 20;
    r.earLength = 2.8;
    r.earLean = -6;
    r.earBulge = 0.35;
    r.earTipRound = 0.5;
    r.shoulder = {3.6, -1.8};
    r.hip = {-3.6, -1.0};
    r.frontUpper = 2.3;
    r.frontLower = 2.2;
    r.hindUpper = 2.6;
    r.hindLower = 2.3;
    r.haunchRadius = {2.15, 2.7};
    r.legW0 = 2.5;
    r.legW1 = 1.9;
    r.pawRadius = {1.3, 1.0};
    r.pawToe = 0.35;
    r.farLegInset = {-0.8, 0.6};
    r.farLegScale = 0.92;
    r.tailRoot = {-6.4, 1.4};
    r.tailSegments = {2.4, 2.3, 2.2};
    r.tailW0 = 2.5;
    r.tailW1 = 1.6;
    return r;
}

QuadrupedRig CatFrameRig::withIconLegs(QuadrupedRig r)
{
    r.frontUpper = 2.6;
    r.frontLower = 2.5;
    r.hindUpper = 2.8;
    r.hindLower = 2.6;
    r.legW0 = 2.35;
    r.legW1 = 1.75;
    return r;
}

} // namespace qelvane
