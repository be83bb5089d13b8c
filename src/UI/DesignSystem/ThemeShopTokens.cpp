#include "UI/DesignSystem/ThemeShopTokens.h"

#include "UI/DesignSystem/ColorPair.h"
#include "UI/DesignSystem/ColorWord.h"

#include <cstdint>
#include <initializer_list>

namespace qelvane::Theme::ShopTokens {

const views::ColorPair& toggleOff()
{
    static const views::ColorPair c =
        qelvane::ColorPair{colorFromWord(0x000000, 0.11), colorFromWord(0xFFFFFF, 0.14)}.dynamic();
    return c;
}

const std::vector<views::ColorPair>& coinButtonGradient()
{
    static const std::vector<views::ColorPair> g{views::ColorPair(colorFromWord(0xFFD666)),
                                                 views::ColorPair(colorFromWord(0xF5A815))};
    return g;
}

namespace {

views::ColorPair pair(std::uint32_t light, double lightAlpha, std::uint32_t dark, double darkAlpha)
{
    return qelvane::ColorPair{colorFromWord(light, lightAlpha), colorFromWord(dark, darkAlpha)}.dynamic();
}

std::vector<views::ColorPair> fixed(std::initializer_list<std::uint32_t> words)
{
    std::vector<views::ColorPair> out;
    for (std::uint32_t w : words)
        out.emplace_back(colorFromWord(w));
    return out;
}

} // namespace

const views::ColorPair& sheetFill()
{
    static const views::ColorPair c = pair(0xFFFFFF, 0.92, 0x2B2F4A, 0.96);
    return c;
}

const views::ColorPair& belt()
{
    static const views::ColorPair c = pair(0x2A2440, 0.78, 0x0B0D1E, 0.85);
    return c;
}

const views::ColorPair& beltStripe()
{
    static const views::ColorPair c = pair(0xFFFFFF, 0.22, 0xFFFFFF, 0.16);
    return c;
}

const views::ColorPair& roller()
{
    static const views::ColorPair c = pair(0x8E97A8, 1, 0x5B6178, 1);
    return c;
}

const std::vector<views::ColorPair>& flame()
{
    static const std::vector<views::ColorPair> g = fixed({0xFFD24D, 0xFF8A3D, 0xF0304F});
    return g;
}

const std::vector<views::ColorPair>& holo()
{
    static const std::vector<views::ColorPair> g = fixed({0xFFC83D, 0xFF78B4, 0x8C92FF, 0x2FD6C3, 0xFFC83D});
    return g;
}

} // namespace qelvane::Theme::ShopTokens
