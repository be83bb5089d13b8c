#pragma once

#include "Toolkit/Views/InputModifiers.h"
#include "Toolkit/Views/Semantics.h"

namespace qelvane::views {

// One accessibility modifier: a property for the element below it, or how the subtree
// forms elements. It changes neither layout nor drawing.
class AccessibilityDesc final : public InputModifierDesc {
public:
    enum class Kind {
        label,
        value,
        hint,
        traits,
        removeTraits,
        action,
        press,
        adjustable,
        textSetter,
        valueSetter,
        hidden,
        element
    };
    struct Params {
        Kind kind = Kind::label;
        std::string text;
        int traits = 0;
        bool hidden = false;
        AccessibilityChildren children = AccessibilityChildren::contain;
        std::function<void()> action;
        std::function<void(AdjustDirection)> adjust;
        std::function<void(std::string)> setText;
        std::function<void(double)> setValue;
    };
    AccessibilityDesc(View content, Params params) : InputModifierDesc(std::move(content)), m_params(std::move(params))
    {}
    const Params& params() const { return m_params; }
    // Puts this property on an element.
    void apply(SemanticElement& e) const;

private:
    Params m_params;
};

} // namespace qelvane::views
