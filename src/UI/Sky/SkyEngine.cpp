/*
 * Eases the drawn sky towards the target of its conditions by a share of the remaining gap that
 * depends on elapsed time, so the pace does not hang on the frame rate. step() keeps its state in
 * eased and lastTime, and scrolls the ground with the eased speed, not the target one.
 */
#include "UI/Sky/SkyEngine.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

SkyEngine::Eased SkyEngine::target(const SkyConditions& c)
{
    Eased e;
    e.palette = Theme::Sky::palette(c.phase);
    switch (c.phase) {
    case SkyPhase::dawn: e.nightness = 0.08; break;
    case SkyPhase::day: e.nightness = 0; break;
    case SkyPhase::dusk: e.nightness = 0.3; break;
    case SkyPhase::night: e.nightness = 1; break;
    }
    e.breezy = c.breezy;
    e.heatwave = c.heatwave;
    e.rain = c.rain;
    e.storm = c.storm;
    e.overcast = c.overcast;
    e.dim = c.lowPower ? 0.15 : 0;
    // Rest sets a target of 0, so the ground glides to a halt; low power takes it to 60 % of its
    // speed.
    e.speed = c.resting ? 0 : SkyConditions::groundSpeed(c.load) * (c.lowPower ? 0.6 : 1.0);
    e.clouds = c.clouds;
    e.fog = c.fog;
    e.snow = c.snow;
    e.wind = c.wind;
    e.shimmer = c.shimmer;
    return e;
}

void SkyEngine::step(const SkyConditions& conditions, double time, bool animate)
{
    const Eased goal = target(conditions);
    if (!eased || !lastTime) {
        eased = goal;
        lastTime = time;
        return;
    }
    double dt = time - *lastTime;
    // A clock that went back (or is not a number) advances nothing.
    dt = std::isfinite(dt) ? std::clamp(dt, 0.0, 0.25) : 0.0;
    // Stored even when the clock went back, so the next frame counts from the new time.
    lastTime = time;

    // Shares of the gap closed this frame: for dt = 0.25, a is about 0.26, b 0.17 and s 0.34.
    const double a = 1 - std::exp(-dt / (5.0 / 6.0));
    const double b = 1 - std::exp(-dt / (4.0 / 3.0));
    const double s = 1 - std::exp(-dt / 0.6);
    Eased& e = *eased;
    const auto ease = [](double& value, double to, double k) { value += (to - value) * k; };
    e.palette = e.palette.lerp(goal.palette, b);
    ease(e.nightness, goal.nightness, b);
    ease(e.speed, goal.speed, s);
    ease(e.breezy, goal.breezy, a);
    ease(e.heatwave, goal.heatwave, a);
    ease(e.rain, goal.rain, a);
    ease(e.storm, goal.storm, a);
    ease(e.overcast, goal.overcast, a);
    ease(e.dim, goal.dim, a);
    ease(e.clouds, goal.clouds, a);
    ease(e.fog, goal.fog, a);
    ease(e.snow, goal.snow, a);
    ease(e.wind, goal.wind, a);
    ease(e.shimmer, goal.shimmer, a);

    if (!animate)
        return;
    distance += dt * e.speed;
    // Keeps the distance bounded: 1,000,001 becomes 40,001.
    if (distance > 1'000'000)
        distance -= 960'000;
    // Unlike the ground, the gait stops at once at rest. The remainder keeps the phase below 1, so
    // 0.95 + 0.1 gives 0.05.
    if (!conditions.resting)
        mascotPhase = std::fmod(mascotPhase + dt * conditions.cyclesPerSecond, 1.0);
}

} // namespace qelvane
