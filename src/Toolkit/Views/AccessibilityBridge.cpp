#include "Toolkit/Views/AccessibilityBridge.h"

#include "Toolkit/Views/HostWidget.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <charconv>
#include <optional>
#include <vector>

namespace qelvane::views {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Qt's AT-SPI bridge passes our rectangles and the points it is asked about through as they are, and a
// reader measures the screen in its pixels: at a scale factor of 2 a rectangle in Qt's points would sit at
// half its place. So rectangles go out, and points come in, in the screen's pixels (about its origin, which
// Qt keeps where it is).
QPointF toScreenPixels(const QWidget& w, QPointF p)
{
    const QScreen* screen = w.screen();
    if (!screen)
        return p;
    const QPointF origin = screen->geometry().topLeft();
    return origin + (p - origin) * screen->devicePixelRatio();
}

QPoint fromScreenPixels(const QWidget& w, QPoint p)
{
    const QScreen* screen = w.screen();
    if (!screen)
        return p;
    const QPointF origin = screen->geometry().topLeft();
    return (origin + (QPointF(p) - origin) / screen->devicePixelRatio()).toPoint();
}

// A rectangle in the widget's points, as the screen's pixels place it.
QRect screenRect(const QWidget& w, const QRectF& local)
{
    const qreal scale = w.screen() ? w.screen()->devicePixelRatio() : 1.0;
    return QRectF(toScreenPixels(w, w.mapToGlobal(local.topLeft())), local.size() * scale).toAlignedRect();
}

QRect globalRect(HostWidget& w, const Rect& r) { return screenRect(w, QRectF(r.x, r.y, r.width, r.height)); }

// Whether the element at `r` holds a point the reader asked about in screen pixels.
bool holds(HostWidget& w, const Rect& r, int x, int y)
{
    const QPoint p = w.mapFromGlobal(fromScreenPixels(w, QPoint(x, y)));
    return QRectF(r.x, r.y, r.width, r.height).contains(p);
}

// The number a value starts with ("40%", "3 of 13", "1,284 of 2,000 Fish"), if any, its thousands commas
// passed over; from_chars reads it the same in every locale.
std::optional<double> leadingNumber(const std::string& value, std::size_t from = 0)
{
    if (from >= value.size())
        return std::nullopt;
    std::string digits;
    for (std::size_t i = from; i < value.size(); ++i) {
        const char c = value[i];
        const bool grouping = c == ',' && i > from && std::isdigit(static_cast<unsigned char>(value[i - 1])) &&
            i + 1 < value.size() && std::isdigit(static_cast<unsigned char>(value[i + 1]));
        if (grouping)
            continue;
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && !(c == '-' && i == from))
            break;
        digits += c;
    }
    double v = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (result.ec != std::errc() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The whole a count is out of ("3 of 13": 13).
std::optional<double> countOutOf(const std::string& value)
{
    const std::size_t of = value.find(" of ");
    if (of == std::string::npos || !leadingNumber(value))
        return std::nullopt;
    return leadingNumber(value, of + 4);
}

// One semantic element: a virtual child of the host widget, found again by its node id.

class AccessibleElement final : public QAccessibleInterface,
                                public QAccessibleActionInterface,
                                public QAccessibleValueInterface,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
public:
    AccessibleElement(HostWidget& widget, NodeId id) : m_widget(&widget), m_id(id) {}

    bool isValid() const override { return m_widget && bridge().find(m_id); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const SemanticElement* e = element();
        if (!e)
            return nullptr;
        for (const auto& c : e->children)
            if (holds(*m_widget, c.frame, x, y))
                return bridge().interfaceFor(c.id);
        return nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        if (!m_widget)
            return nullptr;
        const NodeId p = bridge().parentOf(m_id);
        return p ? bridge().interfaceFor(p) : bridge().hostInterface();
    }
    QAccessibleInterface* child(int index) const override
    {
        const SemanticElement* e = element();
        if (!e || index < 0 || index >= static_cast<int>(e->children.size()))
            return nullptr;
        return bridge().interfaceFor(e->children[static_cast<std::size_t>(index)].id);
    }
    int childCount() const override
    {
        const SemanticElement* e = element();
        return e ? static_cast<int>(e->children.size()) : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* c = dynamic_cast<const AccessibleElement*>(child);
        if (!c || !m_widget || bridge().parentOf(c->m_id) != m_id)
            return -1;
        return bridge().indexOf(c->m_id);
    }

    QString text(QAccessible::Text t) const override
    {
        const SemanticElement* e = element();
        if (!e)
            return {};
        switch (t) {
        case QAccessible::Name: return qs(e->label);
        case QAccessible::Value: return qs(e->value);
        case QAccessible::Description: return qs(description(*e));
        case QAccessible::Help: return qs(e->hint);
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const SemanticElement* e = element();
        return e ? globalRect(*m_widget, e->frame) : QRect();
    }
    QAccessible::Role role() const override
    {
        const SemanticElement* e = element();
        if (!e)
            return QAccessible::NoRole;
        using namespace AccessibilityTraits;
        if (e->traits & isAdjustable)
            return QAccessible::Slider;
        if (e->traits & isProgress)
            return QAccessible::ProgressBar;
        if (e->traits & isTextField)
            return QAccessible::EditableText;
        if (e->traits & isRadio)
            return QAccessible::RadioButton;
        if (e->traits & isTab)
            return QAccessible::PageTab;
        if (e->traits & isComboBox)
            return QAccessible::ComboBox;
        if (e->traits & isToggle)
            return QAccessible::CheckBox;
        if (e->traits & isButton)
            return QAccessible::Button;
        if (e->traits & isHeader)
            return QAccessible::Heading;
        if (e->traits & isImage)
            return QAccessible::Graphic;
        if (e->isGroup)
            return QAccessible::Grouping;
        return QAccessible::StaticText;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const SemanticElement* e = element();
        if (!e) {
            s.invalid = true;
            return s;
        }
        using namespace AccessibilityTraits;
        if (e->traits & (isToggle | isRadio)) {
            s.checkable = true;
            s.checked = (e->traits & isSelected) != 0;
        } else if (e->traits & isTab) {
            s.selectable = true;
            s.selected = (e->traits & isSelected) != 0;
        } else if (e->traits & isSelected) {
            s.selectable = true;
            s.selected = true;
        }
        if (e->traits & isExpandable) {
            s.expandable = true;
            s.expanded = (e->traits & isExpanded) != 0;
            s.collapsed = !s.expanded;
        }
        if (e->traits & isTextField) {
            s.editable = true;
            s.focusable = true;
        }
        if (!e->enabled)
            s.disabled = true;
        if (e->press || e->adjust || (e->traits & isTextField))
            s.focusable = true;
        if (bridge().focusedElement() == m_id)
            s.focused = true;
        if (e->frame.isEmpty())
            s.invisible = true;
        // Scrolled out of the window: there, but not showing.
        else if (!QRectF(0, 0, m_widget->width(), m_widget->height())
                      .intersects(QRectF(e->frame.x, e->frame.y, e->frame.width, e->frame.height)))
            s.offscreen = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        const SemanticElement* e = element();
        if (!e)
            return nullptr;
        if (t == QAccessible::ValueInterface && hasNumber(*e))
            return static_cast<QAccessibleValueInterface*>(this);
        if (t == QAccessible::TextInterface &&
            (e->traits & (AccessibilityTraits::isTextField | AccessibilityTraits::isComboBox)))
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface && (e->traits & AccessibilityTraits::isTextField) && e->setText)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return nullptr;
    }

    // Only a slider or a progress bar reads as a value: Qt offers Increase and Decrease on anything with a
    // value interface, which would do nothing on a readout ("3 of 13") or a field that holds digits. On a
    // progress bar they change nothing either, but its count is what it is for.
    static bool hasNumber(const SemanticElement& e)
    {
        return (e.traits & (AccessibilityTraits::isAdjustable | AccessibilityTraits::isProgress)) != 0;
    }
    // Qt's AT-SPI bridge carries a value only as a number and a field's text only through its text
    // interface, so a value in words ("Rare, 500 Fish") is told as the description, before the hint.
    // A drop-down's chosen option is its text, as a combo box's is.
    static bool valueInWords(const SemanticElement& e)
    {
        return !e.value.empty() && !hasNumber(e) &&
            !(e.traits & (AccessibilityTraits::isTextField | AccessibilityTraits::isComboBox));
    }
    static std::string description(const SemanticElement& e)
    {
        // An expandable element's value ("Expanded") is its state, not words to read out.
        if (!valueInWords(e) || (e.traits & AccessibilityTraits::isExpandable))
            return e.hint;
        return e.hint.empty() ? e.value : e.value + ". " + e.hint;
    }
    QVariant currentValue() const override
    {
        const SemanticElement* e = element();
        if (!e)
            return {};
        return leadingNumber(e->value).value_or(0.0);
    }
    // A number a reader sets: given to the slider when it takes one, else stepped to as Increase and Decrease
    // would, stopping on the step nearest to it.
    void setCurrentValue(const QVariant& number) override
    {
        const SemanticElement* e = element();
        bool ok = false;
        const double target = number.toDouble(&ok);
        if (!e || !e->enabled || !ok || !std::isfinite(target))
            return;
        if (e->setValue) {
            auto fn = e->setValue;
            fn(target);
            return;
        }
        if (!e->adjust)
            return;
        auto step = e->adjust;
        for (int i = 0; i < 1000; ++i) {
            const SemanticElement* before = element();
            if (!before)
                return;
            const double now = leadingNumber(before->value).value_or(0.0);
            if (now == target)
                return;
            const bool up = target > now;
            step(up ? AdjustDirection::increment : AdjustDirection::decrement);
            const SemanticElement* after = element();
            if (!after)
                return;
            const double next = leadingNumber(after->value).value_or(0.0);
            if (next == now || (up ? next < now : next > now))
                return; // at an end of its range
            if (up ? next >= target : next <= target) {
                if (std::abs(next - target) > std::abs(now - target))
                    step(up ? AdjustDirection::decrement : AdjustDirection::increment);
                return;
            }
        }
    }
    // A percentage runs to 100, a count to its whole; other numbers have no known bound but themselves.
    QVariant maximumValue() const override
    {
        const SemanticElement* e = element();
        if (!e)
            return {};
        if (e->value.find('%') != std::string::npos)
            return 100.0;
        if (const auto whole = countOutOf(e->value))
            return *whole;
        return currentValue();
    }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return {}; }

    // The text field's text (or a drop-down's choice), read only: typing goes through the keyboard.
    QString fieldText() const
    {
        const SemanticElement* e = element();
        return e ? qs(e->value) : QString();
    }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return static_cast<int>(fieldText().size()); }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return fieldText().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(fieldText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }

    // Edits from a reader: the whole new text goes through the field, as typing would.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override
    {
        const SemanticElement* e = element();
        if (!e || !e->setText || !e->enabled)
            return;
        QString now = qs(e->value);
        start = std::clamp(start, 0, static_cast<int>(now.size()));
        end = std::clamp(end, start, static_cast<int>(now.size()));
        now.replace(start, end - start, text);
        auto fn = e->setText;
        fn(now.toStdString());
    }

    QStringList actionNames() const override
    {
        QStringList names;
        const SemanticElement* e = element();
        if (!e)
            return names;
        if (e->press) {
            names << pressAction();
            if (e->traits & AccessibilityTraits::isToggle)
                names << toggleAction();
        }
        // A disabled control offers nothing: its value and its choices stay as they are.
        if (!e->enabled)
            return names;
        if (e->adjust)
            names << increaseAction() << decreaseAction();
        for (const auto& a : e->actions)
            names << qs(a.first);
        return names;
    }
    void doAction(const QString& name) override
    {
        const SemanticElement* e = element();
        if (!e)
            return;
        // Copies: an action may change state and so the elements.
        if (e->press && e->enabled && (name == pressAction() || name == toggleAction())) {
            auto fn = e->press;
            fn();
        } else if (e->adjust && (name == increaseAction() || name == decreaseAction())) {
            if (!e->enabled)
                return;
            auto fn = e->adjust;
            fn(name == increaseAction() ? AdjustDirection::increment : AdjustDirection::decrement);
        } else if (e->enabled) {
            for (const auto& a : e->actions)
                if (qs(a.first) == name && a.second) {
                    auto fn = a.second;
                    fn();
                    return;
                }
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    NodeId id() const { return m_id; }

private:
    AccessibilityBridge& bridge() const { return m_widget->accessibility(); }
    const SemanticElement* element() const { return m_widget ? bridge().find(m_id) : nullptr; }

    QPointer<HostWidget> m_widget;
    NodeId m_id;
};

// The host widget: its children are the top-level semantic elements.
class AccessibleHost final : public QAccessibleWidget {
public:
    // The bridge comes with the interface (Qt asks for it as the widget takes focus), so focus moves
    // are told from then on.
    explicit AccessibleHost(HostWidget* w) : QAccessibleWidget(w, QAccessible::Pane) { w->accessibility(); }

    int childCount() const override { return static_cast<int>(bridge().elements().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const auto& list = bridge().elements();
        if (index < 0 || index >= static_cast<int>(list.size()))
            return nullptr;
        return bridge().interfaceFor(list[static_cast<std::size_t>(index)].id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* c = dynamic_cast<const AccessibleElement*>(child);
        if (!c || bridge().parentOf(c->id()) != 0 || !bridge().find(c->id()))
            return -1;
        return bridge().indexOf(c->id());
    }
    QAccessibleInterface* focusChild() const override
    {
        const NodeId focused = bridge().focusedElement();
        return focused ? bridge().interfaceFor(focused) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (const auto& e : bridge().elements())
            if (holds(host(), e.frame, x, y))
                return bridge().interfaceFor(e.id);
        return nullptr;
    }
    QRect rect() const override { return screenRect(host(), QRectF(host().rect())); }
    // Named after its window when it has no name of its own: the panel a reader enters is the app's.
    QString text(QAccessible::Text t) const override
    {
        QString said = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && said.isEmpty() && widget()->window() != widget()) {
            said = widget()->window()->accessibleName();
            if (said.isEmpty())
                said = widget()->window()->windowTitle();
        }
        return said;
    }

private:
    HostWidget& host() const { return *static_cast<HostWidget*>(widget()); }
    AccessibilityBridge& bridge() const { return host().accessibility(); }
};

// A window that shows a host: read as a window, where the screen shows it, in its pixels. Windows of Qt's
// own widgets (a message box) keep the interfaces Qt gives them.
class AccessibleHostWindow final : public QAccessibleWidget {
public:
    explicit AccessibleHostWindow(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}

    QRect rect() const override { return screenRect(*widget(), QRectF(widget()->rect())); }
};

constexpr const char* kHostWindowProperty = "qelvaneHostWindow";

QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (auto* w = dynamic_cast<HostWidget*>(object))
        return new AccessibleHost(w);
    if (auto* w = qobject_cast<QWidget*>(object); w && w->isWindow() && w->property(kHostWindowProperty).toBool())
        return new AccessibleHostWindow(w);
    return nullptr;
}

// The ids of a tree, depth first: what its structure is to a client.
void preorder(const std::vector<SemanticElement>& list, std::vector<NodeId>& out)
{
    for (const auto& e : list) {
        out.push_back(e.id);
        preorder(e.children, out);
    }
}

} // namespace

void AccessibilityBridge::installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void AccessibilityBridge::readAsWindow(QWidget& window)
{
    installFactory();
    window.setProperty(kHostWindowProperty, true);
}

AccessibilityBridge::~AccessibilityBridge()
{
    for (const auto& [node, id] : m_ids)
        QAccessible::deleteAccessibleInterface(id);
}

bool AccessibilityBridge::isCurrent()
{
    Host& host = m_widget.host();
    if (host.needsUpdate())
        host.update(Size{static_cast<double>(m_widget.width()), static_cast<double>(m_widget.height())});
    return m_built && host.updateSerial() == m_serial;
}

void AccessibilityBridge::refresh()
{
    if (isCurrent())
        return;
    Host& host = m_widget.host();
    m_built = true;
    m_serial = host.updateSerial();
    m_elements = semanticsOf(host);
    m_index.clear();
    index(m_elements, 0);
    // Interfaces of elements that went away go with them, but on a later turn of the loop: this runs inside a
    // reader's query (an interface's isValid() refreshes), and the query still holds the interface it asked,
    // to print or ask it once it reads invalid. Until then it answers as an element that is gone.
    std::vector<QAccessible::Id> gone;
    for (auto it = m_ids.begin(); it != m_ids.end();) {
        if (m_index.count(it->first)) {
            ++it;
            continue;
        }
        gone.push_back(it->second);
        it = m_ids.erase(it);
    }
    if (gone.empty())
        return;
    const auto drop = [gone] {
        for (const QAccessible::Id id : gone)
            QAccessible::deleteAccessibleInterface(id);
    };
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, drop, Qt::QueuedConnection);
    else
        drop();
}

void AccessibilityBridge::index(const std::vector<SemanticElement>& list, NodeId parent)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        m_index.emplace(list[i].id, Entry{&list[i], parent, static_cast<int>(i)});
        index(list[i].children, list[i].id);
    }
}

const std::vector<SemanticElement>& AccessibilityBridge::elements()
{
    refresh();
    return m_elements;
}

const SemanticElement* AccessibilityBridge::find(NodeId id)
{
    refresh();
    auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : it->second.element;
}

NodeId AccessibilityBridge::parentOf(NodeId id)
{
    refresh();
    auto it = m_index.find(id);
    return it == m_index.end() ? 0 : it->second.parent;
}

int AccessibilityBridge::indexOf(NodeId id)
{
    refresh();
    auto it = m_index.find(id);
    return it == m_index.end() ? -1 : it->second.index;
}

QAccessibleInterface* AccessibilityBridge::interfaceFor(NodeId id)
{
    if (!find(id))
        return nullptr;
    if (auto it = m_ids.find(id); it != m_ids.end())
        return QAccessible::accessibleInterface(it->second);
    auto* iface = new AccessibleElement(m_widget, id);
    m_ids.emplace(id, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

QAccessibleInterface* AccessibilityBridge::hostInterface() { return QAccessible::queryAccessibleInterface(&m_widget); }

void AccessibilityBridge::post(QAccessibleEvent& event)
{
    if (m_sink)
        m_sink(event);
    else
        QAccessible::updateAccessibility(&event);
}

void AccessibilityBridge::afterUpdate()
{
    // Nothing to announce before anybody looked, or when the elements are current already; but a
    // focus move is told even then, as it is how a reader finds where the user is.
    if (!m_built) {
        if (m_widget.host().focusedNode() != m_reportedFocusNode)
            reportFocus();
        return;
    }
    if (isCurrent()) {
        reportFocus();
        return;
    }
    // The tree before is compared with the one built now, through both indexes: each built once.
    const std::vector<SemanticElement> before = std::move(m_elements);
    const std::unordered_map<NodeId, Entry> beforeIndex = std::move(m_index);
    refresh();
    for (const auto& [node, id] : m_ids) {
        const auto a = m_index.find(node);
        const auto b = beforeIndex.find(node);
        if (a == m_index.end() || b == beforeIndex.end())
            continue;
        QAccessibleInterface* iface = QAccessible::accessibleInterface(id);
        if (!iface)
            continue;
        const SemanticElement& x = *b->second.element;
        const SemanticElement& y = *a->second.element;
        if (x.label != y.label) {
            QAccessibleEvent ev(iface, QAccessible::NameChanged);
            post(ev);
        }
        if (x.value != y.value) {
            // Only what reads as a value or a text can tell a client it changed.
            if (iface->valueInterface()) {
                QAccessibleValueChangeEvent ev(iface, leadingNumber(y.value).value_or(0.0));
                post(ev);
            } else if (iface->textInterface()) {
                QAccessibleTextUpdateEvent ev(iface, 0, qs(x.value), qs(y.value));
                post(ev);
            }
        }
        if (AccessibleElement::description(x) != AccessibleElement::description(y)) {
            QAccessibleEvent ev(iface, QAccessible::DescriptionChanged);
            post(ev);
        }
        if (x.traits != y.traits) {
            using namespace AccessibilityTraits;
            QAccessible::State changed;
            const bool toggle = (y.traits & (isToggle | isRadio)) != 0;
            const bool selectedNow = (y.traits & isSelected) != 0;
            if (((x.traits ^ y.traits) & isSelected) != 0) {
                if (toggle)
                    changed.checked = true;
                else
                    changed.selected = true;
            }
            if (x.enabled != y.enabled)
                changed.disabled = true;
            if (((x.traits ^ y.traits) & (isExpanded | isExpandable)) != 0)
                changed.expanded = changed.collapsed = true;
            QAccessibleStateChangeEvent ev(iface, changed);
            post(ev);
            // A selection that moves (a card picked in edit mode) is a selection, not a switch.
            if (!toggle && selectedNow && !(x.traits & isSelected)) {
                QAccessibleEvent sel(iface, QAccessible::SelectionAdd);
                post(sel);
            }
        } else if (x.enabled != y.enabled) {
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent ev(iface, changed);
            post(ev);
        }
        if (x.frame != y.frame) {
            QAccessibleEvent ev(iface, QAccessible::LocationChanged);
            post(ev);
        }
    }
    // Each new element is announced on its own: Qt sends a reorder as ChildrenChanged with a bare
    // string where AT-SPI wants a variant, and libatspi clients drop those signals.
    std::vector<NodeId> order;
    preorder(m_elements, order);
    for (const NodeId node : order) {
        if (beforeIndex.count(node))
            continue;
        if (QAccessibleInterface* iface = interfaceFor(node)) {
            QAccessibleEvent ev(iface, QAccessible::ObjectCreated);
            post(ev);
        }
    }
    reportFocus();
}

NodeId AccessibilityBridge::focusedElement()
{
    refresh();
    Host& host = m_widget.host();
    const NodeId focused = host.focusedNode();
    const Node* node = focused ? host.find(focused) : nullptr;
    // The element the focused view sits in, or else the one it wraps alone.
    for (const Node* up = node; up; up = up->parent())
        if (m_index.count(up->id()))
            return up->id();
    for (const Node* down = node; down && down->children().size() == 1;) {
        down = down->children().front().get();
        if (m_index.count(down->id()))
            return down->id();
    }
    return 0;
}

void AccessibilityBridge::reportFocus()
{
    m_reportedFocusNode = m_widget.host().focusedNode();
    const NodeId now = focusedElement();
    if (now == m_reportedFocus)
        return;
    m_reportedFocus = now;
    if (QAccessibleInterface* iface = now ? interfaceFor(now) : nullptr) {
        QAccessibleEvent ev(iface, QAccessible::Focus);
        post(ev);
    }
}

} // namespace qelvane::views
