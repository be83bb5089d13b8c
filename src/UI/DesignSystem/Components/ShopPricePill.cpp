#include "UI/DesignSystem/Components/ShopPricePill.h"

#include "Core/Util/Format.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ColorPair.h"
#include "UI/DesignSystem/ColorWord.h"
#include "UI/DesignSystem/Components/FishCoin.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"

namespace qelvane {

using namespace views;

namespace {

const views::ColorPair& equippedInk()
{
    static const views::ColorPair c = qelvane::ColorPair{colorFromWord(0x13804C), colorFromWord(0x7FEBB2)}.dynamic();
    return c;
}

const views::ColorPair& equippedWash()
{
    static const views::ColorPair c =
        qelvane::ColorPair{colorFromWord(0x1FAF6A, 0.16), colorFromWord(0x3DDC8A, 0.18)}.dynamic();
    return c;
}

} // namespace

Style ShopPricePill::foreground(const Kind& kind)
{
    if (const auto* price = std::get_if<Kind::Price>(&kind.value))
        return price->affordable ? Style(Theme::Coin::ink()) : Style(Hierarchy::secondary);
    if (std::holds_alternative<Kind::Equipped>(kind.value))
        return equippedInk();
    return Hierarchy::secondary;
}

Style ShopPricePill::background(const Kind& kind)
{
    if (const auto* price = std::get_if<Kind::Price>(&kind.value))
        return price->affordable ? Style(Theme::Coin::face()).opacity(0.2) : Style(Theme::Surface::controlFill());
    if (std::holds_alternative<Kind::Equipped>(kind.value))
        return equippedWash();
    return Theme::Surface::controlFill();
}

View ShopPricePill::body(Ctx&) const
{
    std::vector<View> items;
    if (const auto* price = std::get_if<Kind::Price>(&kind.value)) {
        const bool ok = price->affordable;
        items.push_back(View(FishCoin{12, ok ? 1 : unaffordableSaturation}).opacity(ok ? 1 : unaffordableOpacity));
        // The coin says "Fish" only to the eye: the reader hears the unit with the number.
        items.push_back(Text(Format::grouped(price->amount))
                            .monospacedDigit()
                            .accessibilityLabel(Format::grouped(price->amount) + " Fish"));
    } else if (const auto* locked = std::get_if<Kind::Locked>(&kind.value)) {
        items.push_back(Symbol("lock.fill").font(gfx::Font::system(8, gfx::FontWeight::bold)));
        items.push_back(Text(locked->text));
    } else if (std::holds_alternative<Kind::Equipped>(kind.value)) {
        items.push_back(Symbol("checkmark").font(gfx::Font::system(8, gfx::FontWeight::heavy)));
        items.push_back(Text("Equipped"));
    } else {
        items.push_back(Text("Owned"));
    }
    gfx::Font font = Theme::Typography::label();
    font.weight = gfx::FontWeight::semibold;
    return HStack(VAlign::center, 3, Children(std::move(items)))
        .font(font)
        .lineLimit(1)
        .foregroundStyle(foreground(kind))
        .padding(EdgeInsets::horizontal(8))
        .frame(std::nullopt, height)
        .background(Shape::capsule().fill(background(kind)));
}

} // namespace qelvane
