#include "Shop/State/EconomyDays.h"

#include "Shop/Model/DayKey.h"
#include "Shop/State/StreakRules.h"

#include <algorithm>

namespace qelvane {

EconomyDays::EconomyDays(const ShopState& state, const AppClock& clock, Calendar calendar,
                         const MonotonicSource& monotonic, const EconomyEvents& events)
    : m_today(state.today), m_lastSeen(state.lastSeen), m_clockAnchor(state.clockAnchor), m_clock(clock, monotonic),
      m_calendar(std::move(calendar)), m_events(events)
{}

Date EconomyDays::trustedNow() const { return TrustedClock::trustedTime(m_clock.read(), m_clockAnchor); }

ClockVerdict EconomyDays::observeClock()
{
    const TrustedClock::Observation seen = TrustedClock::observe(m_clock.read(), m_lastSeen.peek(), m_clockAnchor);
    m_lastSeen.set(seen.lastSeen);
    m_clockAnchor = seen.anchor;
    const auto notice = TrustedClock::noticeFor(m_clockStatus.peek(), seen.status);
    if (!(m_clockStatus.peek() == seen.status)) {
        if (notice)
            m_events.onNotice(*notice);
        m_clockStatus.set(seen.status);
    }
    // While behind this is the wall time; the rollover never moves the day backwards.
    rollDayIfNeeded(seen.time);
    return seen.verdict;
}

void EconomyDays::rollDayIfNeeded(Date now)
{
    // Runs for every sample: until midnight one comparison decides, without reading the clocks.
    if (now < m_dayEndsAt)
        return;
    const Date d = std::min(trustedNow(), now);
    if (d < m_dayEndsAt)
        return;
    const Date anchor = dayAnchor(d);
    const std::string key = dayKey(anchor);
    // Day keys sort as text in calendar order. Counters of a later day (recorded while the clock ran
    // ahead) stay until the calendar reaches that day.
    if (m_today.peek().day < key)
        m_today.set(freshCounters(key));
    m_dayEndsAt = m_calendar.startOfNextDay(anchor);
}

std::string EconomyDays::dayKey(Date date) const
{
    if (m_cachedDay && !(date < m_cachedDay->start) && date < m_cachedDay->end)
        return m_cachedDay->key;
    std::string key = DayKey::format(date, m_calendar);
    m_cachedDay = CachedDay{key, m_calendar.startOfDay(date), m_calendar.startOfNextDay(date)};
    return key;
}

std::optional<std::string> EconomyDays::key(const std::string& day, int offset) const
{
    return StreakRules::shiftedKey(day, offset, m_calendar);
}

Date EconomyDays::dayAnchor(Date date) const
{
    const auto& lastSeen = m_lastSeen.peek();
    return lastSeen && !(*lastSeen < date) ? *lastSeen : date;
}

DailyCounters EconomyDays::currentCounters() const
{
    const std::string key = dayKey(dayAnchor(trustedNow()));
    const DailyCounters& counters = today();
    return counters.day < key ? freshCounters(key) : counters;
}

DailyCounters EconomyDays::freshCounters(const std::string& day)
{
    DailyCounters counters;
    counters.day = day;
    return counters;
}

} // namespace qelvane
