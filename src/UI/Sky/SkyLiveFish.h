#pragma once

#include "Toolkit/Layers/Layer.h"
#include "UI/Sky/GoldenFish.h"
#include "UI/Sky/SkyPainter.h"

#include <memory>

namespace qelvane {

// The golden fish of the live sky: one small layer tree per appearance whose whole swim (path, heading,
// twinkling trail, glow, wagging tail) or catch burst is given up front as animations, so nothing runs per
// frame. Everything lives under `root`, in the sky's points (y down). Main thread only.
class SkyLiveFish {
public:
    SkyLiveFish();

    const std::shared_ptr<layers::Layer> root;

    // The swim of `frame`, its spawn at the media time `begin` (a past begin starts part-way). A swim that is
    // not a number or not positive plays nothing; sample counts come from at most `longestCountedSwim`.
    void swim(const GoldenFishFrame& frame, const SkyPainter& painter, double begin, bool reduceMotion);
    // The catch effect where the fish was at the wall-clock time `at`, starting at the media time `begin`;
    // nothing when `at` lies outside the swim.
    void catchBurst(const GoldenFishFrame& frame, const SkyPainter& painter, double at, double begin);
    void clear();

    // Off the sky: where keyframes outside the swim put the fish.
    static constexpr gfx::Point offScene{-60, 0};
    static constexpr double longestCountedSwim = 30;
    // Trail and glow samples (n) and fish samples (m) for a swim of `seconds`; 0 when it plays nothing.
    static int trailSteps(double seconds);
    static int fishSteps(double seconds);
    // The fish's centre at swim progress p for a painter (off the sky outside 0...1 or for NaN).
    static gfx::Point pathPoint(double p, const SkyPainter& painter);
    // The unit four-point star of the trail and the burst.
    static gfx::Path unitStar();
};

} // namespace qelvane
