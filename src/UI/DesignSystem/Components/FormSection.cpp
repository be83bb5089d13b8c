#include "UI/DesignSystem/Components/FormSection.h"

#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/Components/FormRow.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <numbers>

namespace qelvane {

using namespace views;

View FormCardBackground::body(Ctx&) const
{
    const Shape shape = Shape::roundedRect(radius);
    const Theme::ShadowStyle& shadow = Theme::Shadow::card();
    return ZStack({
        shape.fill(Theme::Surface::cardFill()).shadow(shadow.color, shadow.radius, 0, shadow.y),
        shape.strokeBorder(
            LinearGradient{{{Theme::Surface::cardStrokeTop(), 0}, {Theme::Surface::cardStrokeBottom(), 1}},
                           UnitPoint::top(),
                           UnitPoint::bottom()},
            0.5),
    });
}

View FormDivider::body(Ctx&) const
{
    return Shape::rect().fill(Theme::Surface::hairline()).frame(std::nullopt, 0.5).padding(EdgeInsets{0, inset, 0, 0});
}

View FormSection::body(Ctx&) const
{
    Children items;
    if (title)
        items.add(Text(*title)
                      .font(gfx::Font::system(Theme::Typography::label().size, gfx::FontWeight::semibold))
                      .foregroundStyle(Hierarchy::secondary)
                      .padding(EdgeInsets{0, 4, 0, 0})
                      .accessibilityAddTraits(AccessibilityTraits::isHeader));
    items.add(VStack(HAlign::center, 0, content ? content() : Children{}).background(FormCardBackground{}));
    if (footer)
        items.add(Text(*footer)
                      .font(Theme::Typography::micro())
                      .foregroundStyle(Hierarchy::tertiary)
                      .lineLimit(std::nullopt)
                      .fixedSize(Axes::vertical)
                      .padding(EdgeInsets{0, 4, 0, 4}));
    return VStack(HAlign::leading, spacing, std::move(items));
}

void FormDisclosureSection::toggle(const Binding<bool>& isExpanded, bool reduceMotion)
{
    const Animation base = reduceMotion ? Theme::Motion::fade() : Theme::Motion::smooth();
    withAnimation(FrozenAnimation::whileCapturing(base), [&] { isExpanded.set(!isExpanded.peek()); });
}

View FormDisclosureSection::body(Ctx& cx, Local& local) const
{
    const bool open = isExpanded.get();
    const bool hovered = local.hovered.get();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    Observable<bool>* hover = &local.hovered;

    const View header =
        HStack(VAlign::center, 10,
               {
                   FormGlyph{symbol},
                   Text(title).font(Theme::Typography::body()).foregroundStyle(Hierarchy::primary),
                   Spacer(8),
                   Text(summary)
                       .font(Theme::Typography::label())
                       .monospacedDigit()
                       .foregroundStyle(Hierarchy::secondary)
                       .lineLimit(1)
                       .layoutPriority(1), // a short summary is shown whole before the title gives way
                   Symbol("chevron.right")
                       .font(gfx::Font::system(10, gfx::FontWeight::bold))
                       .foregroundStyle(Hierarchy::tertiary)
                       .rotationEffect(open ? std::numbers::pi / 2 : 0)
                       .accessibilityHidden(),
               })
            .padding(EdgeInsets{0, 12, 0, 12})
            .frame(View::Flex{.minHeight = headerHeight})
            .background(Shape::roundedRect(FormCardBackground::radius)
                            .fill(hovered ? Style(Theme::Surface::controlFill()) : Style(gfx::Color{0, 0, 0, 0})))
            .contentShape(Shape::rect())
            .onHover([hover](bool inside) {
                withAnimation(inside ? Theme::Motion::hover() : Theme::Motion::hoverOut(), [&] { hover->set(inside); });
            })
            .onTapGesture([binding = isExpanded, reduceMotion] { toggle(binding, reduceMotion); })
            .accessibilityAddTraits(AccessibilityTraits::isHeader | AccessibilityTraits::isExpandable |
                                    (open ? AccessibilityTraits::isExpanded : 0))
            .accessibilityValue(open ? "Expanded" : "Collapsed");

    View rows;
    if (open) {
        Children body;
        body.add(FormDivider{bodyInset});
        if (content)
            body.add(std::move(content()).take());
        rows = VStack(HAlign::center, 0, std::move(body))
                   .transition(Transition::opacity().combined(Transition::offset(0, -6)));
    }
    return VStack(HAlign::center, 0, {header, when(open, rows)}).background(FormCardBackground{});
}

} // namespace qelvane
