#include "UI/Screens/Common/DetailBlocks.h"

#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/TextLayout.h"

#include <limits>
#include "UI/DesignSystem/Components/CardBackground.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Common/AppearOnce.h"
#include "UI/Screens/Common/HeroModifier.h"

namespace qelvane {

using namespace views;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

View sectionEntrance(View content, int index)
{
    return LiveAppearOnce{std::move(content), Theme::Motion::section().delay(SectionEntrance::delay(index)),
                          SectionEntrance::rise};
}

View DetailHero::body(Ctx&) const
{
    // The card holds still while the readings change over it: stamped from a bitmap, not filled, edged and
    // shadowed again wherever a sample repaints it.
    const View card = hero(
        View(CardBackground{.highlighted = false, .radius = radius, .alert = std::nullopt}).drawingCache(),
        "card." + std::string(rawValue(metric)), true, MatchedProperties::frame);
    return heroReveal(content, 0.2, 0.22, 6)
        .padding(inset)
        .frame(View::Flex{.maxWidth = kInf, .alignment = Alignment::leading()})
        .background(card);
}

View DetailSection::body(Ctx&) const
{
    Children rows;
    if (title || trailing) {
        Children header;
        if (title)
            header.add(Text(*title)
                           .font(Theme::Typography::bodyEmphasis())
                           .accessibilityAddTraits(AccessibilityTraits::isHeader));
        header.add(Spacer(0));
        if (trailing)
            header.add(Text(*trailing)
                           .font(Theme::Typography::label())
                           .foregroundStyle(Hierarchy::secondary)
                           .monospacedDigit());
        rows.add(HStack(std::move(header)));
    }
    rows.add(content);
    return sectionEntrance(qelCard(VStack(HAlign::leading, 8, std::move(rows)), padding, false), index);
}

InfoRow InfoRow::text(std::string label, std::string value, std::optional<std::string> symbol, bool mono)
{
    View trailing = Text(std::move(value))
                        .font(mono ? Theme::Typography::machine() : Theme::Typography::bodyEmphasis())
                        .monospacedDigit()
                        .foregroundStyle(Hierarchy::primary)
                        .lineLimit(1)
                        .minimumScaleFactor(0.8);
    return InfoRow{std::move(label), std::move(symbol), std::move(trailing)};
}

View InfoRow::body(Ctx&) const
{
    Children items;
    if (symbol)
        items.add(Symbol(*symbol)
                      .font(Theme::Typography::symbol(11, gfx::FontWeight::medium))
                      .foregroundStyle(Hierarchy::secondary)
                      .frame(16, std::nullopt));
    // The label is a word or two: a long value gives way rather than cut it.
    items.add(Text(label)
                  .font(Theme::Typography::body())
                  .foregroundStyle(Hierarchy::secondary)
                  .lineLimit(1)
                  .fixedSize(Axes::horizontal));
    items.add(Spacer(8));
    items.add(trailing.layoutPriority(1));
    return HStack(VAlign::center, 8, std::move(items)).frame(View::Flex{.minHeight = minHeight});
}

View StatCell::body(Ctx&) const
{
    return VStack(HAlign::leading, 1,
                  {Text(value)
                       .font(Theme::Typography::statValue())
                       .monospacedDigit()
                       .foregroundStyle(Hierarchy::primary)
                       .opacity(emphasized ? 1.0 : 0.8),
                   Text(label).font(Theme::Typography::micro()).foregroundStyle(Hierarchy::tertiary)})
        .frame(View::Flex{.maxWidth = kInf, .alignment = Alignment::leading()});
}

View EmptyNote::body(Ctx&) const
{
    Children items;
    if (symbol)
        items.add(Symbol(*symbol)
                      .font(Theme::Typography::symbol(28))
                      .foregroundStyle(Hierarchy::tertiary)
                      .accessibilityHidden());
    // A long note wraps onto more lines instead of being cut short.
    items.add(Text(text)
                  .font(Theme::Typography::body())
                  .foregroundStyle(Hierarchy::secondary)
                  .multilineTextAlignment(TextAlignment::center)
                  .fixedSize(Axes::vertical));
    const double space = symbol ? 16 : 12;
    return VStack(HAlign::center, 6, std::move(items))
        .frame(View::Flex{.maxWidth = kInf})
        .padding(EdgeInsets{space, 0, space, 0});
}

View LegendChip::body(Ctx&) const
{
    return HStack(VAlign::center, 4,
                  {Shape::roundedRect(2).fill(color).frame(8, 8),
                   Text(title).font(Theme::Typography::micro()).foregroundStyle(Hierarchy::secondary)});
}

View RowDivider::body(Ctx&) const
{
    return Shape::rect()
        .fill(Theme::Surface::hairline())
        .frame(View::Flex{.maxWidth = kInf})
        .frame(std::nullopt, thickness);
}

} // namespace qelvane
