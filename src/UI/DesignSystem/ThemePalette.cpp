#include "UI/DesignSystem/ThemePalette.h"

#include "UI/DesignSystem/ColorWord.h"

#include <algorithm>

namespace qelvane::Theme::Palette {

const MetricColor& cpu()
{
    static const MetricColor color(0x5B63F5, 0x8C92FF, 0x3A40C9, 0xB8BCFF, {0x8C92FF, 0x5B63F5});
    return color;
}

const MetricColor& gpu()
{
    static const MetricColor color(0xB44DF2, 0xCF85FF, 0x8A27C4, 0xE2B5FF, {0xD995FF, 0xB44DF2});
    return color;
}

const MetricColor& memory()
{
    static const MetricColor color(0xF23D8E, 0xFF78B4, 0xC21868, 0xFFB0D3, {0xFF8EC0, 0xF23D8E});
    return color;
}

const MetricColor& disk()
{
    static const MetricColor color(0x0FA898, 0x2FD6C3, 0x08786D, 0x8AEDE1, {0x4FE0CF, 0x0FA898});
    return color;
}

const MetricColor& diskBarLight()
{
    static const MetricColor color(0x0FA898, 0x2FD6C3, 0x08786D, 0x8AEDE1, {0x0E8F81, 0x086F65});
    return color;
}

const MetricColor& readOnlyBar()
{
    static const MetricColor color(0x7C8299, 0xA3A9BF, 0x4E5468, 0xCDD1DF, {0x9196AB, 0x6C7288});
    return color;
}

const MetricColor& diskWrite()
{
    static const MetricColor color(0xF5813D, 0xFFA36B, 0xB85310, 0xFFC9A6, {0xFFA36B, 0xF5813D});
    return color;
}

const MetricColor& netDown()
{
    static const MetricColor color(0x0B97D9, 0x3EC1F5, 0x06699A, 0x9BDEFA, {0x5FCFFA, 0x0B97D9});
    return color;
}

const MetricColor& netUp()
{
    static const MetricColor color(0x8F6BF0, 0xAE93FF, 0x6343C7, 0xD3C4FF, {0xBBA5FF, 0x8F6BF0});
    return color;
}

const MetricColor& battery()
{
    static const MetricColor color(0x5DAE12, 0x9BE04A, 0x3F7A08, 0xC8F29A, {0xA8E66A, 0x5DAE12});
    return color;
}

const MetricColor& heat()
{
    static const MetricColor color(0xF2662E, 0xFF8A55, 0xB5420F, 0xFFC0A3, {0xFFC24D, 0xF2662E, 0xE5304A});
    return color;
}

const MetricColor& cpuUser()
{
    static const MetricColor color(0x9AA0FF, 0xB8BCFF, 0x3A40C9, 0xD6D9FF, {0xC4C8FF, 0x9AA0FF});
    return color;
}

const qelvane::ColorPair& wired()
{
    static const qelvane::ColorPair pair{colorFromWord(0xC21868), colorFromWord(0xFF4F9E)};
    return pair;
}

const std::vector<ColorStop>& heatStops()
{
    static const std::vector<ColorStop> stops{{0, colorFromWord(0x6CC7FF)},
                                              {0.25, colorFromWord(0x7EDB8F)},
                                              {0.5, colorFromWord(0xFFD24D)},
                                              {0.75, colorFromWord(0xFF8A3D)},
                                              {1, colorFromWord(0xF0304F)}};
    return stops;
}

const std::vector<ColorStop>& heatStopsLight()
{
    static const std::vector<ColorStop> stops{{0, colorFromWord(0x2680CC)},
                                              {0.25, colorFromWord(0x188F45)},
                                              {0.5, colorFromWord(0xB86400)},
                                              {0.75, colorFromWord(0xD65210)},
                                              {1, colorFromWord(0xD01E38)}};
    return stops;
}

double heatPosition(double load)
{
    if (load < 0.3)
        return std::max(load, 0.0) / 0.3 * 0.25;
    if (load < 0.55)
        return (load - 0.3) * 4 * 0.25 + 0.25;
    if (load < 0.75)
        return (load - 0.55) / 0.2 * 0.25 + 0.5;
    return (load - 0.75) / 0.2 * 0.25 + 0.75; // also a load that is not a number
}

} // namespace qelvane::Theme::Palette
