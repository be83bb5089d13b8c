#include "UI/DesignSystem/Components/FormStepper.h"

#include "Core/Util/Format.h"
#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qelvane {

using namespace views;

double FormStepper::adjusted(double v, bool increment, double lower, double upper, double step)
{
    double next = increment ? v + step : v - step;
    if (next <= lower)
        next = lower;
    if (upper < next)
        next = upper;
    return next;
}

std::string FormStepper::text(double v) const
{
    if (format)
        return format(v);
    return Format::general(v);
}

namespace {

View stepButton(const std::string& symbol, bool enabled, std::function<void()> action)
{
    return Symbol(symbol)
        .font(gfx::Font::system(9, gfx::FontWeight::bold))
        .foregroundStyle(Style(Hierarchy::secondary).opacity(enabled ? 1 : FormStepper::disabledOpacity))
        .frame(FormStepper::buttonSize, FormStepper::buttonSize)
        .contentShape(Shape::rect())
        .onTapGesture(std::move(action))
        .environment<IsEnabledKey>(enabled);
}

} // namespace

View FormStepper::body(Ctx& cx) const
{
    const double v = value.get();
    const bool isEnabled = cx.env<IsEnabledKey>();
    const std::string shown = text(v);
    const Binding<double> binding = value;
    const double lo = lower, hi = upper, by = step;

    const View control =
        HStack(VAlign::center, 0,
               {
                   stepButton("minus", isEnabled && lo < v,
                              [binding, lo, by] { binding.set(minus(binding.peek(), lo, by)); }),
                   Text(shown)
                       .font(gfx::Font::system(Theme::Typography::label().size, gfx::FontWeight::semibold))
                       .monospacedDigit()
                       .contentTransition(ContentTransition::numericText())
                       .frame(View::Flex{.minWidth = textWidth}),
                   stepButton("plus", isEnabled && v < hi,
                              [binding, hi, by] { binding.set(plus(binding.peek(), hi, by)); }),
               })
            .frame(std::nullopt, height)
            .background(Shape::capsule().fill(Theme::Surface::controlFill()))
            .overlay(Shape::capsule().strokeBorder(Theme::Surface::hairline(), 0.5).allowsHitTesting(false))
            .animation(Theme::Motion::smooth(), v);

    return control.accessibilityElement()
        .accessibilityLabel(accessibilityLabel)
        .accessibilityValue(shown)
        .accessibilityAdjustableAction([binding, lo, hi, by](AdjustDirection direction) {
            binding.set(adjusted(binding.peek(), direction == AdjustDirection::increment, lo, hi, by));
        });
}

} // namespace qelvane
