#include "Mascot/Characters/Shiba/Shiba.h"

#include "Mascot/Characters/Common/CatFrameRig.h"
#include "Mascot/Characters/Common/ClipPose.h"
#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/StyleKit.h"

namespace qelvane {

namespace {

// The cat's frame with a slimmer rump, a deeper chest, the shiba's own head and ears, and the tail's root
// further forward.
QuadrupedRig colourRig()
{
    QuadrupedRig r = CatFrameRig::colour();
    r.rumpRadius = {4.0, 3.4};
    r.chestRadius = {4.4, 3.8};
    r.headOffset = {7.6, 3.4};
    r.headRadius = {5.0, 4.6};
    r.earBackAngle = 113;
    r.earFrontAngle = 71;
    r.earHalfBase = 23;
    r.earLength = 3.0;
    r.earLean = 0;
    r.earBulge = 0.18;
    r.earTipRound = 0.7;
    // Only the generic tail reads the segments and widths, and the shiba draws its own curl instead.
    r.tailRoot = {-5.6, 1.9};
    return r;
}

// The icon: a smaller head set lower and further back, longer and wider ears, longer and thinner legs.
QuadrupedRig iconRigOf(const QuadrupedRig& colour)
{
    QuadrupedRig r = CatFrameRig::withIconLegs(colour);
    r.headOffset = {7.4, 3.1};
    r.headRadius = {4.8, 4.3};
    r.earHalfBase = 24;
    r.earLength = 3.2;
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
