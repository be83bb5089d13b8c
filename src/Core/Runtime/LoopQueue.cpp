#include "Core/Runtime/LoopQueue.h"

#include <algorithm>

namespace qelvane {

void LoopQueue::post(Task task) { m_tasks.push_back(std::move(task)); }

TimerHandle LoopQueue::schedule(TimerClock clock, Duration due, Duration tolerance, Duration interval, Task task)
{
    auto control = std::make_shared<TimerControl>();
    timers(clock).add({due, std::max(tolerance, Duration::zero()), interval, m_sequence++, control,
                       std::make_shared<Task>(std::move(task))});
    return TimerHandle(std::move(control));
}

std::optional<Task> LoopQueue::takeReady(Duration monotonicNow, Duration bootNow)
{
    if (!m_tasks.empty()) {
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        return task;
    }
    const TimerQueue::Entry* mono = m_monotonic.front();
    const TimerQueue::Entry* boot = m_bootTime.front();
    const bool monoReady = mono && mono->due <= monotonicNow;
    const bool bootReady = boot && boot->due <= bootNow;
    if (!monoReady && !bootReady)
        return std::nullopt;
    bool useBoot = bootReady;
    if (monoReady && bootReady) {
        // The clocks differ by the time slept, so compare how far each timer is past due.
        const Duration monoLate = monotonicNow - mono->due;
        const Duration bootLate = bootNow - boot->due;
        useBoot = bootLate > monoLate || (bootLate == monoLate && boot->sequence < mono->sequence);
    }
    TimerQueue& queue = useBoot ? m_bootTime : m_monotonic;
    const Duration now = useBoot ? bootNow : monotonicNow;
    TimerQueue::Entry entry = *queue.popDue(now);
    std::shared_ptr<Task> task = entry.task;
    if (entry.interval > Duration::zero())
        queue.reschedule(std::move(entry), now, m_sequence++);
    else
        entry.control->markFinished();
    return Task([task] { (*task)(); });
}

} // namespace qelvane
