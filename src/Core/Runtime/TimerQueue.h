#pragma once

#include "Core/Runtime/MainLoop.h"

#include <cstdint>
#include <optional>
#include <set>

namespace qelvane {

// The pending timers of one clock, ordered by due time and then by the order they were added.
// Not thread-safe: the loops that use it hold their own lock.
class TimerQueue {
public:
    struct Entry {
        Duration due{};
        Duration tolerance{};
        Duration interval{}; // zero for a one-shot timer
        std::uint64_t sequence = 0;
        std::shared_ptr<TimerControl> control;
        std::shared_ptr<Task> task;
    };

    void add(Entry entry);

    // The live timer that fires first, or null.
    const Entry* front();
    // The earliest time by which some live timer must fire: the least due + tolerance.
    std::optional<Duration> earliestDeadline();
    // Removes and returns the earliest live timer due at or before `now`.
    std::optional<Entry> popDue(Duration now);
    // Puts a repeating timer that just fired at `firedAt` back for its next tick.
    void reschedule(Entry entry, Duration firedAt, std::uint64_t sequence);

    std::size_t liveCount();

private:
    struct Order {
        bool operator()(const Entry& a, const Entry& b) const
        {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        }
    };
    void dropCancelled();
    std::multiset<Entry, Order> m_entries;
};

} // namespace qelvane
