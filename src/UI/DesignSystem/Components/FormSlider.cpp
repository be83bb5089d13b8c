#include "UI/DesignSystem/Components/FormSlider.h"

#include "Core/Util/Format.h"
#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/MetricColor.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeShopTokens.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

using namespace views;

double FormSlider::displayedFraction(double v, double lower, double upper)
{
    const double span = upper - lower;
    // An empty range would divide 0 by 0: its knob rests at the start.
    if (!(span > 0) || !std::isfinite(span))
        return 0;
    const double f = (v - lower) / span;
    if (std::isnan(f) || f <= 0)
        return 0;
    return f > 1 ? 1 : f;
}

double FormSlider::valueAt(double fraction, double lower, double upper, const std::vector<double>& detents)
{
    if (std::isnan(fraction))
        fraction = 0;
    fraction = fraction > 1 ? 1 : (fraction <= 0 ? 0 : fraction);
    const double span = upper - lower;
    const double raw = lower + fraction * span;
    if (detents.empty())
        return raw;
    double nearest = detents.front();
    for (std::size_t i = 1; i < detents.size(); ++i)
        if (std::abs(detents[i] - raw) < std::abs(nearest - raw))
            nearest = detents[i];
    return std::abs(nearest - raw) < span * snapShare ? nearest : raw;
}

double FormSlider::pointerFraction(double x, double width) { return (x - inset) / std::max(width - 2 * inset, 1.0); }

View FormSlider::body(Ctx&, Local& local) const
{
    const MetricColor& color = accent ? *accent : Theme::Palette::cpu();
    const double f = displayedFraction(value.get(), lower, upper);
    const bool dragging = local.dragging.get();
    const Theme::ShadowStyle& shadow = Theme::Shadow::raised();

    std::vector<GradientStop> fillStops = evenStops(color.gradient);
    if (fillStops.empty())
        fillStops = {{color.base, 0}, {color.base, 1}};
    const LinearGradient fillGradient{fillStops, UnitPoint::leading(), UnitPoint::trailing()};

    const FormSlider self = *this;
    Observable<bool>* draggingState = &local.dragging;
    const View row = GeometryReader([=](const GeometryProxy& geometry) {
        const double w = geometry.size.width;
        const double u = w - 2 * inset;
        Children layers;
        layers.add(Shape::capsule()
                       .fill(Theme::ShopTokens::toggleOff())
                       .frame(std::nullopt, 4)
                       .padding(EdgeInsets{0, inset, 0, inset}));
        layers.add(
            Shape::capsule().fill(fillGradient).frame(std::max(f * u, 0.0), 4).padding(EdgeInsets{0, inset, 0, 0}));
        for (double d : self.detents)
            layers.add(Shape::circle()
                           .fill(gfx::Color::white().scaledAlpha(0.9))
                           .frame(3, 3)
                           .offset(u * displayedFraction(d, self.lower, self.upper) + inset - 1.5, 0));
        layers.add(
            ZStack({
                       Shape::circle().fill(gfx::Color::white()).shadow(shadow.color, shadow.radius, 0, shadow.y),
                       Shape::circle().fill(color.base).frame(5, 5),
                   })
                .frame(knobSize, knobSize)
                .scaleEffect(dragging ? draggingScale : 1)
                .offset(f * u, 0)
                .id("knob"));
        return ZStack(Alignment::leading(), std::move(layers))
            .frame(w, rowHeight, Alignment::leading())
            .contentShape(Shape::rect())
            .gesture(DragGesture(0)
                         .onChanged([self, draggingState, w](const DragValue& drag) {
                             if (!draggingState->peek())
                                 withAnimation(Theme::Motion::snappy(), [&] { draggingState->set(true); });
                             self.set(pointerFraction(drag.location.x, w));
                         })
                         .onEnded([draggingState](const DragValue&) {
                             withAnimation(Theme::Motion::snappy(), [&] { draggingState->set(false); });
                         }));
    });

    const double span = upper - lower;
    // The keyboard steps a tenth of the range as assistive technology does; Home and End go to the ends.
    const auto keys = [binding = value, lo = lower, hi = std::max(lower, upper), span](const InputEvent& e) {
        if (e.modifiers & InputEvent::allModifiers)
            return false;
        const double current = std::isfinite(binding.peek()) ? binding.peek() : lo;
        const double tenth = span > 0 ? span / 10 : 0;
        double next = current;
        switch (e.key) {
        case 0x01000012: // Left
        case 0x01000015: // Down
            next = current - tenth;
            break;
        case 0x01000014: // Right
        case 0x01000013: // Up
            next = current + tenth;
            break;
        case 0x01000010: next = lo; break; // Home
        case 0x01000011: next = hi; break; // End
        default: return false;
        }
        binding.set(std::clamp(next, lo, hi));
        return true;
    };
    const View slider = row.frame(std::nullopt, rowHeight)
                            .focusable()
                            .onKeyPress(keys)
                            .accessibilityElement()
                            .accessibilityLabel(accessibilityLabel)
                            .accessibilityValue(Format::percent(f))
                            .accessibilityAdjustableAction([binding = value, lo = lower, hi = upper,
                                                            span](AdjustDirection direction) {
                                const double step = span > 0 ? span / 10 : 0;
                                const double current = std::isfinite(binding.peek()) ? binding.peek() : lo;
                                const double next = current + (direction == AdjustDirection::increment ? step : -step);
                                binding.set(std::clamp(next, lo, std::max(lo, hi)));
                            })
                            // A reader sets the percent it reads, clamped and drawn to a near detent as a drag is.
                            .accessibilityValueSetter([binding = value, lo = lower, hi = upper,
                                                       marks = detents](double percent) {
                                binding.set(valueAt(percent / 100, lo, hi, marks));
                            });
    if (!minLabel && !maxLabel)
        return slider;
    const auto caption = [](const std::optional<std::string>& text) {
        return Text(text.value_or("")).font(Theme::Typography::micro()).foregroundStyle(Hierarchy::tertiary);
    };
    return VStack(HAlign::center, 2,
                  {slider, HStack(VAlign::center, 0, {caption(minLabel), Spacer(0), caption(maxLabel)})});
}

} // namespace qelvane
