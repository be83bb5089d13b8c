#include "Platform/Views/InputModifiers.h"

#include "Platform/Views/Host.h"

namespace qelvane::views {

namespace {
template <class D, class... A>
View wrap(const View& v, A&&... args) {
    return View(std::make_shared<const D>(v, std::forward<A>(args)...));
}
} // namespace

View View::onTapGesture(int count, std::function<void()> action) const {
    return wrap<TapGestureDesc>(*this, std::max(1, count), std::move(action));
}
View View::onTapLocation(std::function<void(Point)> action) const {
    return wrap<TapGestureDesc>(*this, std::move(action));
}
View View::onPressingChanged(std::function<void(bool)> pressing, double maximumDistance) const {
    return wrap<PressDesc>(*this, std::move(pressing), maximumDistance);
}
View View::gesture(DragGesture drag) const { return wrap<DragGestureDesc>(*this, std::move(drag)); }
View View::onHover(std::function<void(bool)> action) const { return wrap<HoverDesc>(*this, std::move(action)); }
View View::contentShape(const Shape& shape) const { return wrap<ContentShapeDesc>(*this, shape); }
View View::allowsHitTesting(bool enabled) const { return wrap<HitTestingDesc>(*this, enabled); }
View View::focusable(bool isFocusable, std::function<void(bool)> onFocusChange) const {
    return wrap<FocusableDesc>(*this, isFocusable, std::move(onFocusChange));
}
View View::focused(Observable<bool>& isFocused) const {
    return wrap<FocusableDesc>(*this, true, std::function<void(bool)>{}, &isFocused);
}

namespace {
struct FocusBinding {
    ObservationTracking tracking;
    ~FocusBinding() { tracking.cancel(); }
};
} // namespace

void FocusableDesc::afterLayout(Node& node) const {
    if (!m_binding) return;
    Host& host = node.host();
    auto& state = node.local<FocusBinding>();
    state.tracking.cancel();
    bool wanted = false;
    state.tracking = withObservationTracking([&] { wanted = m_binding->get(); },
                                             [&host] { host.afterUpdate([] {}); }); // hooks run again
    const bool has = host.focusedNode() == node.id();
    if (wanted && !has && m_focusable) host.setFocus(node.id());
    else if (!wanted && has) host.setFocus(0);
}

View View::onKeyPress(std::function<bool(const InputEvent&)> handler) const {
    return wrap<KeyPressDesc>(*this, std::move(handler));
}
View View::keyboardShortcut(KeyboardShortcut shortcut) const { return wrap<ShortcutDesc>(*this, shortcut); }
View View::contextMenu(std::vector<MenuItem> items) const { return wrap<ContextMenuDesc>(*this, std::move(items)); }
View View::help(std::string text) const { return wrap<HelpDesc>(*this, std::move(text)); }

} // namespace qelvane::views
