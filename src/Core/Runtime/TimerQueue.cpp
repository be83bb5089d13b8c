/*
 * Keeps timers sorted by due time and sweeps out cancelled ones before each query, so even lookups
 * modify the set.
 */
#include "Core/Runtime/TimerQueue.h"

#include <algorithm>

namespace qelvane {

void TimerQueue::add(Entry entry) { m_entries.insert(std::move(entry)); }

void TimerQueue::dropCancelled()
{
    std::erase_if(m_entries, [](const Entry& e) { return e.control->isCancelled(); });
}

const TimerQueue::Entry* TimerQueue::front()
{
    dropCancelled();
    return m_entries.empty() ? nullptr : &*m_entries.begin();
}

std::optional<Duration> TimerQueue::earliestDeadline()
{
    dropCancelled();
    std::optional<Duration> best;
    for (const Entry& e : m_entries) {
        if (best && e.due >= *best)
            break; // sorted by due, so no later entry can have an earlier deadline
        // Due 10 with tolerance 5 allows 15, but due 12 with tolerance 1 allows only 13, so the
        // later timer decides.
        const Duration deadline = e.due + e.tolerance;
        if (!best || deadline < *best)
            best = deadline;
    }
    return best;
}

std::optional<TimerQueue::Entry> TimerQueue::popDue(Duration now)
{
    dropCancelled();
    if (m_entries.empty() || m_entries.begin()->due > now)
        return std::nullopt;
    // Set elements are const; extracting the node allows the entry to be moved out.
    auto node = m_entries.extract(m_entries.begin());
    return std::move(node.value());
}

void TimerQueue::reschedule(Entry entry, Duration firedAt, std::uint64_t sequence)
{
    Duration next = entry.due + entry.interval;
    // Due 10, interval 5, fired at 22: 15 has passed, so the next tick is 27.
    if (next <= firedAt)
        next = firedAt + entry.interval; // skip the ticks that were missed entirely
    entry.due = next;
    entry.sequence = sequence;
    m_entries.insert(std::move(entry));
}

std::size_t TimerQueue::liveCount()
{
    dropCancelled();
    return m_entries.size();
}

} // namespace qelvane
