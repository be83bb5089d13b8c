#pragma once

#include "Toolkit/Graphics/Canvas.h"
#include "UI/Sky/GoldenFish.h"

#include <optional>

namespace qelvane {

// The golden fish in the painted sky: its swim from the right edge to the left with three hops, dipping
// under the sun or moon, its trail, glow and wagging tail, and after a tap the catch burst with the reward.
// Pure: nothing is kept between calls.
struct GoldenFishPainter {
    // Draws the fish at time t (seconds, the frame's clock) on a y-down canvas in the sky's points; returns
    // its tap rect while it swims, none when nothing is drawn or while the burst plays.
    static std::optional<gfx::Rect> paint(gfx::Canvas& canvas, const GoldenFishFrame& fish, gfx::Size size, double t,
                                          double groundTop, double k, std::optional<gfx::Point> avoid);

    // Where the fish is at swim progress p (0 at spawn, 1 at the end of the swim).
    static gfx::Point position(double p, gfx::Size size, double groundTop, double k, std::optional<gfx::Point> avoid);
    // The heading's tilt (radians, within ±0.6) of the drawn fish at progress p.
    static double tilt(double p, gfx::Size size, double groundTop, double k, std::optional<gfx::Point> avoid);
    // Where the burst's label stands, for a burst centred on `center` at progress u (0...1) of its 1.1 s.
    static gfx::Point labelPoint(gfx::Point center, double u);
    // The label's text: "+" and the reward.
    static std::string label(std::int64_t reward);

    static constexpr double burstSeconds = 1.1;
};

// The fish's two shapes, shared with the live sky's fish: the head towards max x.
struct GoldenFishArt {
    static gfx::Path body(const gfx::Rect& rect);
    static gfx::Path tail(const gfx::Rect& rect);
};

} // namespace qelvane
