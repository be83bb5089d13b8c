#include "UI/DesignSystem/Components/FormRow.h"

#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeTypography.h"

namespace qelvane {

using namespace views;

View FormIconTile::body(Ctx&) const
{
    const Shape shape = Shape::roundedRect(cornerRadius(size));
    return ZStack({
                      shape.fill(
                          LinearGradient{{{tint.opacity(0.78), 0}, {tint, 1}}, UnitPoint::top(), UnitPoint::bottom()}),
                      shape.strokeBorder(gfx::Color::white().scaledAlpha(0.25), 0.5),
                      Symbol(symbol)
                          .font(gfx::Font::system(symbolSize(size), gfx::FontWeight::semibold))
                          .foregroundStyle(gfx::Color::white())
                          .shadow(gfx::Color::black().scaledAlpha(0.12), 0.5, 0, 0.5),
                  })
        .frame(size, size)
        .accessibilityHidden();
}

View FormGlyph::body(Ctx&) const
{
    return Symbol(symbol)
        .font(gfx::Font::system(12, gfx::FontWeight::medium))
        .foregroundStyle(Hierarchy::secondary)
        .frame(width, std::nullopt)
        .accessibilityHidden();
}

View FormRow::body(Ctx& cx) const
{
    const bool enabled = cx.env<IsEnabledKey>();
    const auto faded = [enabled](View v) { return enabled ? v : v.opacity(disabledOpacity); };
    const View lead = faded(tint ? View(FormIconTile{symbol, *tint, tileSize}) : View(FormGlyph{symbol}));
    Children lines;
    // Beside a wide control the title and the caption wrap: the row grows rather than lose letters. A single
    // word wider than the room shrinks a little instead of breaking between letters.
    lines.add(Text(title).font(Theme::Typography::body()).foregroundStyle(Hierarchy::primary).minimumScaleFactor(0.8));
    if (caption)
        lines.add(Text(*caption)
                      .font(Theme::Typography::micro())
                      .foregroundStyle(Hierarchy::secondary)
                      .fixedSize(Axes::vertical));
    return HStack(VAlign::center, 10,
                  {
                      lead,
                      faded(VStack(HAlign::leading, 1, std::move(lines))).layoutPriority(1),
                      Spacer(8),
                      (trailing ? trailing() : View()).fixedSize(),
                  })
        .padding(EdgeInsets{6, 12, 6, 12})
        .frame(View::Flex{.minHeight = minHeight});
}

} // namespace qelvane
