#pragma once

#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"

#include <functional>
#include <optional>

namespace qelvane {

// Frames per second a frame source may run at.
struct FrameRateRange {
    float minimum = 0;
    float maximum = 0;
    std::optional<float> preferred{};

    bool operator==(const FrameRateRange&) const = default;
};

// Calls an action once per frame on the main loop while it runs. Linux gives applications no display
// link, so frames come from a repeating main-loop timer at the preferred rate (the maximum when there is
// none) with 4 ms of tolerance; frames are not tied to the display's refresh. Main thread only.
class DisplayLinkDriver {
public:
    static constexpr Duration tolerance = std::chrono::milliseconds(4);

    // Nothing runs until start().
    DisplayLinkDriver(MainLoop& loop, FrameRateRange range, std::function<void()> action);
    ~DisplayLinkDriver();
    DisplayLinkDriver(const DisplayLinkDriver&) = delete;
    DisplayLinkDriver& operator=(const DisplayLinkDriver&) = delete;

    // Starting a running driver, or stopping a stopped one, changes nothing.
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    const FrameRateRange& range() const { return m_range; }
    // The time between two frames.
    Duration interval() const;

private:
    MainLoop& m_loop;
    FrameRateRange m_range;
    std::function<void()> m_action;
    ScopedTimer m_timer;
    Lifetime m_lifetime;
};

} // namespace qelvane
