#pragma once

#include "Model/Overview/GridGeometry.h"

#include <functional>
#include <memory>
#include <optional>

namespace qelvane {

class MainLoop;

// Follows the pointer at window level while a card is dragged or resized: every move and the
// release of the button, in window points (top-left origin), whatever view the pointer is over.
// It only looks: events go on unchanged. Main thread only.
class PointerTracker {
public:
    enum class Kind { move, up };
    using Handler = std::function<void(Kind, GridPoint)>;
    // Installs a window-level pointer monitor calling the handler; releasing the token removes it.
    // Empty (headless) means no tracking: the drag then proceeds on its gesture alone.
    using Installer = std::function<std::shared_ptr<void>(Handler)>;

    PointerTracker() = default;
    ~PointerTracker();
    PointerTracker(const PointerTracker&) = delete;
    PointerTracker& operator=(const PointerTracker&) = delete;

    void setInstaller(Installer installer) { m_installer = std::move(installer); }
    // A monitor removed from inside its own handler is let go on this loop, after the handler.
    void setLoop(MainLoop* loop) { m_loop = loop; }

    // Replaces any monitor with a new one.
    void start(std::function<void(GridPoint)> onMove, std::function<void()> onUp);
    void stop();

    bool tracking() const { return m_state && m_state->monitor != nullptr; }
    // Where the last handled event was, in window points; none while idle.
    std::optional<GridPoint> lastEventPoint() const { return m_state ? m_state->lastEventPoint : std::nullopt; }

private:
    struct State {
        std::shared_ptr<void> monitor;
        std::optional<GridPoint> lastEventPoint;
        int dispatching = 0;
    };
    void release(std::shared_ptr<void> monitor);

    Installer m_installer;
    MainLoop* m_loop = nullptr;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace qelvane
