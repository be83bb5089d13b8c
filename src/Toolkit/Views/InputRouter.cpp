#include "Toolkit/Views/InputRouter.h"

#include "Toolkit/Views/AccessibilityModifiers.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/InputModifiers.h"
#include "Toolkit/Views/MenuButton.h"
#include "Toolkit/Views/ZOrder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qelvane::views {

namespace {

// How far back a drag's velocity looks.
constexpr double kVelocityWindow = 0.1;
// A flick slows at the usual rate (0.998 per millisecond): it travels v·r/(1−r) ms more.
constexpr double kFlickSeconds = 0.998 / (1 - 0.998) / 1000;

// The deepest view drawn at a point, topmost first. For the wheel a scroll view counts as hit
// anywhere in its frame, so a notch over a gap between rows or beside a short row still scrolls it.
const Node* hitNode(const Node& node, Point p, bool wheel = false)
{
    const ViewDesc& d = node.desc();
    if (d.isEmptyPlaceholder())
        return nullptr;
    if (auto q = d.pointForChildren(node, p)) {
        const auto& kids = node.children();
        const auto test = [&](const Node& c) -> const Node* {
            const Rect f = c.presentedFrame();
            return hitNode(c, {q->x - f.x, q->y - f.y}, wheel);
        };
        if (d.lastChildOnTop()) {
            // Topmost first: the reverse of the drawing order.
            if (const std::vector<const Node*> order = paintOrder(node); !order.empty()) {
                for (auto it = order.rbegin(); it != order.rend(); ++it)
                    if (const Node* h = test(**it))
                        return h;
            } else {
                for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                    if (const Node* h = test(**it))
                        return h;
            }
        } else {
            for (const auto& c : kids)
                if (const Node* h = test(*c))
                    return h;
        }
    }
    if (wheel && dynamic_cast<const WheelResponder*>(&d) && rectOf({}, node.size()).contains(p))
        return &node;
    return d.hitsSelf(node, p) ? &node : nullptr;
}

bool enabled(const Node& n) { return n.env().get<IsEnabledKey>(); }

template<class D>
const D* as(const Node& n)
{
    return dynamic_cast<const D*>(&n.desc());
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The first tap in a subtree, for a shortcut that presses its content.
const TapGestureDesc* firstTap(const Node& n)
{
    if (const auto* t = as<TapGestureDesc>(n))
        return t;
    for (const auto& c : n.children())
        if (const auto* t = firstTap(*c))
            return t;
    return nullptr;
}

const Node* findShortcut(const Node& n, const InputEvent& e)
{
    if (!enabled(n))
        return nullptr;
    if (const auto* s = as<ShortcutDesc>(n); s && s->shortcut().matches(e) && firstTap(n))
        return &n;
    for (const auto& c : n.children())
        if (const Node* f = findShortcut(*c, e))
            return f;
    return nullptr;
}

// The enabled menu button on a hit path, unless a tap, press or drag lies deeper.
const Node* menuButtonOn(const std::vector<Node*>& path)
{
    for (const Node* n : path) {
        if (!enabled(*n))
            continue;
        if (as<MenuButtonDesc>(*n))
            return n;
        if (as<TapGestureDesc>(*n) || as<PressDesc>(*n) || as<DragGestureDesc>(*n))
            return nullptr;
    }
    return nullptr;
}

// Qt::Key_* codes.
constexpr int kKeySpace = 0x20, kKeyReturn = 0x01000004, kKeyEnter = 0x01000005, kKeyLeft = 0x01000012,
              kKeyUp = 0x01000013, kKeyRight = 0x01000014, kKeyDown = 0x01000015, kKeyF10 = 0x01000039,
              kKeyMenu = 0x01000055;

// A control the keyboard can press: a single tap or a menu button.
bool isControl(const Node& n)
{
    if (const auto* t = as<TapGestureDesc>(n))
        return t->count() == 1;
    return as<MenuButtonDesc>(n) != nullptr;
}

bool sameFrame(const Rect& a, const Rect& b)
{
    return std::abs(a.x - b.x) < 0.5 && std::abs(a.y - b.y) < 0.5 && std::abs(a.width - b.width) < 0.5 &&
        std::abs(a.height - b.height) < 0.5;
}

// Every view Tab stops at, in reading order: fields and controls that are enabled, drawn, take hits and are
// not hidden from assistive technology (a backdrop's tap). A control over the very frame of the one around
// it (a card's own button inside its element's action) is one stop; a focusable view there (the card's button
// watching its focus) is that stop, in the place of the action around it.
void collectFocusable(const Node& n, std::vector<const Node*>& out, const Node* enclosing = nullptr)
{
    if (!enabled(n) || n.desc().isEmptyPlaceholder())
        return;
    if (const auto* h = as<HitTestingDesc>(n); h && !h->pointForChildren(n, {}))
        return;
    if (const auto* a = as<AccessibilityDesc>(n);
        a && a->params().kind == AccessibilityDesc::Kind::hidden && a->params().hidden)
        return;
    const auto* f = as<FocusableDesc>(n);
    if (f ? f->focusable() : isControl(n) && n.size().width > 0 && n.size().height > 0) {
        const bool sameStop = enclosing && sameFrame(enclosing->presentedWindowFrame(), n.presentedWindowFrame());
        if (sameStop && f && !as<FocusableDesc>(*enclosing)) {
            if (const auto at = std::find(out.rbegin(), out.rend(), enclosing); at != out.rend())
                *at = &n;
            else
                out.push_back(&n);
        } else if (!(sameStop && !f)) {
            out.push_back(&n);
        }
        enclosing = &n;
    }
    for (const auto& c : n.children())
        collectFocusable(*c, out, enclosing);
}

// The control under a view with its very frame (down the chain of single children), as Tab counts it.
Node* controlFilling(Node& n)
{
    for (Node* c = &n; c->children().size() == 1;) {
        c = c->children().front().get();
        if (!sameFrame(c->presentedWindowFrame(), n.presentedWindowFrame()))
            return nullptr;
        if (isControl(*c))
            return c;
    }
    return nullptr;
}

// The context menu around a view, else the first one inside it (a card whose menu lies under its action).
const Node* contextMenuFor(const Node& focused)
{
    for (const Node* n = &focused; n; n = n->parent())
        if (as<ContextMenuDesc>(*n) && enabled(*n))
            return n;
    std::deque<const Node*> queue{&focused};
    while (!queue.empty()) {
        const Node* n = queue.front();
        queue.pop_front();
        if (as<ContextMenuDesc>(*n) && enabled(*n))
            return n;
        for (const auto& c : n->children())
            queue.push_back(c.get());
    }
    return nullptr;
}

} // namespace

bool KeyboardShortcut::matches(const InputEvent& e) const
{
    if (e.kind != InputEvent::Kind::keyDown)
        return false;
    const bool sameKey = e.key == key || (key == returnKey && e.key == enterKey);
    return sameKey && (e.modifiers & InputEvent::allModifiers) == modifiers;
}

Node* InputRouter::hitTest(Point p) const
{
    const Node* root = m_host.root();
    if (!root)
        return nullptr;
    const Rect f = root->presentedFrame();
    return const_cast<Node*>(hitNode(*root, {p.x - f.x, p.y - f.y}));
}

std::vector<Node*> InputRouter::hitPath(Point p) const
{
    std::vector<Node*> path;
    for (Node* n = hitTest(p); n; n = n->parent())
        path.push_back(n);
    return path;
}

bool InputRouter::handle(const InputEvent& e)
{
    m_pointerAt = e.position;
    switch (e.kind) {
    case InputEvent::Kind::pointerDown:
    case InputEvent::Kind::pointerMove:
    case InputEvent::Kind::pointerUp:
    case InputEvent::Kind::pointerEnter:
    case InputEvent::Kind::wheel:
        m_lastPointer = e.position;
        m_globalOffset = {e.globalPosition.x - e.position.x, e.globalPosition.y - e.position.y};
        m_pointerInside = true;
        break;
    case InputEvent::Kind::pointerLeave: m_pointerInside = false; break;
    case InputEvent::Kind::keyDown:
        m_globalOffset = {e.globalPosition.x - e.position.x, e.globalPosition.y - e.position.y};
        break;
    default: break;
    }
    switch (e.kind) {
    case InputEvent::Kind::pointerDown: return pointerDown(e);
    case InputEvent::Kind::pointerMove: return pointerMove(e);
    case InputEvent::Kind::pointerUp: return pointerUp(e);
    case InputEvent::Kind::pointerEnter: updateHover(hitPath(e.position)); return false;
    case InputEvent::Kind::pointerLeave: updateHover({}); return false;
    case InputEvent::Kind::wheel: return wheel(e);
    case InputEvent::Kind::keyDown: return keyDown(e);
    default: return false;
    }
}

bool InputRouter::pointerDown(const InputEvent& e)
{
    const std::vector<Node*> path = hitPath(e.position);
    updateHover(path);
    if (std::exchange(m_focusVisible, false))
        m_host.focusRingMoved(m_focused, 0);
    if (e.button == InputEvent::Button::secondary) {
        for (Node* n : path)
            if (const auto* m = as<ContextMenuDesc>(*n); m && enabled(*n)) {
                m_lastMenu = ContextMenuRequest{n->id(), e.position, e.globalPosition, m->items()};
                if (m_presenter)
                    m_presenter(*m_lastMenu);
                return true;
            }
        return false;
    }
    if (e.button != InputEvent::Button::primary)
        return false;
    if (const Node* m = menuButtonOn(path)) {
        // The menu hangs under the button, wherever in it the click landed.
        const Rect f = m->presentedWindowFrame();
        const Point at{f.x, f.y + f.height};
        const Point global{e.globalPosition.x + at.x - e.position.x, e.globalPosition.y + at.y - e.position.y};
        m_lastMenu = ContextMenuRequest{m->id(), at, global, as<MenuButtonDesc>(*m)->items(), f};
        if (m_presenter)
            m_presenter(*m_lastMenu);
        return true;
    }

    Press p;
    p.start = e.position;
    p.startTime = e.timestamp;
    p.clickCount = std::max(1, e.clickCount);
    p.samples.push_back({e.timestamp, e.position});
    NodeId anyTap = 0;
    for (Node* n : path) { // deepest first
        if (!enabled(*n))
            continue;
        if (const auto* t = as<TapGestureDesc>(*n)) {
            // The deepest tap for this click count wins; a single tap answers any other click.
            if (!p.tap && t->count() == p.clickCount)
                p.tap = n->id();
            if (!anyTap && t->count() == 1)
                anyTap = n->id();
        }
        if (!p.press && as<PressDesc>(*n))
            p.press = n->id();
        if (!p.drag && as<DragGestureDesc>(*n))
            p.drag = n->id();
    }
    if (!p.tap)
        p.tap = anyTap;
    bool took = false;
    for (Node* n : path)
        if (const auto* f = as<FocusableDesc>(*n); f && f->focusable() && enabled(*n)) {
            setFocus(n->id());
            took = true;
            break;
        }
    if (!p.tap && !p.press && !p.drag)
        return took;
    p.tapAlive = p.tap != 0;
    p.pressAlive = p.press != 0;
    m_press = std::move(p);
    if (m_press->press)
        if (Node* n = m_host.find(m_press->press))
            as<PressDesc>(*n)->pressing(true);
    // A drag with no minimum distance claims the pointer as it goes down: a click is its first change.
    if (m_press->drag)
        if (Node* n = m_host.find(m_press->drag); n && as<DragGestureDesc>(*n)->drag().minimumDistance() <= 0) {
            m_press->dragClaimed = true;
            cancelPress(*m_press);
            as<DragGestureDesc>(*n)->drag().changed(dragValue(*m_press, *n, e));
        }
    return true;
}

void InputRouter::cancelPress(Press& p)
{
    p.tapAlive = false;
    if (!p.pressAlive)
        return;
    p.pressAlive = false;
    if (Node* n = m_host.find(p.press))
        if (const auto* d = as<PressDesc>(*n))
            d->pressing(false);
}

DragValue InputRouter::dragValue(const Press& p, const Node& node, const InputEvent& e) const
{
    const Rect f = node.presentedWindowFrame();
    DragValue v;
    v.startLocation = {p.start.x - f.x, p.start.y - f.y};
    v.location = {e.position.x - f.x, e.position.y - f.y};
    v.translation = {e.position.x - p.start.x, e.position.y - p.start.y};
    v.time = e.timestamp;
    const Sample& first = p.samples.front();
    const double dt = e.timestamp - first.time;
    if (dt > 0)
        v.velocity = {(e.position.x - first.position.x) / dt, (e.position.y - first.position.y) / dt};
    v.predictedEndTranslation = {v.translation.x + v.velocity.x * kFlickSeconds,
                                 v.translation.y + v.velocity.y * kFlickSeconds};
    v.predictedEndLocation = {v.startLocation.x + v.predictedEndTranslation.x,
                              v.startLocation.y + v.predictedEndTranslation.y};
    return v;
}

bool InputRouter::pointerMove(const InputEvent& e)
{
    if (!m_press) {
        updateHover(hitPath(e.position));
        return false;
    }
    Press& p = *m_press;
    p.samples.push_back({e.timestamp, e.position});
    while (p.samples.size() > 2 && e.timestamp - p.samples.front().time > kVelocityWindow + 1e-9)
        p.samples.pop_front();
    const double moved = distance(e.position, p.start);
    if (p.pressAlive)
        if (Node* n = m_host.find(p.press); !n || moved > as<PressDesc>(*n)->maximumDistance())
            cancelPress(p);
    if (p.drag) {
        Node* n = m_host.find(p.drag);
        const auto* d = n ? as<DragGestureDesc>(*n) : nullptr;
        if (!d) {
            p.drag = 0;
        } else {
            if (!p.dragClaimed && moved >= d->drag().minimumDistance() && moved > 0) {
                p.dragClaimed = true;
                cancelPress(p);
            }
            if (p.dragClaimed)
                d->drag().changed(dragValue(p, *n, e));
        }
    }
    updateHover(hitPath(e.position));
    return true;
}

bool InputRouter::pointerUp(const InputEvent& e)
{
    if (!m_press)
        return false;
    Press p = std::move(*m_press);
    m_press.reset();
    if (p.dragClaimed)
        if (Node* n = m_host.find(p.drag))
            if (const auto* d = as<DragGestureDesc>(*n)) {
                p.samples.push_back({e.timestamp, e.position});
                while (p.samples.size() > 2 && e.timestamp - p.samples.front().time > kVelocityWindow + 1e-9)
                    p.samples.pop_front();
                d->drag().ended(dragValue(p, *n, e));
            }
    if (p.pressAlive) {
        p.pressAlive = false;
        if (Node* n = m_host.find(p.press))
            as<PressDesc>(*n)->pressing(false);
    }
    // A tap counts when the release is still over the view that took the press.
    if (p.tapAlive)
        if (Node* n = m_host.find(p.tap)) {
            const std::vector<Node*> path = hitPath(e.position);
            if (std::find(path.begin(), path.end(), n) != path.end()) {
                const Rect f = n->presentedWindowFrame();
                as<TapGestureDesc>(*n)->fireAt({e.position.x - f.x, e.position.y - f.y});
            }
        }
    updateHover(hitPath(e.position));
    return true;
}

std::vector<Node*> InputRouter::wheelPath(Point p) const
{
    std::vector<Node*> path;
    if (const Node* root = m_host.root()) {
        const Rect f = root->presentedFrame();
        for (auto* n = const_cast<Node*>(hitNode(*root, {p.x - f.x, p.y - f.y}, true)); n; n = n->parent())
            path.push_back(n);
    }
    return path;
}

bool InputRouter::wheel(const InputEvent& e)
{
    // Innermost scroll view first; one at its end passes the notch on to the next one out.
    for (Node* n : wheelPath(e.position))
        if (const auto* w = dynamic_cast<const WheelResponder*>(&n->desc()); w && w->wheel(*n, e))
            return true;
    return false;
}

void InputRouter::updateHover(const std::vector<Node*>& path)
{
    m_hoverLocations.update(m_host, path, m_pointerAt);
    std::vector<NodeId> now;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (as<HoverDesc>(**it))
            now.push_back((*it)->id());
    if (now == m_hovered)
        return;
    const std::vector<NodeId> before = std::exchange(m_hovered, now);
    const auto has = [](const std::vector<NodeId>& v, NodeId id) {
        return std::find(v.begin(), v.end(), id) != v.end();
    };
    // Exits first, innermost first; then entries, outermost first.
    for (auto it = before.rbegin(); it != before.rend(); ++it)
        if (!has(now, *it))
            if (Node* n = m_host.find(*it))
                if (const auto* h = as<HoverDesc>(*n))
                    h->hover(false);
    for (NodeId id : now)
        if (!has(before, id))
            if (Node* n = m_host.find(id))
                if (const auto* h = as<HoverDesc>(*n))
                    h->hover(true);
}

void InputRouter::setFocus(NodeId id)
{
    if (id == m_focused)
        return;
    const NodeId before = std::exchange(m_focused, id);
    if (Node* n = before ? m_host.find(before) : nullptr)
        if (const auto* f = as<FocusableDesc>(*n))
            f->focusChanged(false);
    if (Node* n = id ? m_host.find(id) : nullptr)
        if (const auto* f = as<FocusableDesc>(*n))
            f->focusChanged(true);
}

void InputRouter::nodeGone(NodeId id)
{
    if (id == m_focused)
        m_focused = 0;
}

std::vector<Node*> InputRouter::focusPath() const
{
    Node* start = m_focused ? m_host.find(m_focused) : nullptr;
    if (!start) {
        // Nothing focused: the modifiers around the whole screen still hear keys.
        start = m_host.root();
        while (start && start->children().size() == 1)
            start = start->child(0);
    }
    std::vector<Node*> path;
    for (Node* n = start; n; n = n->parent())
        path.push_back(n);
    return path;
}

bool InputRouter::moveFocus(bool backwards)
{
    std::vector<const Node*> all;
    if (m_host.root())
        collectFocusable(*m_host.root(), all);
    if (all.empty())
        return false;
    auto it = std::find_if(all.begin(), all.end(), [&](const Node* n) { return n->id() == m_focused; });
    std::size_t i = 0;
    if (it != all.end()) {
        const std::size_t at = static_cast<std::size_t>(it - all.begin());
        i = backwards ? (at + all.size() - 1) % all.size() : (at + 1) % all.size();
    } else if (backwards) {
        i = all.size() - 1;
    }
    focusByKey(all[i]->id());
    return true;
}

void InputRouter::focusByKey(NodeId id)
{
    const NodeId before = m_focused;
    setFocus(id);
    m_focusVisible = true;
    m_host.focusRingMoved(before, id);
    revealFocused();
}

bool InputRouter::moveFocusToward(int dx, int dy)
{
    // A text field keeps its arrows (an unused one does not carry focus out of it).
    Node* from = m_focused ? m_host.find(m_focused) : nullptr;
    if (!from || !(isControl(*from) || (as<FocusableDesc>(*from) && controlFilling(*from))))
        return false;
    std::vector<const Node*> all;
    if (m_host.root())
        collectFocusable(*m_host.root(), all);
    const Rect a = from->presentedWindowFrame();
    const Point c{a.x + a.width / 2, a.y + a.height / 2};
    const Node* best = nullptr;
    double bestScore = 0;
    for (const Node* n : all) {
        if (n == from)
            continue;
        const Rect b = n->presentedWindowFrame();
        // Ahead: past the focused view's edge on that side; then the nearest, favouring the same row or column.
        const double ahead = dx > 0 ? b.x - (a.x + a.width)
            : dx < 0                ? a.x - (b.x + b.width)
            : dy > 0                ? b.y - (a.y + a.height)
                                    : a.y - (b.y + b.height);
        if (ahead < -1)
            continue;
        // Across: how far apart the two lie the other way, nothing when they overlap (a full-width card right
        // below a half-width one is the one below it); the centres break ties.
        const Point o{b.x + b.width / 2, b.y + b.height / 2};
        const double gap = dx != 0 ? std::max({0.0, b.y - (a.y + a.height), a.y - (b.y + b.height)})
                                   : std::max({0.0, b.x - (a.x + a.width), a.x - (b.x + b.width)});
        const double centres = dx != 0 ? std::abs(o.y - c.y) : std::abs(o.x - c.x);
        const double score = std::max(0.0, ahead) + 2 * gap + 0.01 * centres;
        if (!best || score < bestScore)
            best = n, bestScore = score;
    }
    if (!best)
        return false;
    focusByKey(best->id());
    return true;
}

bool InputRouter::activateFocused(const InputEvent& e)
{
    if (e.modifiers & InputEvent::allModifiers)
        return false;
    if (e.key != kKeySpace && e.key != kKeyReturn && e.key != kKeyEnter)
        return false;
    Node* n = m_focused ? m_host.find(m_focused) : nullptr;
    if (!n || !enabled(*n))
        return false;
    // A focusable view watching the control it wraps is that control's one stop: it presses the control.
    if (as<FocusableDesc>(*n))
        if (Node* inner = controlFilling(*n))
            n = inner;
    if (const auto* t = as<TapGestureDesc>(*n)) {
        t->fire();
        return true;
    }
    return openMenuOf(n->id());
}

bool InputRouter::openMenuOf(NodeId id)
{
    Node* n = id ? m_host.find(id) : nullptr;
    const auto* m = n ? as<MenuButtonDesc>(*n) : nullptr;
    if (!m || !enabled(*n))
        return false;
    const Rect f = n->presentedWindowFrame();
    const Point at{f.x, f.y + f.height};
    m_lastMenu =
        ContextMenuRequest{n->id(), at, {at.x + m_globalOffset.x, at.y + m_globalOffset.y}, m->items(), f};
    if (m_presenter)
        m_presenter(*m_lastMenu);
    return true;
}

bool InputRouter::openMenuByKey()
{
    const Node* f = m_focused ? m_host.find(m_focused) : nullptr;
    const Node* n = f ? contextMenuFor(*f) : nullptr;
    if (!n)
        return false;
    // Near the focused view's top-left corner, where a click could have put it.
    const Rect r = f->presentedWindowFrame();
    const Point at{r.x + std::min(24.0, r.width / 2), r.y + std::min(24.0, r.height / 2)};
    m_lastMenu = ContextMenuRequest{
        n->id(), at, {at.x + m_globalOffset.x, at.y + m_globalOffset.y}, as<ContextMenuDesc>(*n)->items()};
    if (m_presenter)
        m_presenter(*m_lastMenu);
    return true;
}

void InputRouter::revealFocused()
{
    Node* f = m_focused ? m_host.find(m_focused) : nullptr;
    if (!f)
        return;
    Rect r = f->presentedWindowFrame();
    for (Node* n = f->parent(); n; n = n->parent())
        if (const auto* w = dynamic_cast<const WheelResponder*>(&n->desc())) {
            const Point moved = w->reveal(*n, r);
            r.x -= moved.x;
            r.y -= moved.y;
        }
}

bool InputRouter::keyDown(const InputEvent& e)
{
    for (Node* n : focusPath())
        if (const auto* k = as<KeyPressDesc>(*n); k && enabled(*n) && k->handle(e))
            return true;
    if (activateFocused(e))
        return true;
    if (!(e.modifiers & InputEvent::allModifiers)) {
        const int dx = e.key == kKeyLeft ? -1 : e.key == kKeyRight ? 1 : 0;
        const int dy = e.key == kKeyUp ? -1 : e.key == kKeyDown ? 1 : 0;
        if ((dx || dy) && moveFocusToward(dx, dy))
            return true;
    }
    if ((e.key == kKeyMenu && !(e.modifiers & InputEvent::allModifiers)) ||
        (e.key == kKeyF10 && (e.modifiers & InputEvent::allModifiers) == InputEvent::shift))
        if (openMenuByKey())
            return true;
    if (scrollByKey(e))
        return true;
    if (e.key == 0x01000001 /* Qt::Key_Tab */ && !(e.modifiers & ~InputEvent::shift))
        return moveFocus(e.has(InputEvent::shift));
    if (e.key == 0x01000002 /* Qt::Key_Backtab */)
        return moveFocus(true);
    if (Node* root = m_host.root())
        if (const Node* s = findShortcut(*root, e)) {
            firstTap(*s)->fire();
            return true;
        }
    return false;
}

bool InputRouter::scrollByKey(const InputEvent& e)
{
    // The scroll view around the focused view, else the one under the pointer, else the outermost.
    std::vector<Node*> candidates;
    if (m_focused)
        if (Node* n = m_host.find(m_focused))
            for (; n; n = n->parent())
                candidates.push_back(n);
    if (candidates.empty() && m_pointerInside)
        candidates = wheelPath(m_lastPointer);
    if (candidates.empty())
        if (Node* root = m_host.root()) {
            std::deque<Node*> queue{root};
            while (!queue.empty()) {
                Node* n = queue.front();
                queue.pop_front();
                if (dynamic_cast<const WheelResponder*>(&n->desc()) && enabled(*n)) {
                    candidates.push_back(n);
                    break;
                }
                for (const auto& c : n->children())
                    queue.push_back(c.get());
            }
        }
    for (Node* n : candidates)
        if (const auto* w = dynamic_cast<const WheelResponder*>(&n->desc()); w && enabled(*n) && w->scrollKey(*n, e))
            return true;
    return false;
}

std::optional<std::string> InputRouter::helpAt(Point p, Rect* frame) const
{
    for (Node* n : hitPath(p))
        if (const auto* h = as<HelpDesc>(*n)) {
            if (frame)
                *frame = n->presentedWindowFrame();
            return h->text();
        }
    return std::nullopt;
}

} // namespace qelvane::views
