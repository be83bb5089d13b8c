/*
 * Runs tasks and timers on a clock that moves only when told to. The advance methods step the time
 * from one timer to the next and drain the ready work at each stop, while sleepMachine() moves
 * boot time alone. The mutex guards the clock and the queue, and is released while a task runs.
 */
#include "Core/Runtime/VirtualMainLoop.h"

#include "Core/Runtime/ThreadLoan.h"

#include <algorithm>

namespace qelvane {

VirtualMainLoop::VirtualMainLoop(Duration start) : m_now(start), m_thread(std::this_thread::get_id()) {}

Duration VirtualMainLoop::now(TimerClock clock) const
{
    std::lock_guard lock(m_mutex);
    return clock == TimerClock::bootTime ? m_now + m_slept : m_now;
}

bool VirtualMainLoop::isLoopThread() const { return ThreadLoan::actsFor(m_thread); }

void VirtualMainLoop::setToleranceMode(ToleranceMode mode)
{
    std::lock_guard lock(m_mutex);
    m_mode = mode;
}

void VirtualMainLoop::post(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.post(std::move(task));
    }
    m_posted.notify_all();
}

TimerHandle VirtualMainLoop::postAfter(Duration delay, Duration tolerance, Task task, TimerClock clock)
{
    std::lock_guard lock(m_mutex);
    // The due time is in the chosen clock's own time, so a boot-time timer must include the time
    // slept so far.
    const Duration base = clock == TimerClock::bootTime ? m_now + m_slept : m_now;
    return m_queue.schedule(clock, base + std::max(delay, Duration::zero()), tolerance, Duration::zero(),
                            std::move(task));
}

TimerHandle VirtualMainLoop::postRepeating(Duration interval, Duration tolerance, Task task)
{
    std::lock_guard lock(m_mutex);
    interval = std::max(interval, minimumRepeatInterval);
    return m_queue.schedule(TimerClock::monotonic, m_now + interval, tolerance, interval, std::move(task));
}

std::optional<Task> VirtualMainLoop::takeReady()
{
    std::lock_guard lock(m_mutex);
    return m_queue.takeReady(m_now, m_now + m_slept);
}

std::size_t VirtualMainLoop::runUntilIdle()
{
    std::size_t count = 0;
    // takeReady() has let go of the lock by the time the task runs, so a task can post or schedule
    // more work, which this same loop then picks up.
    while (auto task = takeReady()) {
        (*task)();
        ++count;
    }
    return count;
}

std::optional<Duration> VirtualMainLoop::nextFireTimeLocked() const
{
    std::optional<Duration> mono;
    std::optional<Duration> boot;
    if (m_mode == ToleranceMode::fireAtDue) {
        if (const auto* e = m_queue.timers(TimerClock::monotonic).front())
            mono = e->due;
        if (const auto* e = m_queue.timers(TimerClock::bootTime).front())
            boot = e->due;
    } else {
        mono = m_queue.timers(TimerClock::monotonic).earliestDeadline();
        boot = m_queue.timers(TimerClock::bootTime).earliestDeadline();
    }
    // Converts to monotonic time for the comparison: due at boot time 30 after 10 asleep means 20.
    if (boot)
        boot = *boot - m_slept;
    std::optional<Duration> next = mono;
    if (boot && (!next || *boot < *next))
        next = boot;
    // An overdue timer counts as due now, so the clock can't be set back.
    if (next)
        next = std::max(*next, m_now);
    return next;
}

std::optional<Duration> VirtualMainLoop::nextFireTime() const
{
    std::lock_guard lock(m_mutex);
    return nextFireTimeLocked();
}

std::size_t VirtualMainLoop::advanceTo(Duration time)
{
    std::size_t count = runUntilIdle();
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            const auto next = nextFireTimeLocked();
            if (!next || *next > time)
                break;
            // Stopping at each fire time lets a task read that time from now(), and lets timers it
            // adds fire within the same advance.
            m_now = std::max(m_now, *next);
        }
        count += runUntilIdle();
    }
    {
        std::lock_guard lock(m_mutex);
        m_now = std::max(m_now, time);
    }
    return count + runUntilIdle();
}

std::size_t VirtualMainLoop::advanceBy(Duration delta) { return advanceTo(now() + delta); }

bool VirtualMainLoop::advanceToNextTimer()
{
    runUntilIdle();
    {
        std::lock_guard lock(m_mutex);
        const auto next = nextFireTimeLocked();
        if (!next)
            return false;
        m_now = *next;
    }
    runUntilIdle();
    return true;
}

std::size_t VirtualMainLoop::sleepMachine(Duration duration)
{
    {
        std::lock_guard lock(m_mutex);
        // Only boot-time timers can become due through this; monotonic ones see no time pass.
        m_slept += std::max(duration, Duration::zero());
    }
    return runUntilIdle();
}

bool VirtualMainLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeout)
{
    const auto deadline = std::chrono::steady_clock::now() + realTimeout;
    for (;;) {
        runUntilIdle();
        if (done())
            return true;
        std::unique_lock lock(m_mutex);
        // Waits in real time for a post from another thread. The virtual clock stands still, so a
        // timer due later doesn't end the wait.
        if (!m_posted.wait_until(lock, deadline, [this] { return m_queue.hasPosted(); }))
            break;
    }
    // After a timeout, work that arrived at the last moment still gets its chance before the final
    // check.
    runUntilIdle();
    return done();
}

std::size_t VirtualMainLoop::pendingTimerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.liveTimerCount();
}

} // namespace qelvane
