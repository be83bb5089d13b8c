#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "UI/DesignSystem/Components/FormSegmented.h"
#include "UI/DesignSystem/Components/QelSegmented.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemeTypography.h"

namespace qelvane {

using namespace views;

gfx::Font QelSegmentedMetrics::font(Size s, bool selected)
{
    if (s == Size::tab)
        return Theme::Typography::segmentedTab();
    gfx::Font f = Theme::Typography::label();
    f.weight = selected ? gfx::FontWeight::semibold : gfx::FontWeight::medium;
    return f;
}

gfx::Font FormSegmentedMetrics::titleFont(double height)
{
    if (height > 26)
        return gfx::Font::system(12, gfx::FontWeight::semibold);
    gfx::Font f = Theme::Typography::label();
    f.weight = gfx::FontWeight::semibold;
    return f;
}

gfx::Font FormSegmentedMetrics::symbolFont(double height)
{
    return gfx::Font::system(height > 26 ? 11 : 10, gfx::FontWeight::semibold);
}

View FormSegmentedMetrics::content(const std::optional<std::string>& symbol, const std::string& title, bool badge,
                                   bool selected, double height)
{
    // The label colours themselves, whatever style the picker sits in.
    const Hierarchy level = selected ? Hierarchy::primary : Hierarchy::secondary;
    const Style ink(views::ColorPair(Style(level).resolveColor(Env().with<ColorSchemeKey>(ColorScheme::light)),
                                     Style(level).resolveColor(Env().with<ColorSchemeKey>(ColorScheme::dark))));
    Children items;
    if (symbol && gfx::SymbolRegistry::shared().contains(*symbol))
        items.add(Symbol(*symbol).font(symbolFont(height)).foregroundStyle(ink).accessibilityHidden());
    items.add(Text(title).font(titleFont(height)).foregroundStyle(ink).lineLimit(1).truncationMode(Truncation::tail));
    if (badge) {
        const Shape circle = Shape::circle();
        items.add(circle.fill(Theme::Coin::face())
                      .overlay(circle.strokeBorder(Theme::Coin::edge().opacity(0.6), 0.5))
                      .frame(badgeSize, badgeSize)
                      .id("badge"));
    }
    return HStack(VAlign::center, itemSpacing, std::move(items));
}

} // namespace qelvane
