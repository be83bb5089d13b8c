#pragma once

#include "Core/Util/RGBAColor.h"
#include "Mascot/Kit/PoseHash.h"

#include <cstddef>
#include <functional>

namespace qelvane {

// A character's eleven colours, handed unchanged to every painter that draws it.
struct MascotPalette {
    RGBAColor fill{};
    RGBAColor shade{};
    RGBAColor secondary{};
    RGBAColor accent{};
    RGBAColor inner{};
    RGBAColor outline{};
    RGBAColor eye{};
    RGBAColor eyeGlow{};
    RGBAColor blush{};
    RGBAColor nose{};
    RGBAColor highlight{};

    friend bool operator==(const MascotPalette&, const MascotPalette&) = default;
};

} // namespace qelvane

// Field by field in declared order, each colour by its own hash (which takes -0 as 0).
template<>
struct std::hash<qelvane::MascotPalette> {
    std::size_t operator()(const qelvane::MascotPalette& palette) const noexcept
    {
        qelvane::PoseHash hash;
        for (const qelvane::RGBAColor* color :
             {&palette.fill, &palette.shade, &palette.secondary, &palette.accent, &palette.inner, &palette.outline,
              &palette.eye, &palette.eyeGlow, &palette.blush, &palette.nose, &palette.highlight})
            hash.addHash(std::hash<qelvane::RGBAColor>{}(*color));
        return hash.value();
    }
};
