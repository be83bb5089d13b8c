#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Mascot/MascotMood.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/RarityStyle.h"

namespace qelvane {

// A mascot's stage drawn at one moment of stage time: a tinted backdrop with a glow and a pale floor,
// glitter (rarities with sparkles), the conveyor belt with its stripes, lip and rollers, the mascot's
// frame for the moment, and the foil sweep of holo rarities. Locked, the mascot is a dark silhouette with
// a question mark and there is no glitter or foil. With `liveLayers` a layer view draws the moving parts
// on top, so only the still base is drawn here. Fills the space offered.
struct ShopMascotStage {
    MascotID id;
    views::ColorPair tint;
    RarityStyle rarity;
    double mascotHeight = 42;
    double time = 0;
    double cyclesPerSecond = 1.2;
    MascotMood mood = MascotMood::running;
    bool locked = false;
    double lift = 0;
    double cornerRadius = 8;
    bool showBelt = true;
    bool liveLayers = false;

    // The pixel scale a stage picture is cached at for a device scale: whole numbers, at least 1.
    static double cacheScale(double deviceScale);

    bool operator==(const ShopMascotStage&) const = default;
    views::View body(views::Ctx& cx) const;

    // The whole stage in a `size` box at the canvas origin (y down), `frame` the mascot's image for the
    // moment (none: no mascot).
    void draw(gfx::Canvas& canvas, gfx::Size size, const gfx::Image* frame, views::ColorScheme scheme) const;
};

} // namespace qelvane
