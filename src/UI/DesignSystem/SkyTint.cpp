#include "UI/DesignSystem/SkyTint.h"

#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/ColorWord.h"
#include "UI/DesignSystem/ThemeSky.h"
#include "UI/Sky/SkyConditions.h"

namespace qelvane {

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
    switch (weather) {
    case Weather::clear:
        switch (phase) {
        case SkyPhase::dawn: return colorFromWord(0xF59AC0);
        case SkyPhase::day: return colorFromWord(0x6FC0FF);
        case SkyPhase::dusk: return colorFromWord(0x9B7CF5);
        case SkyPhase::night: return colorFromWord(0x6A6FE0);
        }
        break;
    case Weather::heatwave: return Theme::Sky::heatwaveTopRGBA();
    case Weather::storm: return Theme::Sky::stormTopRGBA();
    case Weather::rain: return mix(Theme::Sky::palette(phase).topRGBA, Theme::Sky::stormHorizonRGBA(), 0.4);
    case Weather::overcast: return desaturated(Theme::Sky::palette(phase).topRGBA, 0.75);
    }
    return colorFromWord(0x6FC0FF);
}

} // namespace qelvane
