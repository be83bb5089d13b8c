#include "Mascot/Characters/Ghost/Ghost.h"

#include "Mascot/Kit/Paint/CyclePulse.h"
#include "Mascot/Kit/Track.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

namespace {

using std::numbers::pi;

const Track& bobTrack()
{
    static const Track track{{0, 0.42, 0.6, 0.42, 0, -0.42, -0.6, -0.42}, Interpolation::cosine};
    return track;
}

// Catmull-Rom tracks of the run; the arm tracks repeat their four keys, so the arms paddle twice per bob.
double sample(const std::vector<double>& keys, double phase) { return Keyframes::loop(keys, phase); }

const std::vector<double> lean{-9, -8, -7, -8, -10, -12, -13, -11};
const std::vector<double> armNearT{58, 76, 58, 42, 58, 76, 58, 42};
const std::vector<double> armFarT{50, 34, 50, 68, 50, 34, 50, 68};
const std::vector<double> tailT{0.5, 0.9, 0.7, 0.1, -0.3, -0.5, -0.2, 0.2};
const std::vector<double> tuftT{-0.1, -0.35, -0.5, -0.4, -0.1, 0.15, 0.25, 0.12};
const std::vector<double> squash{1, 0.98, 0.97, 0.98, 1, 1.02, 1.035, 1.02};

} // namespace

double Ghost::bob(double phase) { return bobTrack().value(phase); }

FloaterPose Ghost::run(double phase)
{
    FloaterPose p;
    p.bodyY = bob(phase);
    p.tilt = sample(lean, phase);
    p.stretch = Keyframes::loopCosine(squash, phase);
    p.hemPhase = phase;
    p.hemAmp = 1;
    p.armNear = sample(armNearT, phase);
    p.armFar = sample(armFarT, phase);
    p.eyeOpen = 1;
    p.grounded = 0;
    p.extra = {1, sample(tailT, phase), 0, 1, phase, 0, 1, sample(tuftT, phase)};
    return p;
}

FloaterPose Ghost::sit(double phase)
{
    const double s = std::sin(2 * pi * phase);
    const double wave = blip(phase, 0.74, 0.1);
    FloaterPose p;
    p.bodyY = -0.7 + 0.28 * s;
    p.tilt = -1.5 * s;
    p.stretch = 1 - 0.015 * s;
    p.hemPhase = 0.18 * std::sin(2 * pi * phase + 0.6);
    p.hemAmp = 0.75;
    p.armNear = 62 + 5 * s + wave * (60 + 16 * std::sin(2 * pi * 12 * phase));
    p.armFar = 50 + 5 * s;
    p.eyeOpen = 1;
    p.grounded = 1;
    p.extra = {0.25, 0.4 + 1.4 * blip(phase, 0.3, 0.08), 1, 0, 0, 0, 0.55, 0.12 * s};
    return p;
}

FloaterPose Ghost::sleep(double phase)
{
    const double s = std::sin(2 * pi * phase);
    FloaterPose p;
    p.tilt = 4;
    p.stretch = 1.2;
    p.breathe = 0.04 * (0.5 + 0.5 * s);
    p.hemPhase = 0.1 * s;
    p.hemAmp = 0.35;
    p.armNear = 76;
    p.armFar = 20;
    p.eyeOpen = 0;
    p.grounded = 1;
    p.extra = {0.15, 1.2, 1, 0, 0, 0, 0, 0.55};
    return p;
}

FloaterPose Ghost::jump(double phase)
{
    // The active window runs from 0.2 to 0.86 of the cycle; the stage supplies the hop itself.
    const double t = (phase - 0.2) / 0.66;
    const double lift = t <= 0 ? 0.0 : std::sin(pi * std::min(t, 1.0));
    FloaterPose p;
    p.tilt = 8 * lift - 2;
    p.stretch = 1;
    p.hemPhase = 2 * phase;
    p.hemAmp = 0.8 + 0.7 * lift;
    p.armNear = 45 + 67 * lift;
    p.armFar = 40 + 88 * lift;
    p.eyeOpen = 1;
    p.grounded = 1;
    p.extra = {0.3 + 0.3 * lift, 0.4 + 1.6 * lift, 0, 0, 0, 0, 1, 0.3 - 0.8 * lift};
    return p;
}

const FloaterPose& Ghost::stretch()
{
    static const FloaterPose pose = [] {
        FloaterPose p;
        p.bodyY = 0.4;
        p.tilt = 3;
        p.stretch = 0.84;
        p.hemAmp = 1.2;
        p.armNear = 115;
        p.armFar = 135;
        p.eyeOpen = 1;
        p.grounded = 1;
        p.extra = {0.2, 1.6, 0.3, 0, 0, 0, 0.8, -0.4};
        return p;
    }();
    return pose;
}

} // namespace qelvane
