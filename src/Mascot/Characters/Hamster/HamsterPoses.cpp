#include "Mascot/Characters/Hamster/Hamster.h"

#include "Mascot/Kit/Paint/CyclePulse.h"
#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Track.h"

#include <cmath>
#include <numbers>

namespace qelvane {

namespace {

using std::numbers::pi;

// The run cycle: two strides per cycle, the far legs half a stride less `farLag` ahead.
struct HamsterTracks {
    Track bodyY{{-0.1, 0.12, 0.32, 0.22, -0.06, 0.1, 0.28, 0.1}};
    Track stretch{{1.04, 1.01, 0.96, 0.98, 1.03, 1.01, 0.97, 1.0}};
    Track tilt{{-2, 0, 3, 2, -1, -1, 2, 0}};
    Track headY{{0.1, 0, -0.12, -0.05, 0.1, 0.02, -0.1, 0}};
    Track frontUpper{{44, 26, 2, -22, -40, -22, 12, 34}};
    Track frontLower{{0, 0, 0, -6, -30, -80, -64, -18}};
    Track hindUpper{{-34, -18, 6, 24, 34, 20, -2, -22}};
    Track hindLower{{6, 40, 60, 30, 0, 0, 0, 0}};
    double farLag = 0.06;

    static const HamsterTracks& run()
    {
        static const HamsterTracks tracks;
        return tracks;
    }
};

} // namespace

QuadrupedPose Hamster::run(double phase)
{
    const HamsterTracks& t = HamsterTracks::run();
    const double p = frac(2 * phase);
    const double q = p + 0.5 - t.farLag;
    QuadrupedPose pose;
    pose.bodyY = t.bodyY.value(p);
    pose.stretch = t.stretch.value(p);
    pose.tilt = t.tilt.value(p);
    pose.headY = t.headY.value(p);
    pose.frontNear = {t.frontUpper.value(p), t.frontLower.value(p)};
    pose.backNear = {t.hindUpper.value(p), t.hindLower.value(p)};
    pose.frontFar = {t.frontUpper.value(q), t.frontLower.value(q)};
    pose.backFar = {t.hindUpper.value(q), t.hindLower.value(q)};
    pose.headTilt = -0.6 * pose.tilt;
    pose.earBack = 14 + 8 * std::sin(2 * pi * (p - 0.2));
    pose.tail = {0};
    HamsterChannel ch;
    // The raw phase: one cycle turns the wheel by exactly one spoke spacing.
    ch.wheelAngle = -60 * phase;
    ch.climb = 4 + 1.5 * std::sin(2 * pi * phase);
    ch.cheeks = 0.12 + 0.08 * std::sin(2 * pi * (p - 0.1));
    pose.extra = ch.values();
    return pose;
}

const QuadrupedPose& Hamster::stretch()
{
    static const QuadrupedPose pose = [] {
        QuadrupedPose p;
        p.bodyY = -0.5;
        p.stretch = 1.14;
        p.tilt = -16;
        p.headX = 0.4;
        p.headY = 0.2;
        p.headTilt = 26;
        p.earBack = 24;
        p.frontNear = {84, 0};
        p.frontFar = {78, 4};
        p.backNear = {10, 0};
        p.backFar = {4, 4};
        p.frontReach = 1.3;
        p.hindReach = 1.15;
        p.tail = {0};
        p.grounded = 1;
        HamsterChannel ch;
        ch.cheeks = 0.1;
        p.extra = ch.values();
        return p;
    }();
    return pose;
}

QuadrupedPose Hamster::sit(double t)
{
    const double n = std::sin(8 * pi * t);
    // An ear flick around 0.82 of the cycle; the floor-based distance keeps negative phases right.
    const double d = cycleDistance(t, 0.82);
    QuadrupedPose pose;
    pose.earBack = d < 0.05 ? 4 + 14 * (std::cos(pi * d / 0.05) + 1) / 2 : 4;
    pose.bodyX = -0.4;
    pose.bodyY = -0.5;
    pose.stretch = 0.9;
    pose.tilt = 62;
    pose.breathe = 0.02 * std::sin(2 * pi * t);
    pose.headX = 0.6;
    pose.headY = -0.7 + 0.08 * n;
    pose.headTilt = -56 + 2 * n;
    pose.frontNear = {99 + 5 * n, -24};
    pose.frontFar = {92 + 5 * n, -20};
    pose.backNear = {64, -28};
    pose.backFar = {58, -24};
    pose.frontReach = 0.45;
    pose.tail = {0};
    pose.grounded = 1;
    HamsterChannel ch;
    ch.cheeks = 0.55 + 0.45 * std::sin(2 * pi * t - pi / 2);
    ch.seed = 1;
    pose.extra = ch.values();
    return pose;
}

QuadrupedPose Hamster::sleep(double t)
{
    const double s = std::sin(2 * pi * t);
    const double b = 0.5 + 0.5 * s;
    QuadrupedPose pose;
    pose.bodyY = -1.3;
    pose.stretch = 1.02;
    pose.tilt = -6;
    pose.breathe = 0.05 * b;
    pose.headX = -0.7;
    pose.headY = -1.2 + 0.1 * b;
    pose.headTilt = -16;
    pose.earBack = 34;
    pose.frontNear = {70, 30};
    pose.frontFar = {66, 30};
    pose.backNear = {-40, 70};
    pose.backFar = {-40, 70};
    pose.frontTuck = 0.9;
    pose.hindTuck = 1;
    pose.tail = {0};
    pose.eyeOpen = 0;
    pose.grounded = 1;
    HamsterChannel ch;
    ch.wheelAngle = 2 * s;
    ch.cheeks = 0.35;
    pose.extra = ch.values();
    return pose;
}

QuadrupedPose Hamster::jump(double t)
{
    const QuadrupedPose base = run(0.25);
    QuadrupedPose tuck;
    tuck.stretch = 0.92;
    tuck.earBack = 26;
    tuck.frontNear = {60, 70};
    tuck.frontFar = {54, 70};
    tuck.backNear = {40, 60};
    tuck.backFar = {34, 60};
    tuck.frontTuck = 0.4;
    tuck.hindTuck = 0.4;
    tuck.tail = {0};
    tuck.extra = HamsterChannel{}.values();
    const double k = (t - 0.2) / 0.66;
    const double lift = k <= 0 ? 0 : std::sin(pi * std::min(k, 1.0));
    QuadrupedPose pose = QuadrupedPose::blend(base, tuck, lift);
    pose.grounded = 0;
    HamsterChannel ch;
    const double s2 = clamp01((t - 0.16) / 0.8);
    ch.wheelAngle = -120 * (1 - (1 - s2) * (1 - s2)); // coasts two spokes and stops
    ch.climb = 7 - 7 * lift;
    ch.cheeks = 0.2;
    const double s3 = clamp01((t - 0.24) / 0.26);
    ch.flip = 360 * s3 * s3 * (3 - 2 * s3);
    ch.hop = 1;
    pose.extra = ch.values();
    return pose;
}

double Hamster::spinSweep(double phase)
{
    const double k = 0.8 + 0.2 * (0.5 + 0.5 * std::sin(4 * pi * phase));
    return 48 * k;
}

} // namespace qelvane
