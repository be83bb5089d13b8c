#pragma once

#include "Mascot/Kit/Paint/PaintColor.h"

#include <array>

// The props' colours. The rain and steam colours carry a suffix: their plain names are the props.
namespace qelvane::AccessoryKit {

inline constexpr RGBAColor capBlue = hexColor(0x5866D8);
inline constexpr RGBAColor cream = hexColor(0xFFF6E8);
inline constexpr RGBAColor packRed = hexColor(0xEF6A4C);
inline constexpr RGBAColor packFlap = hexColor(0xC94C33);
inline constexpr RGBAColor boltYellow = hexColor(0xFFD23F);
inline constexpr RGBAColor canopyA = hexColor(0x7C8CFF);
inline constexpr RGBAColor canopyB = hexColor(0xB9C3FF);
inline constexpr RGBAColor rainColor = hexColor(0x6FB7FF, 0.85);
inline constexpr RGBAColor alarm = hexColor(0xFF4D5E);
inline constexpr RGBAColor steamColor = hexColor(0xDCE4F2, 0.95);
inline constexpr std::array<RGBAColor, 3> sparkleColors{hexColor(0xFFC83D), hexColor(0xFF78B4), hexColor(0x7FD3FF)};
inline constexpr RGBAColor santaRed = hexColor(0xE5383B);
inline constexpr RGBAColor pumpkinOrange = hexColor(0xFF8B2C);
inline constexpr RGBAColor pumpkinRib = hexColor(0xE2650F);
inline constexpr RGBAColor pumpkinFace = hexColor(0x7A3208);
inline constexpr RGBAColor stemGreen = hexColor(0x4E8A35);
inline constexpr RGBAColor pumpkinStem = hexColor(0x7A6A2E);
inline constexpr RGBAColor leafGreen = hexColor(0x79C04A);

// The battery's empty well.
inline constexpr RGBAColor batteryWell = hexColor(0xE9E4F2);
// The load badges' glyph colours: GPU, memory, network.
inline constexpr std::array<RGBAColor, 3> badgeColors{hexColor(0x9B7BFF), hexColor(0x3DBE8B), hexColor(0x3D9BFF)};

} // namespace qelvane::AccessoryKit
