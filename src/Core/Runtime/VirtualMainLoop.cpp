#include "Core/Runtime/VirtualMainLoop.h"

#include <algorithm>

namespace qelvane {

VirtualMainLoop::VirtualMainLoop(Duration start) : m_now(start), m_thread(std::this_thread::get_id()) {}

Duration VirtualMainLoop::now(TimerClock clock) const
{
    std::lock_guard lock(m_mutex);
    return clock == TimerClock::bootTime ? m_now + m_slept : m_now;
}

bool VirtualMainLoop::isLoopThread() const { return std::this_thread::get_id() == m_thread; }

void VirtualMainLoop::setToleranceMode(ToleranceMode mode)
{
    std::lock_guard lock(m_mutex);
    m_mode = mode;
}

void VirtualMainLoop::post(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_posted.notify_all();
}

TimerHandle VirtualMainLoop::postAfter(Duration delay, Duration tolerance, Task task, TimerClock clock)
{
    std::lock_guard lock(m_mutex);
    const Duration base = clock == TimerClock::bootTime ? m_now + m_slept : m_now;
    return schedule(clock, base + std::max(delay, Duration::zero()), tolerance, Duration::zero(), std::move(task));
}

TimerHandle VirtualMainLoop::postRepeating(Duration interval, Duration tolerance, Task task)
{
    std::lock_guard lock(m_mutex);
    interval = std::max(interval, minimumRepeatInterval);
    return schedule(TimerClock::monotonic, m_now + interval, tolerance, interval, std::move(task));
}

TimerHandle VirtualMainLoop::schedule(TimerClock clock, Duration due, Duration tolerance, Duration interval,
                                      Task task)
{
    auto control = std::make_shared<TimerControl>();
    TimerQueue::Entry entry{due, std::max(tolerance, Duration::zero()), interval, m_sequence++, control,
                            std::make_shared<Task>(std::move(task))};
    (clock == TimerClock::bootTime ? m_bootTime : m_monotonic).add(std::move(entry));
    return TimerHandle(std::move(control));
}

std::optional<Task> VirtualMainLoop::takeReady()
{
    std::lock_guard lock(m_mutex);
    if (!m_tasks.empty()) {
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        return task;
    }
    // Pick the earlier of the two queues' fronts, comparing on the monotonic axis.
    const TimerQueue::Entry* mono = m_monotonic.front();
    const TimerQueue::Entry* boot = m_bootTime.front();
    const bool monoReady = mono && mono->due <= m_now;
    const bool bootReady = boot && boot->due - m_slept <= m_now;
    if (!monoReady && !bootReady)
        return std::nullopt;
    bool useBoot = bootReady;
    if (monoReady && bootReady) {
        const Duration bootDue = boot->due - m_slept;
        useBoot = bootDue < mono->due || (bootDue == mono->due && boot->sequence < mono->sequence);
    }
    TimerQueue& queue = useBoot ? m_bootTime : m_monotonic;
    TimerQueue::Entry entry = *queue.popDue(useBoot ? m_now + m_slept : m_now);
    std::shared_ptr<Task> task = entry.task;
    if (entry.interval > Duration::zero())
        queue.reschedule(std::move(entry), m_now, m_sequence++);
    else
        entry.control->markFinished();
    return Task([task] { (*task)(); });
}

std::size_t VirtualMainLoop::runUntilIdle()
{
    std::size_t count = 0;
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
        if (const auto* e = m_monotonic.front())
            mono = e->due;
        if (const auto* e = m_bootTime.front())
            boot = e->due;
    } else {
        mono = m_monotonic.earliestDeadline();
        boot = m_bootTime.earliestDeadline();
    }
    if (boot)
        boot = *boot - m_slept;
    std::optional<Duration> next = mono;
    if (boot && (!next || *boot < *next))
        next = boot;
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
        if (!m_posted.wait_until(lock, deadline, [this] { return !m_tasks.empty(); }))
            break;
    }
    runUntilIdle();
    return done();
}

std::size_t VirtualMainLoop::pendingTimerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_monotonic.liveCount() + m_bootTime.liveCount();
}

} // namespace qelvane
