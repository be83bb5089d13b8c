#include "UI/DesignSystem/ThemeCoin.h"

#include "UI/DesignSystem/ColorPair.h"
#include "UI/DesignSystem/ColorWord.h"

namespace qelvane::Theme::Coin {

const RGBAColor& faceRGBA()
{
    static const RGBAColor c = colorFromWord(0xFFC83D);
    return c;
}

const RGBAColor& edgeRGBA()
{
    static const RGBAColor c = colorFromWord(0xE08E00);
    return c;
}

const RGBAColor& shineRGBA()
{
    static const RGBAColor c = colorFromWord(0xFFF3C2);
    return c;
}

const views::ColorPair& face()
{
    static const views::ColorPair c(faceRGBA());
    return c;
}

const views::ColorPair& edge()
{
    static const views::ColorPair c(edgeRGBA());
    return c;
}

const views::ColorPair& shine()
{
    static const views::ColorPair c(shineRGBA());
    return c;
}

const views::ColorPair& ink()
{
    static const views::ColorPair c = qelvane::ColorPair{colorFromWord(0x8A5200), colorFromWord(0xFFD970)}.dynamic();
    return c;
}

const views::ColorPair& buttonInk()
{
    static const views::ColorPair c(colorFromWord(0x5A3500));
    return c;
}

} // namespace qelvane::Theme::Coin
