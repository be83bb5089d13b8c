#include "UI/DesignSystem/SkyTint.h"

#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/ThemeSky.h"
#include "UI/Sky/SkyConditions.h"

namespace qelvane {

namespace {

RGBAColor rgb255(double r, double g, double b) { return RGBAColor{r / 255.0, g / 255.0, b / 255.0, 1}; }

RGBAColor opaque(RGBAColor c)
{
    c.a = 1;
    return c;
}

} // namespace

SkyTint SkyTint::from(const SkyConditions& c)
{
    // Comparisons with NaN are false, so a value that is not a number decides nothing.
    Weather weather = Weather::clear;
    if (c.storm >= 1.0)
        weather = Weather::storm;
    else if (c.rain >= 0.3)
        weather = Weather::rain;
    else if (c.heatwave >= 1.0)
        weather = Weather::heatwave;
    else if (c.overcast >= 1.0 || c.fog >= 0.5 || c.snow >= 0.5)
        weather = Weather::overcast;
    return SkyTint{c.phase, weather};
}

RGBAColor SkyTint::rgba() const
{
    const RGBAColor& top = Theme::Sky::palette(phase).topRGBA;
    switch (weather) {
    case Weather::clear:
        switch (phase) {
        case SkyPhase::dawn: return rgb255(245, 154, 192);
        case SkyPhase::day: return rgb255(111, 192, 255);
        case SkyPhase::dusk: return rgb255(155, 124, 245);
        case SkyPhase::night: return rgb255(106, 111, 224);
        }
        break;
    case Weather::heatwave: return opaque(Theme::Sky::heatwaveTopRGBA());
    case Weather::rain: return opaque(mix(top, Theme::Sky::stormHorizonRGBA(), 0.4));
    case Weather::storm: return opaque(Theme::Sky::stormTopRGBA());
    case Weather::overcast: return opaque(desaturated(top, 0.75));
    }
    return top;
}

} // namespace qelvane
