#pragma once

#include "Core/Runtime/MainLoop.h"
#include "Core/Util/AppClock.h"

namespace qelvane {

// Wall time that moves with a main loop's monotonic time from a fixed origin: a frame clock on a virtual
// loop then has frame times, tween starts and timers on one time line.
class LoopDateClock final : public AppClock {
public:
    explicit LoopDateClock(const MainLoop& loop, Date origin = Date::fromUnixSeconds(1'767'225'600)) // 2026-01-01
        : m_loop(loop), m_origin(origin.addingSeconds(-secondsFromDuration(loop.now())))
    {}
    Date now() const override { return m_origin.addingSeconds(secondsFromDuration(m_loop.now())); }
    // The date at the loop's zero (a frame clock's epoch on the same time line).
    Date epoch() const { return m_origin; }

private:
    const MainLoop& m_loop;
    Date m_origin;
};

} // namespace qelvane
