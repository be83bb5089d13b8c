#include "UI/DesignSystem/ThemeSky.h"

#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/ColorWord.h"

namespace qelvane::Theme {

SkyPalette SkyPalette::lerp(const SkyPalette& other, double t) const
{
    return {qelvane::lerp(topRGBA, other.topRGBA, t), qelvane::lerp(horizonRGBA, other.horizonRGBA, t),
            qelvane::lerp(farRGBA, other.farRGBA, t), qelvane::lerp(nearRGBA, other.nearRGBA, t),
            qelvane::lerp(groundRGBA, other.groundRGBA, t)};
}

namespace Sky {

namespace {

SkyPalette make(std::uint32_t top, std::uint32_t horizon, std::uint32_t far, std::uint32_t near, std::uint32_t ground)
{
    return {colorFromWord(top), colorFromWord(horizon), colorFromWord(far), colorFromWord(near), colorFromWord(ground)};
}

} // namespace

const SkyPalette& dawn()
{
    static const SkyPalette p = make(0xFFC7B8, 0xFFF0D9, 0xE9B9C9, 0xC9A3C8, 0x9E86B8);
    return p;
}

const SkyPalette& day()
{
    static const SkyPalette p = make(0x8FD0FF, 0xE6F5FF, 0xA9DCC4, 0x7CC9A2, 0x5BB386);
    return p;
}

const SkyPalette& dusk()
{
    static const SkyPalette p = make(0x7A6CF0, 0xFFB59E, 0x8C7BD1, 0x6A5BB8, 0x4C4296);
    return p;
}

const SkyPalette& night()
{
    static const SkyPalette p = make(0x141A45, 0x3A3F86, 0x2B2F6B, 0x20245A, 0x171A45);
    return p;
}

const SkyPalette& palette(SkyPhase phase)
{
    switch (phase) {
    case SkyPhase::dawn: return dawn();
    case SkyPhase::day: return day();
    case SkyPhase::dusk: return dusk();
    case SkyPhase::night: break;
    }
    return night();
}

const SkyPalette& palette(int hour, bool dark) { return palette(skyPhase(hour, dark)); }

const RGBAColor& heatwaveTopRGBA()
{
    static const RGBAColor c = colorFromWord(0xFF9466);
    return c;
}

const RGBAColor& heatwaveHorizonRGBA()
{
    static const RGBAColor c = colorFromWord(0xFFD27A);
    return c;
}

const RGBAColor& stormTopRGBA()
{
    static const RGBAColor c = colorFromWord(0x5D6390);
    return c;
}

const RGBAColor& stormHorizonRGBA()
{
    static const RGBAColor c = colorFromWord(0xA9ACC9);
    return c;
}

} // namespace Sky

} // namespace qelvane::Theme
