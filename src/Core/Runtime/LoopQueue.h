#pragma once

#include "Core/Runtime/TimerQueue.h"

#include <deque>
#include <optional>

namespace qelvane {

// The work of one loop: posted tasks (first in, first out) and timers on both clocks. Shared by the
// virtual and real-time loops, which hold their own lock around it.
class LoopQueue {
public:
    void post(Task task);
    // `due` is a reading of `clock`; `interval` is zero for a one-shot timer.
    TimerHandle schedule(TimerClock clock, Duration due, Duration tolerance, Duration interval, Task task);

    // The next task to run at these clock readings: posted tasks first, then the most overdue timer
    // (ties in scheduling order). A repeating timer is put back for its next tick before it is returned.
    std::optional<Task> takeReady(Duration monotonicNow, Duration bootNow);

    bool hasPosted() const { return !m_tasks.empty(); }
    TimerQueue& timers(TimerClock clock) { return clock == TimerClock::bootTime ? m_bootTime : m_monotonic; }
    std::size_t liveTimerCount() { return m_monotonic.liveCount() + m_bootTime.liveCount(); }

private:
    std::deque<Task> m_tasks;
    TimerQueue m_monotonic;
    TimerQueue m_bootTime;
    std::uint64_t m_sequence = 0;
};

} // namespace qelvane
