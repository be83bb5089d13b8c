#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Toolkit/Graphics/Color.h"
#include "Toolkit/Graphics/Geometry.h"
#include "Toolkit/Graphics/Path.h"

#include <array>
#include <vector>

namespace qelvane {

// The geometry a mascot stage is built on, shared by the drawn stage and the layer-animated one so both
// look the same: the conveyor belt near the bottom, its slanted stripes, lip and rollers, and the glitter
// seeded from the mascot's id. Points, y growing downwards.
struct ShopStageGeometry {
    struct Sparkle {
        gfx::Point center;
        double period = 0; // seconds of one twinkle
        double offset = 0; // seconds of phase shift
        double size = 0; // tip-to-tip extent of the star
        bool operator==(const Sparkle&) const = default;
    };

    gfx::Size size;
    double mascotHeight = 0;

    ShopStageGeometry(gfx::Size size, double mascotHeight) : size(size), mascotHeight(mascotHeight) {}

    // Band height max(0.1 m, 4), its top max(0.2 m, 9) above the bottom, 12 % in from either side.
    gfx::Rect belt() const;
    double stripeSpacing() const; // max(0.16 m, 6)
    double stripeWidth() const; // 0.28 of the band
    // Stripes leaning left across the band; a growing offset slides them left.
    gfx::Path stripesPath(double offset) const;
    gfx::Path lipPath() const;
    std::array<gfx::Rect, 2> rollers() const;
    // 7 sparkles for a holo rarity, else 5; the same list for the same id on every run.
    std::vector<Sparkle> sparkles(const MascotID& id, bool holo) const;
    // A four-pointed star of extent `s` round the origin.
    static gfx::Path starPath(double s);
    // The foil band's colours, leading edge first.
    static const std::array<gfx::Color, 4>& foilColors();
};

} // namespace qelvane
