#include "Mascot/Characters/Fox/Fox.h"

#include "Mascot/Characters/Common/ClipPose.h"
#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/StyleKit.h"

namespace qelvane {

namespace {

QuadrupedRig colourRig()
{
    QuadrupedRig r;
    r.bodyCenter = {0, 8};
    r.rumpCenter = {-3.2, -0.1};
    r.rumpRadius = {3.9, 3.0};
    r.chestCenter = {2.7, 0.3};
    r.chestRadius = {4.0, 3.3};
    r.bridgeBottom = -2.5;
    r.bridgeHeight = 5.4;
    r.headOffset = {8.3, 2.8};
    r.headRadius = {5.3, 4.6};
    r.earBackAngle = 114;
    r.earFrontAngle = 71;
    r.earHalfBase = 22;
    r.earLength = 3.9;
    r.earLean = -8;
    r.earBulge = 0.22;
    r.earTipRound = 0.35;
    r.shoulder = {3.8, -1.6};
    r.hip = {-3.8, -0.8};
    r.frontUpper = 2.5;
    r.frontLower = 2.4;
    r.hindUpper = 2.7;
    r.hindLower = 2.5;
    r.haunchRadius = {2.0, 2.5};
    r.legW0 = 2.1;
    r.legW1 = 1.45;
    r.pawRadius = {1.05, 0.8};
    r.pawToe = 0.3;
    r.farLegInset = {-0.8, 0.6};
    r.farLegScale = 0.92;
    r.tailRoot = {-6.5, 1.0};
    r.tailSegments = {2.6, 2.8, 2.8, 2.5};
    r.tailW0 = 1.6;
    r.tailW1 = 1.2;
    return r;
}

// The icon: a smaller head set closer to the body, a slightly flatter body, longer and thicker legs and
// bigger paws.
QuadrupedRig iconRigOf(QuadrupedRig r)
{
    r.rumpRadius = {3.9, 2.8};
    r.chestRadius = {4.0, 3.1};
    r.bridgeBottom = -2.35;
    r.bridgeHeight = 5.1;
    r.headOffset = {7.9, 2.7};
    r.headRadius = {4.8, 4.2};
    r.earLength = 4.0;
    r.frontUpper = 3.0;
    r.frontLower = 2.9;
    r.hindUpper = 3.2;
    r.hindLower = 3.0;
    r.legW0 = 2.5;
    r.legW1 = 1.85;
    r.pawRadius = {1.15, 0.9};
    return r;
}

} // namespace

Fox::Fox() : QuadrupedCharacter(colourRig(), iconRigOf(colourRig())) {}

RGBAColor Fox::signatureColor() const { return hexColor(0xFF7A30); }

RGBAColor Fox::farSock() { return hexColor(0x4A2C26); }

const std::vector<double>& Fox::loadBands() const
{
    static const std::vector<double> none;
    return none;
}

MascotPalette Fox::palette() const
{
    return {hexColor(0xF7823A), hexColor(0xD9612A), hexColor(0xFFF6EA), hexColor(0x663D33), hexColor(0xFFC2AE),
            StyleKit::outline,  StyleKit::eye,      hexColor(0xB86A1E), StyleKit::blush,    hexColor(0x3A2621),
            StyleKit::highlight};
}

QuadrupedPose Fox::pose(MascotClip clip, double phase, MascotRenderTarget) const
{
    return clipPose<Fox>(clip, phase);
}

bool Fox::tailOverFace(const QuadrupedPose& pose) { return !pose.extra.empty() && pose.extra[0] >= 0.5; }

} // namespace qelvane
