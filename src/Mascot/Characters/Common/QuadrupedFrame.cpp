#include "Mascot/Characters/Common/QuadrupedFrame.h"

namespace qelvane {

QuadrupedFrame QuadrupedFrame::icon(const Head& iconHead, const LegSize& iconLegs) const
{
    QuadrupedFrame frame = *this;
    frame.head = iconHead;
    frame.legs.size = iconLegs;
    return frame;
}

QuadrupedRig QuadrupedFrame::rig() const
{
    QuadrupedRig r;
    r.bodyCenter = body.center;
    r.rumpCenter = body.rump;
    r.rumpRadius = body.rumpRadius;
    r.chestCenter = body.chest;
    r.chestRadius = body.chestRadius;
    r.bridgeBottom = body.bridgeBottom;
    r.bridgeHeight = body.bridgeHeight;
    r.headOffset = head.offset;
    r.headRadius = head.radius;
    r.earBackAngle = ears.backAngle;
    r.earFrontAngle = ears.frontAngle;
    r.earHalfBase = ears.halfBase;
    r.earLength = ears.length;
    r.earLean = ears.lean;
    r.earBulge = ears.bulge;
    r.earTipRound = ears.tipRound;
    r.shoulder = legs.shoulder;
    r.hip = legs.hip;
    r.frontUpper = legs.size.front.upper;
    r.frontLower = legs.size.front.lower;
    r.hindUpper = legs.size.hind.upper;
    r.hindLower = legs.size.hind.lower;
    r.haunchRadius = legs.haunch;
    r.legW0 = legs.size.w0;
    r.legW1 = legs.size.w1;
    r.pawRadius = legs.paw;
    r.pawToe = legs.toe;
    r.farLegInset = legs.farInset;
    r.farLegScale = legs.farScale;
    r.tailRoot = tail.root;
    r.tailSegments = tail.segments;
    r.tailW0 = tail.w0;
    r.tailW1 = tail.w1;
    return r;
}

} // namespace qelvane
