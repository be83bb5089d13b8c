#pragma once

#include "Mascot/Kit/Paint/PaintColor.h"

namespace qelvane::StyleKit {

// Inks shared by many palettes and props.
inline constexpr RGBAColor outline = hexColor(0x3D2921);
inline constexpr RGBAColor eye = hexColor(0x2B1C17);
inline constexpr RGBAColor blush = hexColor(0xFF8094, 0.55);
inline constexpr RGBAColor nose = hexColor(0xFF7A8F);
inline constexpr RGBAColor highlight = hexColor(0xFFFFFF, 0.3);
inline constexpr RGBAColor catchlight = hexColor(0xFFFFFF);
inline constexpr RGBAColor groundShadow = hexColor(0x59381F, 0.13);
inline constexpr RGBAColor sweat = hexColor(0x9ED9FF);
inline constexpr RGBAColor tongue = hexColor(0xFF7F96);
inline constexpr RGBAColor mouthInk = hexColor(0x7A2E2E);
inline constexpr RGBAColor white = hexColor(0xFFFFFF);
inline constexpr RGBAColor gold = hexColor(0xFFC83D);
inline constexpr RGBAColor zzz = hexColor(0x7389F2);

// The colour a blush moves toward at full flush.
inline constexpr RGBAColor fullBlush = hexColor(0xFF4F5E, 0.75);

} // namespace qelvane::StyleKit
