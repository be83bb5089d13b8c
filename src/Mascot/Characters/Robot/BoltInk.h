#pragma once

#include "Mascot/Kit/Paint/PaintColor.h"

// The robot's own colours.
namespace qelvane::BoltInk {

inline constexpr RGBAColor silver = hexColor(0xDCE4EB);
inline constexpr RGBAColor silverFar = hexColor(0xB3C0CC);
inline constexpr RGBAColor rod = hexColor(0xA9B7C4);
inline constexpr RGBAColor rodFar = hexColor(0x8D9BAA);
inline constexpr RGBAColor sole = hexColor(0x5C8F92);
inline constexpr RGBAColor bezel = hexColor(0x34495A);
inline constexpr RGBAColor screenTop = hexColor(0xEDFFFB);
inline constexpr RGBAColor screenBottom = hexColor(0x9DEDE6);
inline constexpr RGBAColor screenPanic = hexColor(0xFFB9AE);
inline constexpr RGBAColor screenHot = hexColor(0xFFD3A8);
inline constexpr RGBAColor screenDimTop = hexColor(0x8FB3B6);
inline constexpr RGBAColor screenDimBottom = hexColor(0x6A9196);
inline constexpr RGBAColor scanline = hexColor(0x2E8C8C, 0.08);
inline constexpr RGBAColor glyph = hexColor(0x17767E);
inline constexpr RGBAColor puff = hexColor(0xEEF2F6);
inline constexpr RGBAColor glyphDim = hexColor(0x3D6468);
inline constexpr RGBAColor glyphPanic = hexColor(0xE5484D);
inline constexpr RGBAColor glyphHot = hexColor(0xE8722E);
inline constexpr RGBAColor meterLow = hexColor(0x5FF2D8);
inline constexpr RGBAColor meterMid = hexColor(0xFFE066);
inline constexpr RGBAColor meterHigh = hexColor(0xFF6F61);
inline constexpr RGBAColor meterOff = hexColor(0x4E6577);
inline constexpr RGBAColor bulb = hexColor(0xFF8A7A);
inline constexpr RGBAColor bulbDim = hexColor(0xC98C86);
inline constexpr RGBAColor bulbShade = hexColor(0xE8665A);
inline constexpr RGBAColor bulbGlow = hexColor(0xFF9C8C);
inline constexpr RGBAColor flameOuter = hexColor(0xFF9A3C);
inline constexpr RGBAColor flameMid = hexColor(0xFFD84D);
inline constexpr RGBAColor flameCore = hexColor(0xFFFBE0);
inline constexpr RGBAColor halo = hexColor(0xC8FFF6);

} // namespace qelvane::BoltInk
