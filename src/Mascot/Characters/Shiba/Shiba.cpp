#include "Mascot/Characters/Shiba/Shiba.h"

#include "Mascot/Characters/Common/ClipPose.h"
#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/StyleKit.h"

namespace qelvane {

namespace {

QuadrupedRig colourRig()
{
    QuadrupedRig r;
    r.bodyCenter = {0, 8};
    r.rumpCenter = {-3.0, -0.2};
    r.rumpRadius = {4.0, 3.4};
    r.chestCenter = {2.6, 0.2};
    r.chestRadius = {4.4, 3.8};
    r.bridgeBottom = -2.9;
    r.bridgeHeight = 6.3;
    r.headOffset = {7.6, 3.4};
    r.headRadius = {5.0, 4.6};
    r.earBackAngle = 113;
    r.earFrontAngle = 71;
    r.earHalfBase = 23;
    r.earLength = 3.0;
    r.earLean = 0;
    r.earBulge = 0.18;
    r.earTipRound = 0.7;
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
    // Only the generic tail reads the segments, and the shiba draws its own curl instead.
    r.tailRoot = {-5.6, 1.9};
    r.tailSegments = {2.4, 2.3, 2.2};
    r.tailW0 = 2.5;
    r.tailW1 = 1.6;
    return r;
}

// The icon: a smaller head set lower and further back, longer and wider ears, longer and thinner legs.
QuadrupedRig iconRigOf(QuadrupedRig r)
{
    r.headOffset = {7.4, 3.1};
    r.headRadius = {4.8, 4.3};
    r.earHalfBase = 24;
    r.earLength = 3.2;
    r.frontUpper = 2.6;
    r.frontLower = 2.5;
    r.hindUpper = 2.8;
    r.hindLower = 2.6;
    r.legW0 = 2.35;
    r.legW1 = 1.75;
    return r;
}

} // namespace

Shiba::Shiba() : QuadrupedCharacter(colourRig(), iconRigOf(colourRig())) {}

RGBAColor Shiba::signatureColor() const { return hexColor(0xEE8A4A); }

const std::vector<double>& Shiba::loadBands() const
{
    static const std::vector<double> bands{0.6};
    return bands;
}

MascotPalette Shiba::palette() const
{
    return {hexColor(0xEC8B4C), hexColor(0xCC6B34), hexColor(0xFFF5E8), hexColor(0xD9733A), hexColor(0xFFC9B8),
            StyleKit::outline,  StyleKit::eye,      hexColor(0x8C4A24), StyleKit::blush,    hexColor(0x2E1E19),
            StyleKit::highlight};
}

QuadrupedPose Shiba::pose(MascotClip clip, double phase, MascotRenderTarget) const
{
    return clipPose<Shiba>(clip, phase);
}

bool Shiba::pants(const MascotExpression& expression)
{
    using Mouth = MascotExpression::Mouth;
    return expression.mouth == Mouth::tongue
        || (expression.mouth == Mouth::open && expression.eyes == MascotExpression::Eyes::wide);
}

} // namespace qelvane
