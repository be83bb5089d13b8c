#include "UI/Screens/Weather/WeatherStyle.h"

namespace qelvane::WeatherStyle {

const MetricColor& color()
{
    static const MetricColor color(0x2E8FE0, 0x5CC2FF, 0x0E64AE, 0xA6DCFF, {0x7CD0FF, 0x2E8FE0});
    return color;
}

} // namespace qelvane::WeatherStyle
