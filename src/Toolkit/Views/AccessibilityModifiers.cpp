#include "Toolkit/Views/AccessibilityModifiers.h"

namespace qelvane::views {

void AccessibilityDesc::apply(SemanticElement& e) const
{
    const Params& p = m_params;
    switch (p.kind) {
    case Kind::label: e.label = p.text; break;
    case Kind::value: e.value = p.text; break;
    case Kind::hint: e.hint = p.text; break;
    case Kind::traits: e.traits |= p.traits; break;
    case Kind::removeTraits:
        e.traits &= ~p.traits;
        if (p.traits & AccessibilityTraits::isButton)
            e.press = nullptr;
        break;
    case Kind::action: e.actions.emplace_back(p.text, p.action); break;
    case Kind::press:
        e.traits |= AccessibilityTraits::isButton;
        e.traits &= ~AccessibilityTraits::isStaticText;
        if (!e.press && e.enabled)
            e.press = p.action;
        break;
    case Kind::adjustable:
        e.adjust = p.adjust;
        e.traits |= AccessibilityTraits::isAdjustable;
        break;
    case Kind::textSetter: e.setText = p.setText; break;
    case Kind::valueSetter: e.setValue = p.setValue; break;
    case Kind::hidden:
    case Kind::element: break;
    }
}

namespace {
using K = AccessibilityDesc::Kind;
View wrap(const View& v, K kind, std::string text = {}, int traits = 0)
{
    AccessibilityDesc::Params p;
    p.kind = kind;
    p.text = std::move(text);
    p.traits = traits;
    return View(std::make_shared<const AccessibilityDesc>(v, std::move(p)));
}
View wrap(const View& v, AccessibilityDesc::Params p)
{
    return View(std::make_shared<const AccessibilityDesc>(v, std::move(p)));
}
} // namespace

View View::accessibilityLabel(std::string label) const { return wrap(*this, K::label, std::move(label)); }
View View::accessibilityValue(std::string value) const { return wrap(*this, K::value, std::move(value)); }
View View::accessibilityHint(std::string hint) const { return wrap(*this, K::hint, std::move(hint)); }
View View::accessibilityAddTraits(int traits) const { return wrap(*this, K::traits, {}, traits); }
View View::accessibilityRemoveTraits(int traits) const { return wrap(*this, K::removeTraits, {}, traits); }
View View::accessibilityAction(std::string name, std::function<void()> action) const
{
    AccessibilityDesc::Params p;
    p.kind = K::action;
    p.text = std::move(name);
    p.action = std::move(action);
    return wrap(*this, std::move(p));
}
View View::accessibilityPress(std::function<void()> action) const
{
    AccessibilityDesc::Params p;
    p.kind = K::press;
    p.action = std::move(action);
    return wrap(*this, std::move(p));
}
View View::accessibilityAdjustableAction(std::function<void(AdjustDirection)> adjust) const
{
    AccessibilityDesc::Params p;
    p.kind = K::adjustable;
    p.adjust = std::move(adjust);
    return wrap(*this, std::move(p));
}
View View::accessibilityTextSetter(std::function<void(std::string)> setText) const
{
    AccessibilityDesc::Params p;
    p.kind = K::textSetter;
    p.setText = std::move(setText);
    return wrap(*this, std::move(p));
}
View View::accessibilityValueSetter(std::function<void(double)> setValue) const
{
    AccessibilityDesc::Params p;
    p.kind = K::valueSetter;
    p.setValue = std::move(setValue);
    return wrap(*this, std::move(p));
}
View View::accessibilityHidden(bool hidden) const
{
    AccessibilityDesc::Params p;
    p.kind = K::hidden;
    p.hidden = hidden;
    return wrap(*this, std::move(p));
}
View View::accessibilityElement(AccessibilityChildren children) const
{
    AccessibilityDesc::Params p;
    p.kind = K::element;
    p.children = children;
    return wrap(*this, std::move(p));
}
View View::accessibilityElement() const { return accessibilityElement(AccessibilityChildren::ignore); }

} // namespace qelvane::views
