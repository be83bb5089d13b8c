#pragma once

#include "Core/Util/RGBAColor.h"
#include "Core/Util/SeededRandom.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

// Small shared steps of the sky painters: colour arithmetic, seeded values and canvas shorthands.
namespace qelvane::skypaint {

using std::numbers::pi;

inline double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

inline gfx::Color toColor(const RGBAColor& c) { return {c.r, c.g, c.b, c.a}; }
inline gfx::Color toColor(const RGBAColor& c, double opacity) { return {c.r, c.g, c.b, c.a * opacity}; }
inline RGBAColor rgba(std::uint32_t hex, double alpha = 1)
{
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha};
}
inline RGBAColor rgb255(double r, double g, double b) { return {r / 255, g / 255, b / 255, 1}; }

// Component-wise, alpha included, t clamped to 0...1.
inline RGBAColor mix(const RGBAColor& a, const RGBAColor& b, double t)
{
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The same without clamping t (for factors the painters keep within 0...1 themselves).
inline RGBAColor mixRaw(const RGBAColor& a, const RGBAColor& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Red, green and blue times k, each clamped to 0...1; alpha kept.
inline RGBAColor scaled(const RGBAColor& c, double k)
{
    return {clamp01(c.r * k), clamp01(c.g * k), clamp01(c.b * k), c.a};
}
// Towards the luminance grey by t (clamped); alpha kept.
inline RGBAColor desaturate(const RGBAColor& c, double t)
{
    const double l = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    t = clamp01(t);
    return {c.r + (l - c.r) * t, c.g + (l - c.g) * t, c.b + (l - c.b) * t, c.a};
}
// Day colour at n = 0 to night colour at n = 1, linear per channel (n clamped).
inline RGBAColor dayNight(std::uint32_t day, std::uint32_t night, double n) { return mix(rgba(day), rgba(night), n); }
// The land's snow colour.
inline RGBAColor snowColor(double nightness) { return dayNight(0xFBFCFF, 0xA7ADD8, nightness); }

// The n-th SplitMix64 value of base b as a fraction in [0, 1): draw n - 1 of a generator seeded with b.
inline double seeded(std::uint64_t base, std::uint64_t n)
{
    return static_cast<double>(SeededRandom::mix(base + n * SeededRandom::gamma) >> 11) * 0x1.0p-53;
}

// Remainder in [0, m).
inline double wrap(double v, double m)
{
    double r = std::fmod(v, m);
    if (r < 0)
        r += m;
    return r;
}

// The kind of a tile: the mathematical remainder, also for negative indices.
inline std::int64_t kindOf(std::int64_t index, std::int64_t kinds)
{
    const std::int64_t r = index % kinds;
    return r < 0 ? r + kinds : r;
}

inline gfx::LinearGradient linear(gfx::Point from, gfx::Color a, gfx::Point to, gfx::Color b)
{
    return {gfx::Gradient::twoColors(a, b), from, to, {}};
}
inline gfx::RadialGradient radial(gfx::Point center, double r0, gfx::Color a, double r1, gfx::Color b)
{
    return {gfx::Gradient::twoColors(a, b), center, r0, center, r1, {}};
}
inline gfx::Rect circleRect(gfx::Point c, double r) { return {c.x - r, c.y - r, 2 * r, 2 * r}; }

// A shadow given in points, pointing down the frame, as device pixels on this canvas.
inline gfx::Shadow shadowDown(const gfx::Canvas& canvas, double downPoints, double blurPoints, gfx::Color color)
{
    const double s = canvas.userToDeviceTransform().averageScale();
    const double dir = canvas.orientation() == gfx::CanvasOrientation::yDown ? 1 : -1;
    return {{0, dir * downPoints * s}, blurPoints * s, color};
}

// A four-point twinkle of radius r about (cx, cy): sides bowed inwards.
inline gfx::Path twinkle(double cx, double cy, double r)
{
    gfx::Path p;
    p.moveTo({cx, cy - r});
    p.quadTo({cx + 0.28 * r, cy - 0.28 * r}, {cx + r, cy});
    p.quadTo({cx + 0.28 * r, cy + 0.28 * r}, {cx, cy + r});
    p.quadTo({cx - 0.28 * r, cy + 0.28 * r}, {cx - r, cy});
    p.quadTo({cx - 0.28 * r, cy - 0.28 * r}, {cx, cy - r});
    p.close();
    return p;
}

} // namespace qelvane::skypaint
