#pragma once

#include "Shop/Model/ShopState.h"
#include "Shop/State/ClockStatus.h"
#include "Shop/State/EconomyEvents.h"
#include "Shop/State/TrustedClock.h"
#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Observable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qelvane {

// The economy's clock and days: the wall clock trusted within limits, the day a moment belongs to (cached
// while the day lasts), and today's counters with their roll-over. The other parts of the economy read the
// time and today's counters here. A changed clock status is told through `onNotice`. Main thread only.
class EconomyDays {
public:
    EconomyDays(const ShopState& state, const AppClock& clock, Calendar calendar, const MonotonicSource& monotonic,
                const EconomyEvents& events);
    EconomyDays(const EconomyDays&) = delete;
    EconomyDays& operator=(const EconomyDays&) = delete;

    // Observed state.
    const DailyCounters& today() const { return m_today.get(); }
    const std::optional<Date>& lastSeen() const { return m_lastSeen.get(); }
    const ClockStatus& clockStatus() const { return m_clockStatus.get(); }
    // Persisted plain state.
    const std::optional<ClockAnchor>& clockAnchor() const { return m_clockAnchor; }

    const Calendar& calendar() const { return m_calendar; }
    Date wallNow() const { return m_clock.wallNow(); }
    std::uint64_t monotonicNanos() const { return m_clock.monotonicNanos(); }

    Date trustedNow() const;
    ClockVerdict observeClock();
    void rollDayIfNeeded(Date now);
    std::string dayKey(Date date) const;
    std::optional<std::string> key(const std::string& day, int offset) const;
    Date dayAnchor(Date date) const;
    // Today's counters as screens should show them: fresh ones once the day moved on.
    DailyCounters currentCounters() const;
    void modifyToday(const std::function<void(DailyCounters&)>& change) { m_today.modify(change); }

private:
    struct CachedDay {
        std::string key;
        Date start;
        Date end;
    };

    static DailyCounters freshCounters(const std::string& day);

    Observable<DailyCounters> m_today;
    Observable<std::optional<Date>> m_lastSeen;
    Observable<ClockStatus> m_clockStatus{ClockStatus::ok()};
    std::optional<ClockAnchor> m_clockAnchor;
    Date m_dayEndsAt = Date::distantPast();
    mutable std::optional<CachedDay> m_cachedDay;

    TrustedClock m_clock;
    Calendar m_calendar;
    const EconomyEvents& m_events;
};

} // namespace qelvane
