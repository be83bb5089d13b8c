#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

// The fractional part of a phase, floor-based so negative phases wrap too.
inline double frac(double t) { return t - std::floor(t); }

// Circular distance between the phase's fraction and a centre c in 0...1.
inline double cycleDistance(double t, double c)
{
    const double d = std::abs(frac(t) - c);
    return std::min(d, 1 - d);
}

// The cycle pulse: a raised-cosine bump of height 1 centred on phase c of every cycle, w cycles wide on
// each side.
inline double blip(double t, double c, double w)
{
    const double d = cycleDistance(t, c);
    return d < w ? (1 + std::cos(std::numbers::pi * d / w)) / 2 : 0.0;
}

} // namespace qelvane
