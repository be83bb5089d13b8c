#include "UI/DesignSystem/ThemeShadow.h"

#include "UI/DesignSystem/ColorPair.h"
#include "UI/DesignSystem/ColorWord.h"

namespace qelvane::Theme::Shadow {

namespace {

ShadowStyle make(double lightAlpha, double darkAlpha, double radius, double y)
{
    return {qelvane::ColorPair{colorFromWord(0x2E3370, lightAlpha), colorFromWord(0x000000, darkAlpha)}.dynamic(),
            radius, y};
}

} // namespace

const ShadowStyle& card()
{
    static const ShadowStyle s = make(0.08, 0, 10, 3);
    return s;
}

const ShadowStyle& raised()
{
    static const ShadowStyle s = make(0.14, 0.35, 8, 2);
    return s;
}

const ShadowStyle& cardHover()
{
    static const ShadowStyle s = make(0.13, 0.28, 14, 6);
    return s;
}

} // namespace qelvane::Theme::Shadow
