#include "UI/DesignSystem/SkyTint.h"

#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/ColorWord.h"
#include "UI/DesignSystem/ThemeSky.h"

namespace qelvane {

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
