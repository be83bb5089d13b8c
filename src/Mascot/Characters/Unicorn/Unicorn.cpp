#include "Mascot/Characters/Unicorn/Unicorn.h"

#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/StyleKit.h"

#include <algorithm>

namespace qelvane {

namespace {

// Slots of the pose's `extra`.
constexpr int magicSlot = 0;
constexpr int flowSlot = 4;
constexpr std::size_t extraCount = 5;

QuadrupedRig colourRig()
{
    QuadrupedRig r;
    r.bodyCenter = {0, 8.6};
    r.rumpCenter = {-3.0, -0.1};
    r.rumpRadius = {4.0, 3.3};
    r.chestCenter = {2.5, 0.2};
    r.chestRadius = {4.0, 3.4};
    r.bridgeBottom = -2.7;
    r.bridgeHeight = 5.9;
    r.headOffset = {7.4, 6.0};
    r.headRadius = {4.7, 4.2};
    r.earBackAngle = 122;
    r.earFrontAngle = 100;
    r.earHalfBase = 13;
    r.earLength = 2.5;
    r.earLean = -10;
    r.earBulge = 0.4;
    r.earTipRound = 0.45;
    r.shoulder = {3.4, -1.6};
    r.hip = {-3.6, -0.9};
    r.frontUpper = 2.6;
    r.frontLower = 2.6;
    r.hindUpper = 2.8;
    r.hindLower = 2.7;
    r.haunchRadius = {2.05, 2.55};
    r.legW0 = 2.2;
    r.legW1 = 1.55;
    r.pawRadius = {0.95, 0.8};
    r.pawToe = 0.1;
    r.farLegInset = {-0.8, 0.6};
    r.farLegScale = 0.92;
    r.tailRoot = {-6.4, 1.6};
    r.tailSegments = {2.5, 2.5, 2.3};
    r.tailW0 = 2.5;
    r.tailW1 = 1.6;
    return r;
}

// The icon: a smaller head set lower, shorter ears, longer legs, a longer tail.
QuadrupedRig iconRigOf(QuadrupedRig r)
{
    r.headOffset = {7.2, 5.6};
    r.headRadius = {4.4, 3.9};
    r.earLength = 2.4;
    r.frontUpper = 3.0;
    r.frontLower = 2.9;
    r.hindUpper = 3.1;
    r.hindLower = 3.0;
    r.legW0 = 2.1;
    r.legW1 = 1.5;
    r.tailSegments = {2.6, 2.6, 2.4};
    return r;
}

} // namespace

UnicornExtras UnicornExtras::read(const QuadrupedPose& pose)
{
    if (pose.extra.size() < extraCount)
        return {};
    return {pose.extra[0], pose.extra[1], pose.extra[2], pose.extra[3], pose.extra[4]};
}

Unicorn::Unicorn()
    : QuadrupedCharacter(colourRig(), iconRigOf(colourRig())),
      m_skull(skullPath(rig(), UnicornLook::colour())),
      m_iconSkull(skullPath(iconRig(), UnicornLook::iconLook()))
{
}

RGBAColor Unicorn::signatureColor() const { return hexColor(0xB89CFF); }

const std::vector<double>& Unicorn::loadBands() const
{
    static const std::vector<double> bands{0.33, 0.66};
    return bands;
}

MascotPalette Unicorn::palette() const
{
    return {hexColor(0xFCF9FF), hexColor(0xDCD0F4), hexColor(0xF4E7FB), hexColor(0xFFD56E),
            hexColor(0xFFB5D0), hexColor(0x4A3354), StyleKit::eye,      hexColor(0x8C5FD6),
            StyleKit::blush,    StyleKit::nose,     StyleKit::highlight};
}

const UnicornLook& Unicorn::lookFor(MascotRenderTarget target) const
{
    return target == MascotRenderTarget::menuBarTemplate ? UnicornLook::iconLook() : UnicornLook::colour();
}

const gfx::Path& Unicorn::skullFor(MascotRenderTarget target) const
{
    return target == MascotRenderTarget::menuBarTemplate ? m_iconSkull.path() : m_skull.path();
}

gfx::Path Unicorn::skullPath(const QuadrupedRig& rig, const UnicornLook& look)
{
    const gfx::Path head = PaintIdioms::turnedEllipse({0, 0}, rig.headRadius.width, rig.headRadius.height, 0);
    const gfx::Path muzzle = PaintIdioms::turnedEllipse(look.muzzleCenter, look.muzzle.width, look.muzzle.height,
                                                        radians(-12));
    return head.united(muzzle);
}

QuadrupedPose Unicorn::pose(MascotClip clip, double phase, MascotRenderTarget) const
{
    switch (clip) {
    case MascotClip::run: return canter(phase);
    case MascotClip::sit: return sit(phase);
    case MascotClip::sleep: return sleep(phase);
    case MascotClip::stretch: return stretch();
    case MascotClip::jump: return leap(phase);
    }
    return canter(phase);
}

void Unicorn::adjust(QuadrupedPose& pose, MascotMood mood, double) const
{
    if (pose.extra.size() < extraCount)
        return;
    double& magic = pose.extra[magicSlot];
    double& flow = pose.extra[flowSlot];
    // Every unicorn pose has a tail; a pose without one keeps the other changes.
    const auto raiseTail = [&pose](double degrees) {
        if (!pose.tail.empty())
            pose.tail[0] += degrees;
    };
    switch (mood) {
    case MascotMood::panic:
        pose.stretch = (pose.stretch - 1) * 1.4 + 1;
        pose.tilt -= 2;
        raiseTail(8);
        magic = 1.5;
        flow = 1.3;
        break;
    case MascotMood::overheated:
        magic = 0.8;
        break;
    case MascotMood::lowBattery:
        pose.headY -= 0.6;
        pose.headTilt -= 6;
        pose.bodyY *= 0.6;
        raiseTail(16);
        magic = 0.45;
        flow = 0.6;
        break;
    case MascotMood::offline:
        pose.headY -= 0.3;
        raiseTail(10);
        magic = 0.35;
        break;
    default:
        break;
    }
}

void Unicorn::applyBand(QuadrupedPose& pose, MascotMood mood, int band, double) const
{
    if (mood != MascotMood::running || pose.extra.size() < extraCount)
        return;
    static constexpr double magic[] = {0.35, 0.85, 1.3};
    static constexpr double flow[] = {0.7, 1.0, 1.2};
    const int i = std::clamp(band, 0, 2);
    pose.extra[magicSlot] = magic[i];
    pose.extra[flowSlot] = flow[i];
}

double Unicorn::earOffset(MascotExpression::Ears ears)
{
    switch (ears) {
    case MascotExpression::Ears::normal: return 0;
    case MascotExpression::Ears::back: return 22;
    case MascotExpression::Ears::droop: return 34;
    case MascotExpression::Ears::perk: return -6;
    }
    return 0;
}

} // namespace qelvane
