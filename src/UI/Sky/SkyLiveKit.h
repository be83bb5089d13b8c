#pragma once

#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Layers/KeyframeAnimation.h"
#include "Toolkit/Layers/Layer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Shared steps of the live sky's layer builders.
namespace qelvane::skylive {

// The floating remainder of a by m, plus m when negative: [0, m).
inline double posmod(double a, double m)
{
    double r = std::fmod(a, m);
    if (r < 0)
        r += m;
    return r;
}
// x minus its whole part toward zero, plus 1 when negative: [0, 1).
inline double frac(double x)
{
    double f = x - std::trunc(x);
    if (f < 0)
        f += 1;
    return f;
}

// How far a sky height stands from the compact header (56 pt, 0) to the full one (128 pt, 1).
inline double heightFactor(double H) { return std::clamp((H - 56) / 72, 0.0, 1.0); }

// A presented opacity, or `fallback` where none is presented.
inline double opacityOf(const std::optional<layers::LayerValue>& value, double fallback)
{
    if (value)
        if (const double* d = std::get_if<double>(&*value))
            return *d;
    return fallback;
}

inline std::shared_ptr<layers::Layer> plain(const std::string& name, const gfx::Rect& frame)
{
    auto layer = layers::Layer::make();
    layer->name = name;
    layer->setFrame(frame);
    return layer;
}

// A layer showing `image` (none: no contents) at 2 pixels per point in `frame`.
inline std::shared_ptr<layers::Layer> picture(const std::string& name, const gfx::Rect& frame,
                                              const std::optional<gfx::Image>& image)
{
    auto layer = plain(name, frame);
    layer->model().contents = image;
    layer->model().contentsScale = 2;
    return layer;
}

// A looping animation: forever from `now`, kept after its end, with a frame-rate range.
template<class A>
void loop(A& animation, double duration, double now, double timeOffset, layers::FrameRateRange rates)
{
    animation.timing.duration = duration;
    animation.timing.repeatCount = layers::MediaTiming::forever;
    animation.timing.beginTime = now;
    animation.timing.timeOffset = timeOffset;
    animation.removedOnCompletion = false;
    animation.preferredFrameRateRange = rates;
}

// A drift shown on whole pixels (Layer::drawsOnWholePixels) at `pointsPerSecond`: it asks for a frame for each
// device pixel it moves at the host's scale and the speed of its clocks, at least 4 and at most the header's 30.
template<class A>
void wholePixelDrift(A& animation, double pointsPerSecond)
{
    animation.preferredFrameRateRange = {4, 30, 30};
    animation.travelPointsPerSecond = std::abs(pointsPerSecond);
}

// n + 1 evenly spaced, linear samples f(T·j/n) of one cycle of T seconds, pinned to the clock.
inline layers::KeyframeAnimation sampled(const std::string& keyPath, int steps, double period, double now,
                                         const std::function<double(double)>& f, layers::FrameRateRange rates)
{
    layers::KeyframeAnimation animation(keyPath);
    for (int j = 0; j <= steps; ++j)
        animation.values.emplace_back(f(period * j / steps));
    loop(animation, period, now, posmod(now, period), rates);
    return animation;
}

} // namespace qelvane::skylive
