#pragma once

#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/Components/Binding.h"

#include <functional>
#include <string>

namespace qelvane {

// The house number stepper: minus, the value as text (its digits roll), plus, in a 24 pt capsule at
// least 88 pt wide. Each press moves the value by `step` and stops at the range's ends; the end that
// is reached dims its button to 40 % and ignores presses. A value off the step grid stays off it.
// Assistive technology sees one adjustable element whose value is the formatted value, named by
// `accessibilityLabel` (what its row is about: the stepper has no title of its own to show).
struct FormStepper {
    Binding<double> value;
    double lower = 0; // the range
    double upper = 1;
    double step = 1;
    std::function<std::string(double)> format{}; // called for the text and the spoken value
    std::string accessibilityLabel{};

    static constexpr double height = 24;
    static constexpr double buttonSize = 24;
    static constexpr double textWidth = 40;
    static constexpr double disabledOpacity = 0.4;

    // What the buttons write: a step towards the end, held at it.
    static double minus(double v, double lower, double step) { return std::max(v - step, lower); }
    static double plus(double v, double upper, double step) { return std::min(v + step, upper); }
    // What an accessibility adjustment writes: a step either way, always inside the range.
    static double adjusted(double v, bool increment, double lower, double upper, double step);

    std::string text(double v) const;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
