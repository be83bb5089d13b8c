#include "Mascot/Characters/Robot/Robot.h"

#include "Mascot/Kit/Keyframes.h"
#include "Mascot/Kit/Paint/CyclePulse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace qelvane {

namespace {

using std::numbers::pi;

// Linear leg tracks give the stiff gait: constant speed between keys, an abrupt change at each key.
constexpr std::array<double, 8> legSwingKeys{38, 18, -6, -32, -24, 4, 30, 42};
constexpr std::array<double, 8> legRetractKeys{0, 0.32, 0.1, 0, 0.75, 1.25, 0.6, 0.08};
constexpr std::array<double, 8> armSwingKeys{-48, -26, 4, 36, 48, 26, -4, -36};

double legSwing(double phase) { return Keyframes::loopLinear(legSwingKeys, phase); }
double legRetract(double phase) { return Keyframes::loopLinear(legRetractKeys, phase); }
double armSwing(double phase) { return Keyframes::loop(armSwingKeys, phase); }

BipedPose withChannels(BipedPose pose, std::vector<double> channels, BoltScreen screen)
{
    pose.extra = std::move(channels);
    BoltScreens::set(pose.extra, screen);
    return pose;
}

} // namespace

double Robot::stepSquash(double phase) { return 1 + 0.035 * blip(2 * phase, 0.1, 0.12); }

double Robot::bodyHeight(double q, const BoltDims& d)
{
    const double s = stepSquash(q);
    const double k = 1 / std::sqrt(s);
    const double c = std::cos(radians(5)), sn = std::sin(radians(5));
    // Hip heights in the run's body frame: tilt −5°, squashed, no breathing, before the lift.
    const auto hipY = [&](gfx::Point h) { return d.bodyCenter.y + k * h.y * c - s * h.x * sn; };
    // The −3 is the legs' 60 % share of the body tilt.
    const double near = d.bootDrop(legSwing(q) - 3, legRetract(q)) + hipY(d.hipNear);
    const double far = d.farScale * d.bootDrop(legSwing(q + 0.5) - 3, legRetract(q + 0.5)) + hipY(d.hipFar);
    const double u = (frac(2 * q) - 0.68) / (1 - 0.68);
    const double lift = u <= 0 ? 0 : 0.85 * std::sin(pi * std::min(u, 1.0));
    return lift - std::min(near, far);
}

BipedPose Robot::run(double p, const BoltDims& d)
{
    const auto h = [&](double q) { return bodyHeight(q, d); };
    BipedPose pose;
    pose.bodyY = h(p);
    pose.stretch = stepSquash(p);
    pose.tilt = -5;
    // The head lags the body's bounce and the antenna whips behind it.
    pose.headY = 0.42 * (h(p - 0.07) - h(p));
    pose.legNear = {legSwing(p), legRetract(p)};
    pose.legFar = {legSwing(p + 0.5), legRetract(p + 0.5)};
    pose.armNear = {0.6 * armSwing(p) - 34, 58};
    pose.armFar = {0.8 * armSwing(p + 0.5) + 26, 74};
    pose.tail = {102 + 26 * (h(p - 0.1) - h(p)), 8 + 30 * (h(p - 0.2) - h(p - 0.06))};
    pose.eyeOpen = 1;
    pose.grounded = 0;
    return withChannels(pose, {0, 0, 0, 0.55, 0.6}, BoltScreen::run);
}

BipedPose Robot::sit(double p)
{
    const double b1 = blip(p, 0.3, 0.13), b2 = blip(p, 0.38, 0.11), b3 = blip(p, 0.78, 0.07);
    const double g = 0.5 + 0.5 * blip(p, 0.6, 0.25);
    BipedPose pose;
    pose.tilt = 2;
    pose.breathe = 0.014 * std::sin(2 * pi * p);
    pose.headX = 0.1;
    pose.headTilt = 9 * b1;
    pose.legNear = {84, 0.35};
    pose.legFar = {80, 0.45};
    pose.armNear = {16 + 10 * b3, 46 - 14 * b3};
    pose.armFar = {10, 48};
    pose.tail = {94 - 12 * b1 + 3 * std::sin(2 * pi * p), 6 + 28 * b2 * std::sin(3 * pi * b2)};
    pose.eyeOpen = 1;
    pose.grounded = 1;
    return withChannels(pose, {0, 1, 0, 0.15, g}, BoltScreen::sit);
}

BipedPose Robot::sleep(double p)
{
    const double b = 0.5 + 0.5 * std::sin(2 * pi * p);
    BipedPose pose;
    pose.tilt = -1;
    pose.breathe = 0.02 * b;
    pose.headX = 0.15;
    pose.headY = 0.08 * b - 0.75;
    pose.headTilt = -6;
    pose.legNear = {62, 2.6};
    pose.legFar = {56, 2.6};
    pose.armNear = {-2, 14};
    pose.armFar = {-6, 16};
    pose.tail = {58 - 3 * b, 6 * b - 44};
    pose.eyeOpen = 0;
    pose.grounded = 1;
    return withChannels(pose, {0, 2, 1, 0, 0.15 + 0.35 * b}, BoltScreen::sleep);
}

BipedPose Robot::jump(double p)
{
    const double j = (p - 0.22) / 0.64;
    const double t = j <= 0 ? 0 : std::sin(pi * std::min(j, 1.0));
    BipedPose pose;
    pose.headY = 0.55 * t - 0.25;
    pose.headTilt = 10 * t - 4;
    pose.legNear = {12 - 22 * t, 1.3 - 1.6 * t};
    pose.legFar = {22 * t - 8, 1.3 - 1.4 * t};
    pose.armNear = {-36 - 64 * t, 70 - 106 * t};
    pose.armFar = {130 * t - 30, 70 - 34 * t};
    pose.tail = {118 - 34 * t, 34 - 46 * t};
    pose.eyeOpen = 1;
    pose.grounded = 1;
    return withChannels(pose, {0, 7, 0, 1, 1}, BoltScreen::jump);
}

const BipedPose& Robot::stretch()
{
    static const BipedPose pose = [] {
        BipedPose p;
        p.stretch = 0.95;
        p.tilt = 2;
        p.headY = 0.45;
        p.headTilt = 7;
        // A negative retraction: both legs longer than at rest, on tiptoe.
        p.legNear = {5, -0.35};
        p.legFar = {-5, -0.35};
        p.armNear = {-112, -34};
        p.armFar = {112, 34};
        p.tail = {88, -4};
        p.eyeOpen = 1;
        p.grounded = 1;
        return withChannels(p, {0, 1, 0, 0.3, 1}, BoltScreen::sit);
    }();
    return pose;
}

} // namespace qelvane
