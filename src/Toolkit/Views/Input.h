#pragma once

// Included at the end of View.h: the values that input modifiers take.

#include "Toolkit/Views/Geometry.h"
#include "Toolkit/Views/InputEvent.h"
#include "Toolkit/Views/Key.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qelvane::views {

// Where a drag stands, in the space of the view that has the gesture.
struct DragValue {
    Point startLocation;
    Point location;
    Point translation;
    Point velocity; // points per second, over the last 100 ms
    Point predictedEndLocation; // where it would come to rest if let go now
    Point predictedEndTranslation;
    double time = 0;
};

// A drag that claims the pointer once it has moved `minimumDistance` points; a claimed
// drag cancels the taps and presses the same press started.
// `DragGesture(5).onChanged(...).onEnded(...)`.
class DragGesture {
public:
    explicit DragGesture(double minimumDistance = 10) : m_minimumDistance(minimumDistance) {}
    DragGesture& onChanged(std::function<void(const DragValue&)> fn)
    {
        m_changed = std::move(fn);
        return *this;
    }
    DragGesture& onEnded(std::function<void(const DragValue&)> fn)
    {
        m_ended = std::move(fn);
        return *this;
    }
    double minimumDistance() const { return m_minimumDistance; }
    void changed(const DragValue& v) const
    {
        if (m_changed)
            m_changed(v);
    }
    void ended(const DragValue& v) const
    {
        if (m_ended)
            m_ended(v);
    }

private:
    double m_minimumDistance;
    std::function<void(const DragValue&)> m_changed;
    std::function<void(const DragValue&)> m_ended;
};

// A key with exactly these modifiers (InputEvent::command is Control). The default action
// answers Return and Enter, the cancel action Escape, both without modifiers.
struct KeyboardShortcut {
    int key = 0; // Qt key code
    int modifiers = InputEvent::command;
    static KeyboardShortcut defaultAction() { return {returnKey, 0}; }
    static KeyboardShortcut cancelAction() { return {escapeKey, 0}; }
    bool matches(const InputEvent& e) const;
    bool operator==(const KeyboardShortcut&) const = default;

    static constexpr int returnKey = 0x01000004; // Qt::Key_Return
    static constexpr int enterKey = 0x01000005; // Qt::Key_Enter
    static constexpr int escapeKey = 0x01000000; // Qt::Key_Escape
};

// One entry of a context menu: an action, optionally with a check mark, or a separator.
struct MenuItem {
    std::string title;
    std::function<void()> action;
    std::optional<bool> checked; // a checkable item and its state
    bool enabled = true;
    bool isSeparator = false;
    bool exclusive = false; // one of a run of choices of which one is chosen: drawn as radio items

    static MenuItem item(std::string title, std::function<void()> action, bool enabled = true)
    {
        MenuItem m;
        m.title = std::move(title);
        m.action = std::move(action);
        m.enabled = enabled;
        return m;
    }
    static MenuItem toggle(std::string title, bool checked, std::function<void()> action, bool enabled = true)
    {
        MenuItem m = item(std::move(title), std::move(action), enabled);
        m.checked = checked;
        return m;
    }
    // One option of a one-of-many choice; neighbouring choices form one group.
    static MenuItem choice(std::string title, bool chosen, std::function<void()> action, bool enabled = true)
    {
        MenuItem m = toggle(std::move(title), chosen, std::move(action), enabled);
        m.exclusive = true;
        return m;
    }
    static MenuItem separator()
    {
        MenuItem m;
        m.isSeparator = true;
        return m;
    }
};

// A view asked for its context menu at a point of the host (and of the screen).
struct ContextMenuRequest {
    NodeId node = 0;
    Point position;
    Point globalPosition;
    std::vector<MenuItem> items;
    std::optional<Rect> anchor{}; // the menu button it hangs under, in host points
};

} // namespace qelvane::views
