#include "Mascot/Characters/Bunny/Bunny.h"

#include "Mascot/Characters/Bunny/BunnyHop.h"
#include "Mascot/Kit/Paint/CyclePulse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

// The legs of the binky's kick, upper and lower angles.
constexpr LegPose kickFrontNear{30, -60};
constexpr LegPose kickFrontFar{24, -60};
constexpr LegPose kickBackNear{-112, -26};
constexpr LegPose kickBackFar{-100, -30};

} // namespace

const QuadrupedPose& Bunny::stretch()
{
    static const QuadrupedPose pose = [] {
        QuadrupedPose p;
        p.bodyY = -0.9;
        p.stretch = 1.18;
        p.tilt = -13;
        p.headX = 1.0;
        p.headY = -0.6;
        p.headTilt = 22;
        p.frontNear = {86, 0};
        p.frontFar = {80, 4};
        p.backNear = {-4, 100};
        p.backFar = {-8, 104};
        p.frontReach = 1.2;
        p.grounded = 1;
        p.extra = {40, 18, 0, 0, 0.3};
        return p;
    }();
    return pose;
}

QuadrupedPose Bunny::sit(double p)
{
    const double s = blip(p, 0.5, 0.07);
    QuadrupedPose pose;
    pose.bodyX = -1.0;
    pose.stretch = 0.9;
    pose.tilt = 34;
    pose.breathe = 0.024 * std::sin(twoPi * p);
    pose.headX = 1.0;
    pose.headY = -2.2;
    pose.headTilt = -34;
    pose.frontNear = {-22, 0};
    pose.frontFar = {-17, -2};
    pose.backNear = {40, 33};
    pose.backFar = {36, 37};
    pose.frontReach = 1.2;
    pose.hindReach = 0.95;
    pose.grounded = 1;
    pose.extra = {24 + 3 * std::sin(twoPi * p), 8 + 4 * s, 26 * s, noseTwitch(p), 0};
    return pose;
}

double Bunny::noseTwitch(double p)
{
    double twitch = 0;
    for (const double c : {0.1, 0.14, 0.18, 0.76, 0.8, 0.84})
        twitch = std::max(twitch, blip(p, c, 0.0175));
    return twitch;
}

QuadrupedPose Bunny::sleep(double p)
{
    const double b = (1 + std::sin(twoPi * p)) / 2;
    QuadrupedPose pose;
    pose.bodyY = -2.5;
    pose.stretch = 1.1;
    pose.tilt = -2;
    pose.breathe = 0.035 * b;
    pose.headX = -1.2;
    pose.headY = -3.1 + 0.14 * b;
    pose.headTilt = -6;
    pose.frontNear = {82, 8};
    pose.frontFar = {78, 8};
    pose.backNear = {30, 60};
    pose.backFar = {30, 60};
    pose.frontTuck = 0.7;
    pose.hindTuck = 0.85;
    pose.eyeOpen = 0;
    pose.grounded = 1;
    pose.extra = {72 + 2 * b, 10, -8, 0.25 * blip(p, 0.3, 0.03), 0};
    return pose;
}

QuadrupedPose Bunny::binky(double p)
{
    const double k = blip(p, 0.54, 0.18);
    const double q = (p - 0.2) / 0.68;
    const double lift = q <= 0 ? 0 : std::sin(std::numbers::pi * std::min(q, 1.0));
    const double r = (p - 0.05) / 0.87;
    const BunnyHop& hop = BunnyHop::pudding();
    QuadrupedPose pose = QuadrupedPose::blend(hop.pose(0), hop.pose(0.28), lift);
    pose.bodyY = 0; // the stage lifts the leap
    pose.tilt = 10 * lift - 2 - 20 * k;
    pose.headTilt = -0.35 * pose.tilt;
    pose.grounded = 1;
    pose.frontNear = LegPose::blend(pose.frontNear, kickFrontNear, k);
    pose.frontFar = LegPose::blend(pose.frontFar, kickFrontFar, k);
    pose.backNear = LegPose::blend(pose.backNear, kickBackNear, k);
    pose.backFar = LegPose::blend(pose.backFar, kickBackFar, k);
    pose.extra = {r <= 0 ? 22 : 22 + 30 * std::sin(std::numbers::pi * std::min(r, 1.0)), 10 + 30 * k, 0, 0, 0.6 * k};
    return pose;
}

} // namespace qelvane
