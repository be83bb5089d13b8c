#include "UI/Screens/Weather/WeatherStyle.h"

#include "UI/DesignSystem/ColorWord.h"

namespace qelvane::WeatherStyle {

const MetricColor& color()
{
    static const MetricColor c(0x2E8FE0, 0x5CC2FF, 0x0E64AE, 0xA6DCFF, {0x7CD0FF, 0x2E8FE0});
    return c;
}

const std::array<ColorStop, 6>& tempStops()
{
    static const std::array<ColorStop, 6> stops{{
        {0.0, colorFromWord(0x5B8CFF)},
        {0.3, colorFromWord(0x4CC9F0)},
        {0.5, colorFromWord(0x7EDB8F)},
        {0.68, colorFromWord(0xFFD24D)},
        {0.84, colorFromWord(0xFF8A3D)},
        {1.0, colorFromWord(0xF0304F)},
    }};
    return stops;
}

double tempPosition(double celsius) { return (celsius + 10) / 48; }

RGBAColor tempColor(double celsius) { return sample(tempStops(), tempPosition(celsius), false); }

RGBAColor glow(WeatherCondition condition, bool isDay)
{
    if (!isDay)
        return colorFromWord(0x7C83FF);
    switch (condition) {
    case WeatherCondition::clear:
    case WeatherCondition::mainlyClear: return colorFromWord(0xFFC94D);
    case WeatherCondition::partlyCloudy: return colorFromWord(0xFFD98A);
    case WeatherCondition::overcast:
    case WeatherCondition::fog: return colorFromWord(0x9AA6BF);
    case WeatherCondition::drizzle:
    case WeatherCondition::rain: return colorFromWord(0x4FA8FF);
    case WeatherCondition::snow: return colorFromWord(0xB9D7FF);
    case WeatherCondition::thunderstorm: return colorFromWord(0x9A7CFF);
    }
    return colorFromWord(0x9AA6BF);
}

} // namespace qelvane::WeatherStyle
