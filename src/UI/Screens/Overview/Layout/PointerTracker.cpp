#include "UI/Screens/Overview/Layout/PointerTracker.h"

#include "Core/Runtime/MainLoop.h"

namespace qelvane {

PointerTracker::~PointerTracker()
{
    // A tracker that goes while tracking takes its monitor with it.
    stop();
}

void PointerTracker::release(std::shared_ptr<void> monitor)
{
    if (!monitor)
        return;
    // The monitor may be running the handler that brought us here: it goes after the handler.
    if (m_state->dispatching > 0 && m_loop)
        m_loop->post([monitor = std::move(monitor)] {});
}

void PointerTracker::start(std::function<void(GridPoint)> onMove, std::function<void()> onUp)
{
    stop();
    if (!m_installer)
        return;
    std::weak_ptr<State> weak = m_state;
    m_state->monitor = m_installer([weak, onMove = std::move(onMove), onUp = std::move(onUp)](Kind kind, GridPoint p) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state || !state->monitor)
            return;
        state->lastEventPoint = p;
        ++state->dispatching;
        if (kind == Kind::up) {
            if (onUp)
                onUp();
        } else if (onMove) {
            onMove(p);
        }
        --state->dispatching;
    });
}

void PointerTracker::stop()
{
    release(std::exchange(m_state->monitor, nullptr));
    m_state->lastEventPoint.reset();
}

} // namespace qelvane
