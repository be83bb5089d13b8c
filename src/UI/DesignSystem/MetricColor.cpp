#include "UI/DesignSystem/MetricColor.h"

#include "UI/DesignSystem/ColorWord.h"

namespace qelvane {

MetricColor::MetricColor(std::uint32_t light, std::uint32_t dark, std::uint32_t inkLight, std::uint32_t inkDark,
                         const std::vector<std::uint32_t>& gradientWords)
    : basePair{colorFromWord(light), colorFromWord(dark)}, inkPair{colorFromWord(inkLight), colorFromWord(inkDark)}
{
    base = basePair.dynamic();
    soft = qelvane::ColorPair{colorFromWord(light, 0.16), colorFromWord(dark, 0.2)}.dynamic();
    ink = inkPair.dynamic();
    gradient.reserve(gradientWords.size());
    gradientStops.reserve(gradientWords.size());
    for (const std::uint32_t word : gradientWords) {
        gradientStops.push_back(colorFromWord(word));
        gradient.emplace_back(gradientStops.back());
    }
}

} // namespace qelvane
