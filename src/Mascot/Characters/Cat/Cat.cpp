#include "Mascot/Characters/Cat/Cat.h"

#include "Mascot/Characters/Common/ClipPose.h"
#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/StyleKit.h"

namespace qelvane {

namespace {

// The colour illustration's proportions; the icon differs only where iconRig() says.
QuadrupedRig colourRig()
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

// The menu-bar icon: a smaller head set a little further back, longer and thinner legs, a thinner tail.
QuadrupedRig iconRigOf(QuadrupedRig r)
{
    r.headOffset = {7.8, 3.0};
    r.headRadius = {5.2, 4.5};
    r.frontUpper = 2.6;
    r.frontLower = 2.5;
    r.hindUpper = 2.8;
    r.hindLower = 2.6;
    r.legW0 = 2.35;
    r.legW1 = 1.75;
    r.tailW0 = 2.2;
    r.tailW1 = 1.4;
    return r;
}

} // namespace

Cat::Cat(Variant variant) : QuadrupedCharacter(colourRig(), iconRigOf(colourRig())), m_variant(variant) {}

MascotID Cat::id() const { return MascotID(m_variant == Variant::golden ? "goldenCat" : "cat"); }

RGBAColor Cat::signatureColor() const
{
    return m_variant == Variant::golden ? StyleKit::gold : hexColor(0xFFB066);
}

const std::vector<double>& Cat::loadBands() const
{
    static const std::vector<double> none;
    return none;
}

MascotPalette Cat::palette() const
{
    if (m_variant == Variant::golden)
        return {hexColor(0xFFCB45), hexColor(0xE9A21F), hexColor(0xFFF4C7), hexColor(0xF2A930), hexColor(0xFFAE9E),
                hexColor(0x5E3A12), StyleKit::eye, hexColor(0xC27A12), StyleKit::blush, StyleKit::nose,
                StyleKit::highlight};
    return {hexColor(0xFAA84F), hexColor(0xE08538), hexColor(0xFFF2DB), hexColor(0xE38033), hexColor(0xFF9EAB),
            StyleKit::outline, StyleKit::eye, hexColor(0x9E5C29), StyleKit::blush, StyleKit::nose,
            StyleKit::highlight};
}

QuadrupedPose Cat::pose(MascotClip clip, double phase, MascotRenderTarget) const
{
    return clipPose<Cat>(clip, phase);
}

void Cat::adjust(QuadrupedPose& pose, MascotMood mood, double) const
{
    // Every cat pose has a tail; a blended or foreign pose without one keeps the body changes only.
    const auto raiseTail = [&pose](double degrees) {
        if (!pose.tail.empty())
            pose.tail[0] += degrees;
    };
    switch (mood) {
    case MascotMood::panic:
        pose.stretch = 1 + 1.4 * (pose.stretch - 1);
        pose.tilt -= 2;
        raiseTail(16);
        break;
    case MascotMood::lowBattery:
        pose.bodyY *= 0.6;
        pose.headY -= 0.5;
        pose.headTilt -= 4;
        raiseTail(18);
        break;
    case MascotMood::offline:
        pose.headY -= 0.25;
        raiseTail(10);
        break;
    default:
        break;
    }
}

} // namespace qelvane
