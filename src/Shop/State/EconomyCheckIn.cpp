#include "Shop/State/EconomyCheckIn.h"

#include "Shop/Model/Catalog.h"
#include "Shop/State/AchievementTracker.h"
#include "Shop/State/EconomyDays.h"
#include "Shop/State/Inventory.h"
#include "Shop/State/SaturatingMath.h"
#include "Shop/State/Wallet.h"

#include <algorithm>

namespace qelvane {

EconomyCheckIn::EconomyCheckIn(const ShopState& state, EconomyDays& days, Wallet& wallet, Inventory& inventory,
                               AchievementTracker& achievements, const EconomyEvents& events)
    : m_streak(state.streak), m_days(days), m_wallet(wallet), m_inventory(inventory), m_achievements(achievements),
      m_events(events)
{}

StreakRules::Preview EconomyCheckIn::preview(const std::string& day) const
{
    return StreakRules::preview(streak(), day, m_days.calendar());
}

StreakRules::TodayCheckIn EconomyCheckIn::todayCheckIn() const
{
    return StreakRules::todayCheckIn(streak(), m_days.dayKey(m_days.trustedNow()), m_days.calendar());
}

CheckInOutcome EconomyCheckIn::checkIn()
{
    const ClockVerdict verdict = m_days.observeClock();
    if (verdict == ClockVerdict::behind)
        return {CheckInOutcome::ClockRejected{}};
    const std::string key = m_days.dayKey(m_days.trustedNow());
    if (StreakRules::isCollected(m_streak.peek(), key, m_days.calendar()))
        return {CheckInOutcome::AlreadyCheckedIn{}};

    const StreakRules::Preview next = preview(key);
    const std::int64_t reward = StreakRules::reward(next.day);
    m_streak.modify([&](StreakState& streak) {
        streak.current = next.day;
        streak.best = std::max(streak.best, next.day);
        streak.lastCheckInDay = key;
        Saturating::increment(streak.totalCheckIns);
        StreakRules::appendKept(streak.checkInDays, key);
        if (next.savedDay) {
            streak.lastSaverDay = next.savedDay;
            StreakRules::appendKept(streak.savedDays, *next.savedDay);
        }
    });

    m_wallet.record(reward, LedgerReason::checkIn(next.day), false);
    // An achievement unlocked just below makes the store re-check mascot unlocks before this operation
    // does; every adoption until the receipt is written belongs to this check-in.
    std::vector<MascotID> unlocked;
    m_adoptionLog = &unlocked;
    // After a reset the progress falls back with the streak.
    m_achievements.setProgress(AchievementID::weekStreak, static_cast<double>(next.day));
    m_achievements.setProgress(AchievementID::monthlyRegular, static_cast<double>(next.day));
    evaluateUnlocks();
    m_adoptionLog = nullptr;

    if (next.savedDay)
        m_events.onNotice(ShopNoticeKind{ShopNoticeKind::StreakSaved{*next.savedDay}});
    if (next.resetFrom && *next.resetFrom >= 2)
        m_events.onNotice(ShopNoticeKind{ShopNoticeKind::StreakReset{*next.resetFrom}});
    m_events.onChange();

    CheckInReceipt receipt;
    receipt.day = key;
    receipt.streakDay = next.day;
    receipt.reward = reward;
    receipt.saverUsed = next.savedDay.has_value();
    receipt.resetFrom = next.resetFrom;
    receipt.clockJumped = verdict == ClockVerdict::jumpedForward;
    receipt.unlockedMascots = std::move(unlocked);
    return {std::move(receipt)};
}

std::vector<MascotID> EconomyCheckIn::evaluateUnlocks()
{
    std::vector<MascotID> adopted;
    for (const CatalogItem& item : Catalog::all()) {
        if (m_inventory.owns(item.id))
            continue;
        const auto* unlock = std::get_if<Price::Unlock>(&item.price.value);
        if (!unlock)
            continue;
        bool met = false;
        if (const auto* achievement = std::get_if<UnlockCondition::Achievement>(&unlock->condition.value))
            met = m_achievements.isUnlocked(achievement->id);
        else if (const auto* streakDays = std::get_if<UnlockCondition::Streak>(&unlock->condition.value))
            met = streakDays->days <= streak().best; // the best streak: a later break keeps it earned
        if (!met)
            continue;
        m_inventory.unlock(item.id);
        adopted.push_back(item.id);
        if (m_adoptionLog)
            m_adoptionLog->push_back(item.id);
        m_events.onNotice(ShopNoticeKind{ShopNoticeKind::SecretUnlocked{item.id}});
    }
    return adopted;
}

StreakWeek EconomyCheckIn::streakWeek() const
{
    const std::string day = m_days.dayKey(m_days.trustedNow());
    if (m_cachedStreakWeek && m_cachedStreakWeek->day == day && m_cachedStreakWeek->streak == streak())
        return m_cachedStreakWeek->week;
    StreakWeek week = StreakRules::makeWeek(streak(), todayCheckIn(), m_days.calendar());
    m_cachedStreakWeek = CachedWeek{day, streak(), week};
    return week;
}

} // namespace qelvane
