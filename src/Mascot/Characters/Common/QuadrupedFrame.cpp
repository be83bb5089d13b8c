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
    return {.bodyCenter = body.center,
            .rumpCenter = body.rump,
            .rumpRadius = body.rumpRadius,
            .chestCenter = body.chest,
            .chestRadius = body.chestRadius,
            .bridgeBottom = body.bridgeBottom,
            .bridgeHeight = body.bridgeHeight,
            .headOffset = head.offset,
            .headRadius = head.radius,
            .earBackAngle = ears.backAngle,
            .earFrontAngle = ears.frontAngle,
            .earHalfBase = ears.halfBase,
            .earLength = ears.length,
            .earLean = ears.lean,
            .earBulge = ears.bulge,
            .earTipRound = ears.tipRound,
            .shoulder = legs.shoulder,
            .hip = legs.hip,
            .frontUpper = legs.size.front.upper,
            .frontLower = legs.size.front.lower,
            .hindUpper = legs.size.hind.upper,
            .hindLower = legs.size.hind.lower,
            .haunchRadius = legs.haunch,
            .legW0 = legs.size.w0,
            .legW1 = legs.size.w1,
            .pawRadius = legs.paw,
            .pawToe = legs.toe,
            .farLegInset = legs.farInset,
            .farLegScale = legs.farScale,
            .tailRoot = tail.root,
            .tailSegments = tail.segments,
            .tailW0 = tail.w0,
            .tailW1 = tail.w1};
}

} // namespace qelvane
