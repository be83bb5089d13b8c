#pragma once

#include <span>

namespace qelvane {

// How a looped track finds the values between its keys.
enum class Interpolation {
    catmullRom,
    cosine,
    linear,
};

// Samplers of key lists at a phase. Looped samplers spread n keys evenly over one cycle [0, 1) and wrap
// (key 0 is also phase 1, and -0.25 samples like 0.75); the one-shot sampler puts the first key at 0 and
// the last at 1 and holds the end keys outside that range. Every sampler answers 0 for no keys and the
// key itself for one key. Pure; they allocate nothing.
struct Keyframes {
    // Uniform Catmull-Rom through every key, closing smoothly over the loop.
    static double loop(std::span<const double> keys, double phase);
    // Cosine easing between neighbouring keys: zero slope at every key.
    static double loopCosine(std::span<const double> keys, double phase);
    static double loopLinear(std::span<const double> keys, double phase);
    // Catmull-Rom played once; the end keys stand in for the missing outer control points.
    static double once(std::span<const double> keys, double phase);

    // The uniform Catmull-Rom value between p1 and p2 at f in [0, 1].
    static double catmullRom(double p0, double p1, double p2, double p3, double f);
};

} // namespace qelvane
