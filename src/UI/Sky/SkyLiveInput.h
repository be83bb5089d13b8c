#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Mascot/MascotMood.h"
#include "Mascot/Model/MascotAccessories.h"
#include "Toolkit/Graphics/Geometry.h"
#include "UI/Sky/GoldenFish.h"
#include "UI/Sky/SkyConditions.h"
#include "UI/Sky/SkyScene.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qelvane {

// Everything the live sky shows, compared member by member.
struct SkyLiveInput {
    SkyConditions conditions;
    MascotID mascot = "cat";
    MascotMood mood = MascotMood::running;
    MascotAccessories accessories;
    std::uint8_t loadBand = 0;
    std::optional<GoldenFishFrame> fish;
    std::vector<double> pickups;
    std::vector<double> celebrations;
    bool reduceMotion = false;
    int swapToken = 0;
    std::optional<MascotID> swapFrom;
    std::optional<double> dropInX;
    std::optional<SkyCulprit> culprit;
    // The size the sky will be laid out at, when its view knows it before layout: the first build's art is
    // drawn ahead meanwhile.
    std::optional<gfx::Size> expectedSize;

    bool operator==(const SkyLiveInput&) const = default;
};

} // namespace qelvane
