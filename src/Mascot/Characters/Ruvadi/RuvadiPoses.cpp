#include "Mascot/Characters/Ruvadi/Ruvadi.h"

#include "Mascot/Kit/Keyframes.h"
#include "Mascot/Kit/Paint/CyclePulse.h"
#include "Mascot/Kit/Paint/PaintColor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace qelvane {

namespace {

using std::numbers::pi;

// The run's tracks, eight keys each; body, stretch and head repeat four keys, so they bounce twice per
// stride while the legs and the beckon go round once.
constexpr std::array<double, 8> legUpperKeys{34, 14, -8, -30, -18, 24, 54, 46};
constexpr std::array<double, 8> legLowerKeys{0, 0, -4, -24, -66, -104, -86, -26};
constexpr std::array<double, 8> bodyYKeys{-0.35, 0.05, 0.75, 1.25, -0.35, 0.05, 0.75, 1.25};
constexpr std::array<double, 8> stretchKeys{1.08, 1.02, 0.96, 0.94, 1.08, 1.02, 0.96, 0.94};
constexpr std::array<double, 8> headYKeys{0, -0.25, -0.15, 0.2, 0, -0.25, -0.15, 0.2};
constexpr std::array<double, 8> beckonKeys{0, 14, 46, 72, 64, 40, 16, 3};

double sample(const std::array<double, 8>& keys, double phase) { return Keyframes::loop(keys, phase); }

double ease(double x) { return x * x * (3 - 2 * x); }

} // namespace

BipedPose Ruvadi::run(double phase)
{
    BipedPose p;
    p.bodyY = sample(bodyYKeys, phase);
    p.stretch = sample(stretchKeys, phase);
    p.tilt = 1.5 * std::sin(2 * pi * phase) + 2.5 * std::sin(2 * pi * (2 * phase + 0.1)) - 9;
    p.headY = sample(headYKeys, phase);
    p.headTilt = 2 * std::sin(2 * pi * (phase - 0.2)) - 0.6 * p.tilt;
    p.legNear = {sample(legUpperKeys, phase), sample(legLowerKeys, phase)};
    p.legFar = {sample(legUpperKeys, phase + 0.5), sample(legLowerKeys, phase + 0.5)};
    p.armNear = {4 - 9 * std::cos(2 * pi * phase), 54};
    p.armFar = {126 + 5 * std::sin(2 * pi * (phase - 0.1)), 50 - 0.12 * sample(beckonKeys, phase)};
    p.tail = {168 + 12 * std::sin(2 * pi * (2 * phase - 0.25)), 22};
    p.eyeOpen = 1;
    p.grounded = 0;
    p.extra = {sample(beckonKeys, phase), 22 * std::sin(2 * pi * (2 * phase - 0.2)), blip(phase, 0.6, 0.15), 0, 0};
    return p;
}

BipedPose Ruvadi::sit(double phase)
{
    const double w = blip(phase, 0.16, 0.1) + blip(phase, 0.4, 0.1);
    BipedPose p;
    p.bodyY = -0.6;
    p.stretch = 1.1;
    p.breathe = 0.02 * std::sin(2 * pi * phase);
    p.headTilt = 5 * blip(phase, 0.78, 0.15);
    p.legNear = {92, -96};
    p.legFar = {86, -90};
    p.armNear = {4, 56};
    p.armFar = {128, 48 - 8 * w};
    p.legReach = 1.15;
    p.legTuck = 0.12;
    p.tail = {176, 30};
    p.eyeOpen = 1;
    p.grounded = 1;
    p.extra = {76 * w, 12 * std::sin(6 * pi * phase) * std::min(1.4 * w + 0.15, 1.0), blip(phase, 0.7, 0.09), 0, 0};
    return p;
}

BipedPose Ruvadi::sleep(double phase)
{
    const double g = 0.5 + 0.5 * std::sin(2 * pi * phase);
    BipedPose p;
    p.bodyY = -2.2;
    p.stretch = 1.42;
    p.tilt = -2;
    p.breathe = 0.035 * g;
    p.headX = 1.1;
    p.headY = -2.3 + 0.12 * g;
    p.headTilt = -8;
    p.legNear = {96, -150};
    p.legFar = {92, -150};
    p.armNear = {58, 70};
    p.armFar = {34, 18};
    p.legReach = 0.55;
    p.legTuck = 0.6;
    p.tail = {200, 70};
    p.eyeOpen = 0;
    p.grounded = 1;
    p.extra = {10, 0, 0, 0, 0};
    return p;
}

const BipedPose& Ruvadi::stretch()
{
    static const BipedPose pose = [] {
        BipedPose p;
        p.stretch = 0.9;
        p.tilt = 3;
        p.headY = 0.4;
        p.headTilt = 8;
        p.legNear = {6, 0};
        p.legFar = {-4, 0};
        p.armNear = {70, 8};
        p.armFar = {104, 72};
        p.tail = {140, 30};
        p.eyeOpen = 1;
        p.grounded = 1;
        p.extra = {0, 0, 1, 0, 0};
        return p;
    }();
    return pose;
}

// One hop per cycle, read from the phase itself (not its fraction): the koban flies over the head while
// the beckon and the bell keep their rhythm.
BipedPose Ruvadi::jump(double phase)
{
    const double a = (phase - 0.22) / 0.64;
    const double A = a > 0 ? std::sin(pi * std::min(a, 1.0)) : 0.0;
    const double u = clamp01((phase - 0.12) / 0.82);
    const double B = std::sin(pi * u);
    const double R = ease(clamp01((phase - 0.04) / (0.24 - 0.04))) * (1 - ease(clamp01((phase - 0.8) / (0.95 - 0.8))));
    BipedPose p;
    p.stretch = 1.05 + A * (0.95 - 1.05);
    p.tilt = 6 * A - 2;
    p.headTilt = 6 * A;
    p.legNear = {40 + 24 * A, -70 - 40 * A};
    p.legFar = {30 + 20 * A, -60 - 40 * A};
    p.armNear = {4 + 80 * R, 56 - 52 * R};
    p.armFar = {138 + 22 * A, 36 - 22 * A};
    p.tail = {160 - 30 * A, 30};
    p.eyeOpen = 1;
    p.grounded = 1;
    p.extra = {20 - 20 * std::cos(4 * pi * phase), 20 * std::sin(4 * pi * phase), B, B, 2 * u};
    return p;
}

} // namespace qelvane
