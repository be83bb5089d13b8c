#pragma once

#include "Toolkit/Views/Semantics.h"

#include <QAccessible>

class QWidget;

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace qelvane::views {

class HostWidget;

// Exposes a host widget's semantic elements to the desktop's assistive technology through
// Qt: the widget's own interface lists them as children, and each element gets a
// QAccessibleInterface of its own on first request (registered with Qt, which owns it;
// deleted here when its element goes). After each update, while a client listens, it tells
// Qt what changed.
class AccessibilityBridge {
public:
    explicit AccessibilityBridge(HostWidget& widget) : m_widget(widget) {}
    ~AccessibilityBridge();
    AccessibilityBridge(const AccessibilityBridge&) = delete;
    AccessibilityBridge& operator=(const AccessibilityBridge&) = delete;

    // Lets Qt ask every HostWidget for its interface; done once per process.
    static void installFactory();
    // Has `window`, a top-level widget that shows host widgets, read as a window, in the screen's pixels.
    // Called before it is first shown: Qt keeps the interface it first made for it.
    static void readAsWindow(QWidget& window);

    // The elements at the top, current with the host's last update.
    const std::vector<SemanticElement>& elements();
    const SemanticElement* find(NodeId id);
    // The element holding `id` (0: the host itself) and its index there.
    NodeId parentOf(NodeId id);
    int indexOf(NodeId id);
    QAccessibleInterface* interfaceFor(NodeId id);
    QAccessibleInterface* hostInterface();
    // The element holding the view the host has focused (0: none).
    NodeId focusedElement();
    HostWidget& widget() { return m_widget; }

    // Called after an update of the host: posts name, value, description, state and
    // structure changes for what assistive technology has seen, while a client listens.
    void afterUpdate();
    // Where change events go instead of Qt's accessibility (tests); it also listens.
    void setEventSink(std::function<void(QAccessibleEvent&)> sink) { m_sink = std::move(sink); }
    bool listening() const { return m_sink || QAccessible::isActive(); }

private:
    struct Entry {
        const SemanticElement* element;
        NodeId parent;
        int index;
    };
    // Updates the host when it needs it; true when the elements are built from its last update.
    bool isCurrent();
    // Builds the elements and their index from the host's last update, once per update.
    void refresh();
    void index(const std::vector<SemanticElement>& list, NodeId parent);
    void post(QAccessibleEvent& event);
    // Tells the client when focus has moved to another element.
    void reportFocus();

    HostWidget& m_widget;
    std::uint64_t m_serial = 0;
    bool m_built = false;
    std::vector<SemanticElement> m_elements;
    std::unordered_map<NodeId, Entry> m_index;
    std::unordered_map<NodeId, QAccessible::Id> m_ids;
    std::function<void(QAccessibleEvent&)> m_sink;
    NodeId m_reportedFocus = 0;
    NodeId m_reportedFocusNode = 0; // the focused view when focus was last told
};

} // namespace qelvane::views
