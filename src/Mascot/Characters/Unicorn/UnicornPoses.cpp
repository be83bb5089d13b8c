#include "Mascot/Characters/Unicorn/Unicorn.h"

#include "Mascot/Kit/Paint/CyclePulse.h"

#include <cmath>
#include <numbers>

namespace qelvane {

namespace {

constexpr double unicornPosesTwoPi = 2 * std::numbers::pi;

} // namespace

const GallopTracks& Unicorn::canterTracks()
{
    static const GallopTracks tracks{
        Track{{0.7, 0.3, -0.45, -0.2, 0.55, 0.25, -0.4, 0.15}},
        Track{{1.07, 1.03, 0.98, 0.95, 0.93, 0.96, 1.0, 1.04}},
        Track{{2, -5, -9, -4, 2, 7, 9, 6}},
        Track{{-0.2, 0.05, 0.35, 0.15, -0.15, -0.05, 0.2, 0.05}},
        Track{{60, 32, 2, -26, -42, -8, 46, 70}},
        Track{{6, 0, 0, -10, -70, -128, -122, -46}},
        Track{{-58, -40, -8, 24, 42, 26, 2, -30}},
        Track{{-6, 50, 78, 40, 2, 0, 0, -6}},
        Track{{168, 162, 156, 154, 158, 164, 170, 172}},
        Track{{-10, 2, 16, 26, 26, 14, -4, -14}},
        Track{{-22, -18, -2, 18, 32, 34, 16, -8}},
        0.09,
        0.8,
    };
    return tracks;
}

QuadrupedPose Unicorn::canter(double phase)
{
    QuadrupedPose pose = canterTracks().pose(phase);
    pose.headTilt -= 4;
    pose.extra = {1, 1, std::sin(unicornPosesTwoPi * phase), std::cos(unicornPosesTwoPi * phase), 1};
    return pose;
}

QuadrupedPose Unicorn::sit(double phase)
{
    const double s = std::sin(unicornPosesTwoPi * phase), c = std::cos(unicornPosesTwoPi * phase);
    const double flick = blip(phase, 0.8, 0.06);
    const double swish = blip(phase, 0.3, 0.1);
    QuadrupedPose pose;
    pose.bodyX = -2.0;
    pose.stretch = 0.92;
    pose.tilt = 48;
    pose.breathe = 0.022 * s;
    pose.headX = 4.6;
    pose.headY = -5.6;
    pose.headTilt = -52;
    pose.earBack = 2 + 12 * flick;
    pose.frontNear = {-22, 0};
    pose.frontFar = {-17, -2};
    pose.backNear = {30, 30};
    pose.backFar = {26, 34};
    pose.frontReach = 1.3;
    pose.hindReach = 0.9;
    pose.tail = {196, 34 + 14 * swish, 40 - 20 * swish};
    pose.grounded = 1;
    pose.extra = {0, 0, s, c, 0.25};
    return pose;
}

QuadrupedPose Unicorn::sleep(double phase)
{
    const double s = std::sin(unicornPosesTwoPi * phase), c = std::cos(unicornPosesTwoPi * phase);
    const double b = (s + 1) / 2;
    QuadrupedPose pose;
    pose.bodyY = -2.6;
    pose.stretch = 1.1;
    pose.tilt = -1;
    pose.breathe = 0.035 * b;
    pose.headX = -1.0;
    pose.headY = -6.4 + 0.14 * b;
    pose.headTilt = -10;
    pose.earBack = 18;
    pose.frontNear = {88, 8};
    pose.frontFar = {84, 8};
    pose.backNear = {-30, 60};
    pose.backFar = {-30, 60};
    pose.frontTuck = 0.62;
    pose.hindTuck = 1;
    pose.tail = {214, 18, -26 + 6 * b};
    pose.tailReach = 1.1;
    pose.eyeOpen = 0;
    pose.grounded = 1;
    pose.extra = {0, 0, s, c, 0.15};
    return pose;
}

const QuadrupedPose& Unicorn::stretch()
{
    static const QuadrupedPose pose = [] {
        QuadrupedPose p;
        p.bodyY = 0.2;
        p.stretch = 1.02;
        p.tilt = 15;
        p.headX = 0.8;
        p.headY = -1.6;
        p.headTilt = -14;
        p.earBack = 4;
        p.frontNear = {58, -110};
        p.frontFar = {40, -100};
        p.backNear = {-14, 8};
        p.backFar = {-20, 10};
        p.hindReach = 1.05;
        p.tail = {200, 10, 10};
        p.grounded = 1;
        p.extra = {0.4, 0.6, 0, 1, 0.5};
        return p;
    }();
    return pose;
}

QuadrupedPose Unicorn::leap(double phase)
{
    QuadrupedPose extended = canterTracks().pose(0);
    extended.frontNear = {74, -128};
    extended.frontFar = {66, -120};
    extended.backNear = {-70, -8};
    extended.backFar = {-64, -4};
    const QuadrupedPose gathered = canterTracks().pose(0.5);
    const double u = (phase - 0.22) / 0.64;
    const double k = u <= 0 ? 0 : std::sin(std::numbers::pi * std::min(u, 1.0));
    QuadrupedPose pose = QuadrupedPose::blend(gathered, extended, k);
    pose.bodyY = 0; // the stage lifts the leap
    pose.tilt = 2 + 10 * k;
    pose.headTilt = -(2 + 10 * k) / 2;
    pose.tail = {170 - 10 * k, 10 - 16 * k, -12 + 32 * k};
    pose.grounded = 1;
    pose.extra = {k, 1, std::sin(unicornPosesTwoPi * phase), std::cos(unicornPosesTwoPi * phase), 0.8};
    return pose;
}

} // namespace qelvane
