#pragma once

#include "Mascot/Kit/Paint/PaintColor.h"

#include <array>

// The unicorn's own inks.
namespace qelvane::UnicornColors {

// Outermost band first.
inline constexpr std::array<RGBAColor, 6> rainbow{hexColor(0xFF82A3), hexColor(0xFFB06A), hexColor(0xFFDD62),
                                                  hexColor(0x90DD9C), hexColor(0x80C0FF), hexColor(0xAD90FF)};
inline constexpr std::array<RGBAColor, 6> mane{hexColor(0xFFB3D3), hexColor(0xFFD0A6), hexColor(0xFFEFA1),
                                               hexColor(0xB6F0D2), hexColor(0xABD9FF), hexColor(0xD0B9FF)};
inline constexpr RGBAColor hoof = hexColor(0xC6B2F0);
inline constexpr RGBAColor hoofFar = hexColor(0xAE97DE);
inline constexpr RGBAColor hornGroove = hexColor(0xE09A2E);
inline constexpr RGBAColor hornLight = hexColor(0xFFF1BE);
inline constexpr RGBAColor nostril = hexColor(0xC98FB0);

} // namespace qelvane::UnicornColors
