#include "UI/DesignSystem/ThemeShopTokens.h"

#include "UI/DesignSystem/ColorPair.h"
#include "UI/DesignSystem/ColorWord.h"

namespace qelvane::Theme::ShopTokens {

const views::ColorPair& toggleOff()
{
    static const views::ColorPair c = ColorPair{colorFromWord(0x000000, 0.11), colorFromWord(0xFFFFFF, 0.14)}.dynamic();
    return c;
}

const std::vector<views::ColorPair>& coinButtonGradient()
{
    static const std::vector<views::ColorPair> g{views::ColorPair(colorFromWord(0xFFD666)),
                                                 views::ColorPair(colorFromWord(0xF5A815))};
    return g;
}

} // namespace qelvane::Theme::ShopTokens
