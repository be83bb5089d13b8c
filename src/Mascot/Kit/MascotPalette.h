#pragma once

#include "Core/Util/RGBAColor.h"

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
