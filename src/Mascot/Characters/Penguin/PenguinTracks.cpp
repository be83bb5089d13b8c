#include "Mascot/Characters/Penguin/PenguinTracks.h"

#include "Mascot/Kit/Paint/CyclePulse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

namespace {

constexpr double tau = 2 * std::numbers::pi;

} // namespace

PenguinPose PenguinTracks::waddle(double phase)
{
    const double s1 = std::sin(tau * phase), c1 = std::cos(tau * phase), c2 = std::cos(2 * tau * phase);
    // The flippers flap slightly behind the rhythm.
    const double a = std::sin(tau * (phase - 0.04));
    const double b = std::sin(tau * (phase - 0.06));
    PenguinPose p;
    p.bodyY = 0.12 * c2;
    p.rock = 13 * s1 - 1.5;
    p.stretch = 1 - 0.035 * c2;
    p.headY = -0.12 * std::cos(2 * tau * phase - 0.5);
    p.headTilt = 1.5 * std::sin(2 * tau * phase - 0.6) - 0.6 * p.rock;
    p.flipNear = -10 - 38 * a * a - (a <= 0 ? 14 * -a : 0.0);
    p.flipFar = -12 - 34 * a * a - 14 * std::max(b, 0.0);
    p.flipCurl = 14 * a * a - 8;
    p.footNear = s1 >= 0 ? PenguinFoot{-0.55 * c1, 0.55 * s1, 16 * s1} : PenguinFoot{-0.55 * c1, 0, 0};
    p.footFar = s1 <= 0 ? PenguinFoot{0.55 * c1, -0.55 * s1, -12 * s1} : PenguinFoot{0.55 * c1, 0, 0};
    p.eyeOpen = 1;
    p.grounded = 0;
    return p;
}

PenguinPose PenguinTracks::sit(double phase)
{
    const double s1 = std::sin(tau * phase);
    const double wave = blip(phase, 0.3, 0.1);
    const double nod = blip(phase, 0.75, 0.15);
    PenguinPose p;
    p.bodyY = -1.4;
    p.lean = 17;
    p.stretch = 1.24;
    p.breathe = 0.022 * s1;
    p.headY = -0.15;
    p.headTilt = -4 + 10 * nod;
    p.flipNear = -6 - 50 * wave + 16 * wave * std::sin(10 * tau * phase);
    p.flipFar = -28;
    p.flipCurl = -4 + 10 * wave;
    p.footNear = {2.5, 1.3, 68};
    p.footFar = {2.6, 1.1, 62};
    p.eyeOpen = 1;
    p.grounded = 1;
    return p;
}

PenguinPose PenguinTracks::sleep(double phase)
{
    const double g = 0.5 + 0.5 * std::sin(tau * phase);
    PenguinPose p;
    p.bodyY = -1.4;
    p.lean = -2;
    p.stretch = 1.14;
    p.breathe = 0.035 * g;
    p.headX = -0.2;
    p.headY = -1.1 + 0.15 * g;
    p.headTilt = -18;
    p.flipNear = 2;
    p.flipFar = 0;
    p.flipCurl = -2;
    p.footNear = {0.9, 0.3, 30};
    p.footFar = {1.1, 0.25, 26};
    p.eyeOpen = 0;
    p.grounded = 1;
    return p;
}

PenguinPose PenguinTracks::jump(double phase)
{
    const double u = (phase - 0.22) / 0.64;
    const double h = u <= 0 ? 0.0 : std::sin(std::numbers::pi * std::min(u, 1.0));
    const double w = std::sin(4 * tau * phase);
    const double v = std::sin(4 * tau * phase - 0.5);
    // Every field runs from its crouch value toward its flight value by h.
    const auto by = [h](double crouch, double flight) { return crouch + (flight - crouch) * h; };
    PenguinPose p;
    p.lean = by(-2, 4);
    p.stretch = by(1.08, 0.94);
    p.headTilt = by(2, 8);
    p.flipNear = by(-30, -78 + 30 * w);
    p.flipFar = by(-26, -72 + 30 * v);
    p.flipCurl = by(-6, 10 * w);
    p.footNear = {by(0.3, 0.6), by(0, 0.2), by(0, -22)};
    p.footFar = {by(-0.3, -0.1), by(0, 0.2), by(0, -26)};
    p.eyeOpen = 1;
    p.grounded = 1;
    return p;
}

PenguinPose PenguinTracks::slide(double phase)
{
    const double s1 = std::sin(tau * phase), s2 = std::sin(2 * tau * phase);
    PenguinPose p;
    p.bodyX = -6.5;
    p.bodyY = 0.12 * s2;
    p.rock = -84 + 1.5 * s2;
    p.stretch = 1.1;
    p.headX = 0.5;
    p.headY = 0.2;
    p.headTilt = 78 - 1.5 * s2;
    p.flipNear = 38 + 32 * s1;
    p.flipFar = 22 - 22 * s1;
    p.flipCurl = -10 * s1;
    p.footNear = {0, -0.3 + 0.5 * std::max(s2, 0.0), -20 + 26 * s1};
    p.footFar = {0, -0.3 + 0.5 * std::max(-s2, 0.0), -20 - 26 * s1};
    p.slide = 1;
    p.eyeOpen = 1;
    p.grounded = 0;
    return p;
}

const PenguinPose& PenguinTracks::stretch()
{
    static const PenguinPose pose = [] {
        PenguinPose p;
        p.lean = 7;
        p.stretch = 0.97;
        p.headY = 0.1;
        p.headTilt = 16;
        p.flipNear = -112;
        p.flipFar = -100;
        p.flipCurl = 14;
        p.footNear = {0.2, 0, -14};
        p.footFar = {-0.2, 0, -14};
        p.beak = 0.7;
        p.eyeOpen = 1;
        p.grounded = 1;
        return p;
    }();
    return pose;
}

} // namespace qelvane
