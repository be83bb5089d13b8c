#pragma once

#include "Core/Runtime/Observable.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Views/Env.h"
#include "Toolkit/Views/Geometry.h"
#include "Toolkit/Views/Key.h"
#include "Toolkit/Views/ViewDesc.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace qelvane::views {

class Animation;
class Ctx;
class DragGesture;
struct KeyboardShortcut;
struct MenuItem;
struct InputEvent;
enum class AccessibilityChildren;
enum class AdjustDirection;
class Shape;
struct AnimatableMask;
class Transition;
struct ContentTransition;
struct Namespace;
struct HoverPhase;
struct Transaction;
enum class MatchedProperties;
class Style;
struct GeometryProxy;
enum class Truncation;
enum class TextAlignment;
enum class SymbolRenderingMode;

template<class C>
concept Component = requires(const C& c, Ctx& cx)
{
    {
        c.body(cx)
        } -> std::convertible_to<View>;
}
|| requires(const C& c, Ctx& cx, typename C::Local& local)
{
    {
        c.body(cx, local)
        } -> std::convertible_to<View>;
};

template<class C>
std::shared_ptr<const ViewDesc> makeComponentDesc(C c);

// A cheap value that describes a piece of UI; screens build them from state on every
// evaluation. Each modifier wraps the view it is applied to, so order matters as it reads.
class View {
public:
    View(); // an empty view
    explicit View(std::shared_ptr<const ViewDesc> desc) : m_desc(std::move(desc)) {}
    template<Component C>
    View(C component) : m_desc(makeComponentDesc(std::move(component)))
    {}

    const ViewDesc& desc() const { return *m_desc; }
    const std::shared_ptr<const ViewDesc>& descPtr() const { return m_desc; }
    const std::optional<Key>& key() const { return m_key; }
    std::type_index tag() const { return typeid(*m_desc); }
    // Whether this stands for the same view as `other` without looking below it: the same description, or
    // the same component with equal properties (whose body would not run again). Views that wrap content
    // compare it this way, so a parent rebuilt around an unchanged component leaves the wrapper alone.
    bool sameAs(const View& other) const;

    // Identity
    View id(Key key) const;

    // Layout
    View padding(double all) const { return padding(EdgeInsets::all(all)); }
    View padding(EdgeInsets insets) const;
    View frame(std::optional<double> width, std::optional<double> height,
               Alignment alignment = Alignment::center()) const;
    struct Flex {
        std::optional<double> minWidth{};
        std::optional<double> idealWidth{};
        std::optional<double> maxWidth{};
        std::optional<double> minHeight{};
        std::optional<double> idealHeight{};
        std::optional<double> maxHeight{};
        Alignment alignment = Alignment::center();
    };
    View frame(const Flex& flex) const;
    View fixedSize(Axes axes = Axes::both) const;
    View layoutPriority(double priority) const;
    View offset(double x, double y) const;
    View overlay(View content, Alignment alignment = Alignment::center()) const;
    View background(View content, Alignment alignment = Alignment::center()) const;
    View aspectRatio(double widthOverHeight) const;

    // Geometry
    View coordinateSpace(std::string name) const;
    // Called after layout whenever the frame in `space` changed ("" is the window).
    View onGeometryChange(std::function<void(const Rect&)> action, std::string space = {}) const;

    // Text and symbols (environment values, inherited by everything below)
    View font(const gfx::Font& font) const;
    View foregroundStyle(const Style& style) const;
    View lineLimit(std::optional<int> lines) const;
    View truncationMode(Truncation mode) const;
    View minimumScaleFactor(double factor) const;
    View monospacedDigit(bool on = true) const;
    View tracking(double points) const;
    View multilineTextAlignment(TextAlignment alignment) const;
    View symbolRenderingMode(SymbolRenderingMode mode) const; // Graphic.h

    // Drawing effects (they change what is drawn, never the layout)
    View opacity(double alpha) const;
    View blendMode(gfx::BlendMode mode) const;
    View clipShape(const Shape& shape) const;
    View clipped() const;
    // Keeps only a rounded rectangle computed from the mask's own animatable data, which moves under
    // animations and transactions like the other effects (AnimatableMask.h).
    View animatableMask(AnimatableMask mask) const;
    View shadow(const Style& color, double radius, double x = 0, double y = 0) const;
    // Everything drawn below, composed on its own, then its colours moved toward grey: 1 keeps them,
    // 0 leaves greys (a saturation filter over a transparency layer).
    View saturation(double amount) const;
    // Adds `amount` to red, green and blue of everything drawn below, each kept within 0 and 1.
    View brightness(double amount) const;
    View scaleEffect(double scale, UnitPoint anchor = UnitPoint::center()) const;
    View scaleEffect(double sx, double sy, UnitPoint anchor = UnitPoint::center()) const;
    View rotationEffect(double radians, UnitPoint anchor = UnitPoint::center()) const;
    // Draws the subtree on its own layer first, so opacity and blending apply to the group.
    View compositingGroup() const;
    // The views below that repaint on frames of their own (rings sweeping, numbers rolling, charts sliding)
    // are composed as one: each of their frames draws this subtree alone, between kept pictures of what lies
    // under and over it, and walks nothing else. Nothing drawn changes. For a group of gauges that move
    // together, which would redraw each other's pictures if each kept its own.
    View composesFramesTogether() const;
    // Where the view stands among its container's children: above those of a lower index, below those of a
    // higher one, in its place among equals (0 when unset). The pointer meets the topmost first.
    View zIndex(double z) const;
    // Draws the subtree into a bitmap at the device scale (all it draws, overflow included) once it has
    // held still for a frame, or at once when it moves from the first frame it is drawn in (a page sliding
    // in), and stamps that afterwards, upright on whole device pixels or turned:
    // for pages that slide, cards that jiggle or are carried, content repainted around moving parts.
    // The bitmap is dropped when `key`, the size or the scale changes, or when anything below changes
    // how it looks (a new value, a move, an animation frame, a read drawn anew); a change that
    // repaints only a corner draws without a bitmap until the whole of it is painted again.
    View drawingCache(std::uint64_t key = 0) const;
    // The same while `on`; off, it keeps no bitmap and draws the subtree as it is, and the tree keeps its
    // shape either way (a card that is carried for a while).
    View drawingCache(bool on, std::uint64_t key) const;
    // While it or a view around it moves, draws the subtree once into a bitmap at the scale it has at rest
    // and stamps that, scaled and moved, on every frame of the move (a page growing out of a card); what
    // changes below during the move shows when it ends. At rest it draws as it is.
    View pictureWhileMoving() const;
    View hidden(bool isHidden = true) const;

    // Lifecycle: after the first layout that shows it; when it is removed; when `value`
    // differs from the previous evaluation's (with the old and the new value).
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;
    template<std::equality_comparable T, class F>
    View onChange(T value, F action) const;

    // Environment
    template<EnvKey K>
    View environment(typename K::Value value) const;

    // Animation. How the view enters and leaves; the animation of changes below when
    // `value` changed in this update (nullopt: they snap); any edit of the transaction.
    View transition(Transition transition) const;
    template<std::equality_comparable T>
    View animation(std::optional<Animation> animation, T value) const;
    View transaction(std::function<void(Transaction&)> edit) const;
    // One element across the tree: a view inserted under the same id and namespace as one
    // removed in the same change flies from the other's frame; a follower (not the
    // source) takes the source's frame, or just its position or size.
    View matchedGeometry(std::string id, Namespace ns, MatchedProperties properties,
                         UnitPoint anchor = UnitPoint::center(), bool isSource = true,
                         bool hidesLeaver = false) const;
    View matchedGeometry(std::string id, Namespace ns) const;
    // How the text below changes its content (digits that roll).
    View contentTransition(ContentTransition transition) const;

    // Pointer input. A tap fires on release over the view (`count` clicks); a press reports
    // while the pointer is down, and ends early once it has moved beyond `maximumDistance`;
    // a drag claims the pointer after its minimum distance and cancels both.
    View onTapGesture(std::function<void()> action) const { return onTapGesture(1, std::move(action)); }
    View onTapGesture(int count, std::function<void()> action) const;
    // A single tap that reports where it landed, in the view's own space (y down from its top).
    View onTapLocation(std::function<void(Point)> action) const;
    View onPressingChanged(std::function<void(bool)> pressing, double maximumDistance = 10) const;
    View gesture(DragGesture drag) const;
    View onHover(std::function<void(bool)> action) const;
    // The pointer's location in the view's space on every move over it, then its end
    // (HoverLocation.h).
    View onContinuousHover(std::function<void(HoverPhase)> action) const;
    // Hit testing: the view takes hits in this shape only (whatever it draws); or none at all.
    View contentShape(const Shape& shape) const;
    View allowsHitTesting(bool enabled) const;

    // Keys. A focusable view takes focus when clicked and with Tab; keys go to the focused
    // view and then its ancestors (with no focus, to the modifiers around the whole screen).
    // The handler returns true when it used the key.
    View focusable(bool isFocusable = true, std::function<void(bool)> onFocusChange = {}) const;
    // Focusable, with its focus bound both ways: setting `isFocused` moves focus here (or
    // away), and focus moving writes it.
    View focused(Observable<bool>& isFocused) const;
    View onKeyPress(std::function<bool(const InputEvent&)> handler) const;
    // Presses the tap of this view when the keys are pressed anywhere in the host.
    View keyboardShortcut(KeyboardShortcut shortcut) const;

    // A secondary click shows these items; a pointer resting on the view shows the tooltip.
    View contextMenu(std::vector<MenuItem> items) const;
    View help(std::string text) const;

    // Accessibility. Properties go to the element below (several elements below become
    // one); traits are AccessibilityTraits bits; a tap makes a button.
    View accessibilityLabel(std::string label) const;
    View accessibilityValue(std::string value) const;
    View accessibilityHint(std::string hint) const;
    View accessibilityAddTraits(int traits) const;
    // Takes traits away; without isButton the element no longer presses (a tap that is no button to a reader).
    View accessibilityRemoveTraits(int traits) const;
    View accessibilityAction(std::string name, std::function<void()> action) const;
    // A button to assistive technology alone: its press runs `action` (when nothing below presses already);
    // the pointer and the keyboard are not changed.
    View accessibilityPress(std::function<void()> action) const;
    // A slider: assistive technology raises and lowers it through this.
    View accessibilityAdjustableAction(std::function<void(AdjustDirection)> adjust) const;
    // A slider's value set by number (in the units its value reads in, "40%" being 40); without it a number
    // set is stepped to through the adjustable action.
    View accessibilityValueSetter(std::function<void(double)> setValue) const;
    // A text field: assistive technology edits its text through this.
    View accessibilityTextSetter(std::function<void(std::string)> setText) const;
    // Decorations: left out with everything below.
    View accessibilityHidden(bool hidden = true) const;
    View accessibilityElement(AccessibilityChildren children) const;
    View accessibilityElement() const; // ignoring its children

private:
    std::shared_ptr<const ViewDesc> m_desc;
    std::optional<Key> m_key;
};

// `when(cond, v)` keeps its slot when false, so siblings keep their identity.
View when(bool condition, View content);
// Two arms with distinct identities: a switch is a removal plus an insertion.
View branch(bool condition, View whenTrue, View whenFalse);

// Children of a container: views, and lists of views (from ForEach) flattened in place:
// `VStack({header, ForEach(rows, ...), footer})`.
class Children {
public:
    // One entry of a children list: a view or a list of views.
    struct Item {
        std::vector<View> views;
        Item(View v) : views{std::move(v)} {}
        Item(std::vector<View> vs) : views(std::move(vs)) {}
        template<Component C>
        Item(C c) : views{View(std::move(c))}
        {}
    };

    Children() = default;
    Children(std::initializer_list<Item> items)
    {
        for (const auto& item : items)
            add(item.views);
    }
    Children(std::vector<View> views) : m_views(std::move(views)) {}
    Children& add(View v)
    {
        m_views.push_back(std::move(v));
        return *this;
    }
    Children& add(const std::vector<View>& vs)
    {
        m_views.insert(m_views.end(), vs.begin(), vs.end());
        return *this;
    }
    std::vector<View> take() && { return std::move(m_views); }

private:
    std::vector<View> m_views;
};

// One keyed view per item: `ForEach(items, [](auto& i) { return i.id; }, [](auto& i) { ... })`.
template<class Range, class KeyFn, class MakeFn>
std::vector<View> ForEach(const Range& items, KeyFn keyOf, MakeFn make)
{
    std::vector<View> out;
    for (const auto& item : items)
        out.push_back(View(make(item)).id(Key(keyOf(item))));
    return out;
}

// A callback prop that always compares equal, so closures never force a rebuild.
template<class Sig = void()>
class Action {
public:
    Action() = default;
    template<class F>
    Action(F f) : m_fn(std::move(f))
    {}
    template<class... A>
    void operator()(A&&... a) const
    {
        if (m_fn)
            m_fn(std::forward<A>(a)...);
    }
    explicit operator bool() const { return static_cast<bool>(m_fn); }
    bool operator==(const Action&) const { return true; }

private:
    std::function<Sig> m_fn;
};

} // namespace qelvane::views

#include "Toolkit/Views/Component.h"
#include "Toolkit/Views/Input.h"
#include "Toolkit/Views/Accessibility.h"
#include "Toolkit/Views/EnvironmentDesc.h"
#include "Toolkit/Views/Lifecycle.h"
#include "Toolkit/Views/AnimationModifier.h"
