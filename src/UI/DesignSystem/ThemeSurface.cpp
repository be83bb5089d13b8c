#include "UI/DesignSystem/ThemeSurface.h"

#include "UI/DesignSystem/ColorPair.h"
#include "UI/DesignSystem/ColorWord.h"

namespace qelvane::Theme::Surface {

namespace {

constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t black = 0x000000;

views::ColorPair pair(std::uint32_t light, double lightAlpha, std::uint32_t dark, double darkAlpha)
{
    return qelvane::ColorPair{colorFromWord(light, lightAlpha), colorFromWord(dark, darkAlpha)}.dynamic();
}

} // namespace

const views::ColorPair& panelTint()
{
    static const views::ColorPair c = pair(white, 0.28, 0x151833, 0.38);
    return c;
}

const views::ColorPair& cardFill()
{
    static const views::ColorPair c = pair(white, 0.62, white, 0.065);
    return c;
}

const views::ColorPair& cardFillHover()
{
    static const views::ColorPair c = pair(white, 0.78, white, 0.1);
    return c;
}

const views::ColorPair& raisedFill()
{
    static const views::ColorPair c = pair(white, 1, white, 0.14);
    return c;
}

const views::ColorPair& cardStrokeTop()
{
    static const views::ColorPair c = pair(white, 0.95, white, 0.16);
    return c;
}

const views::ColorPair& cardStrokeTopHover()
{
    static const views::ColorPair c = pair(white, 1, white, 0.24);
    return c;
}

const views::ColorPair& cardStrokeBottom()
{
    static const views::ColorPair c = pair(white, 0.35, white, 0.04);
    return c;
}

const views::ColorPair& hairline()
{
    static const views::ColorPair c = pair(black, 0.07, white, 0.08);
    return c;
}

const views::ColorPair& panelBorder()
{
    static const views::ColorPair c = pair(black, 0.1, white, 0.18);
    return c;
}

const views::ColorPair& track()
{
    static const views::ColorPair c = pair(black, 0.06, white, 0.08);
    return c;
}

const views::ColorPair& markTrack()
{
    static const views::ColorPair c = pair(black, 0.07, white, 0.09);
    return c;
}

const views::ColorPair& controlFill()
{
    static const views::ColorPair c = pair(black, 0.05, white, 0.07);
    return c;
}

const views::ColorPair& controlFillHover()
{
    static const views::ColorPair c = pair(black, 0.09, white, 0.11);
    return c;
}

const views::ColorPair& snapshotMaterial()
{
    static const views::ColorPair c = pair(0xEEF0F7, 1, 0x23263A, 1);
    return c;
}

} // namespace qelvane::Theme::Surface
