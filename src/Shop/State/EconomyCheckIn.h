#pragma once

#include "Shop/Model/ShopState.h"
#include "Shop/State/CheckInOutcome.h"
#include "Shop/State/EconomyEvents.h"
#include "Shop/State/StreakRules.h"
#include "Shop/State/StreakWeek.h"
#include "Core/Identifiers/MascotID.h"
#include "Core/Runtime/Observable.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

class AchievementTracker;
class EconomyDays;
class Inventory;
class Wallet;

// The daily check-in and its streak, and the mascots it unlocks: a check-in pays its streak day's reward,
// moves the streak achievements and adopts what became unlocked. The day comes from `days`. A change to
// save is told through `onChange`, a saved or reset streak and an unlock through `onNotice`. Main thread
// only.
class EconomyCheckIn {
public:
    EconomyCheckIn(const ShopState& state, EconomyDays& days, Wallet& wallet, Inventory& inventory,
                   AchievementTracker& achievements, const EconomyEvents& events);
    EconomyCheckIn(const EconomyCheckIn&) = delete;
    EconomyCheckIn& operator=(const EconomyCheckIn&) = delete;

    // Observed state.
    const StreakState& streak() const { return m_streak.get(); }

    CheckInOutcome checkIn();
    StreakRules::Preview preview(const std::string& day) const;
    StreakRules::TodayCheckIn todayCheckIn() const;
    // Adopts the mascots whose unlock condition is met; returns the new ones in catalog order.
    std::vector<MascotID> evaluateUnlocks();
    // Cached while the day and the streak stay the same.
    StreakWeek streakWeek() const;

private:
    struct CachedWeek {
        std::string day;
        StreakState streak;
        StreakWeek week;
    };

    Observable<StreakState> m_streak;
    mutable std::optional<CachedWeek> m_cachedStreakWeek;
    std::vector<MascotID>* m_adoptionLog = nullptr; // set while a check-in collects its adoptions

    EconomyDays& m_days;
    Wallet& m_wallet;
    Inventory& m_inventory;
    AchievementTracker& m_achievements;
    const EconomyEvents& m_events;
};

} // namespace qelvane
