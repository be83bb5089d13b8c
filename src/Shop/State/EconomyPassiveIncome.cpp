#include "Shop/State/EconomyPassiveIncome.h"

#include "Shop/State/EconomyActivity.h"
#include "Shop/State/EconomyDays.h"
#include "Shop/State/Inventory.h"
#include "Shop/State/PassiveIncome.h"
#include "Shop/State/UserActivitySource.h"
#include "Shop/State/Wallet.h"

#include <cmath>

namespace qelvane {

EconomyPassiveIncome::EconomyPassiveIncome(EconomyDays& days, EconomyActivity& activity, Wallet& wallet,
                                           const Inventory& inventory, const UserActivitySource& userActivity,
                                           const EconomyEvents& events)
    : m_days(days), m_activity(activity), m_wallet(wallet), m_inventory(inventory), m_userActivity(userActivity),
      m_events(events)
{}

double EconomyPassiveIncome::multiplier() const { return PassiveIncome::multiplier(m_inventory.equipped()); }

void EconomyPassiveIncome::tick()
{
    const std::uint64_t nanos = m_days.monotonicNanos();
    double elapsed = 0;
    if (m_lastTickNanos && *m_lastTickNanos <= nanos)
        elapsed = static_cast<double>(nanos - *m_lastTickNanos) / 1e9;
    m_lastTickNanos = nanos;
    tick(elapsed, m_userActivity.idleSeconds());
}

void EconomyPassiveIncome::tick(double elapsedSeconds, double userIdleSeconds)
{
    m_days.observeClock(); // rolls the day first, so the credit goes to the current day
    const Date now = m_days.wallNow();
    m_activity.accrueMood(now);
    m_isUserActive.set(userIdleSeconds < PassiveIncome::kIdleThresholdSeconds);

    const double active = PassiveIncome::activeSeconds(elapsedSeconds, userIdleSeconds);
    if (!(active > 0))
        return;
    m_days.modifyToday([&](DailyCounters& today) { today.activeSeconds += active; });
    m_activity.modifyLifetime([&](LifetimeStats& lifetime) { lifetime.activeSeconds += active; });
    m_activity.checkNightOwl(now);

    const double perk = multiplier();
    const std::int64_t cap = PassiveIncome::dailyCap(perk);
    m_days.modifyToday([&](DailyCounters& today) { today.passiveProgress += active * perk; });
    const double earned = std::trunc(m_days.today().passiveProgress / PassiveIncome::kSecondsPerFish);
    const std::int64_t target = earned < static_cast<double>(cap) ? static_cast<std::int64_t>(earned) : cap;
    // A cap lowered by unequipping the perk mascot never takes Fish back.
    if (target > m_days.today().passiveFish) {
        const std::int64_t delta = target - m_days.today().passiveFish;
        m_days.modifyToday([&](DailyCounters& today) { today.passiveFish = target; });
        m_wallet.record(delta, LedgerReason::passive(), true);
    }
    m_events.onChange();
}

NextFishProgress EconomyPassiveIncome::nextFish() const
{
    const DailyCounters counters = m_days.currentCounters();
    const double perk = multiplier();
    const std::int64_t cap = PassiveIncome::dailyCap(perk);
    const double x = counters.passiveProgress / PassiveIncome::kSecondsPerFish;
    const double fraction = x - std::floor(x);
    const bool capped = counters.passiveFish >= cap;

    NextFishProgress progress;
    progress.fraction = capped ? 1 : fraction;
    progress.secondsRemaining = capped ? 0 : (1 - fraction) * PassiveIncome::kSecondsPerFish / perk;
    progress.earnedToday = counters.passiveFish;
    progress.dailyCap = cap;
    progress.multiplier = perk;
    progress.isCapped = capped;
    progress.isPaused = !capped && !isUserActive();
    progress.resetsAt = m_days.calendar().startOfNextDay(m_days.trustedNow());
    return progress;
}

} // namespace qelvane
