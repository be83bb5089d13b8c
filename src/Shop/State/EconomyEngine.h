#pragma once

#include "Shop/State/EconomyActivity.h"
#include "Shop/State/EconomyCheckIn.h"
#include "Shop/State/EconomyDays.h"
#include "Shop/State/EconomyEvents.h"
#include "Shop/State/EconomyGoldenFish.h"
#include "Shop/State/EconomyPassiveIncome.h"
#include "Core/Events/AppEvent.h"
#include "Core/Runtime/Calendar.h"

namespace qelvane {

class AchievementTracker;
class Inventory;
class MonotonicSource;
class UserActivitySource;
class Wallet;

// The rules of the Fish economy: passive Fish for active time, the daily check-in and its streak, golden
// fish, the welcome gift and the counters behind the achievements, all on a wall clock it only trusts
// within limits. It pays into the wallet, reports to the achievement tracker, adopts earned mascots into
// the inventory, and tells its owner through `events`; it never writes a file. Main thread only.
// Callers use its parts directly: the clock and days (`days()`, which the others read), the counted
// activity and lifetime counters (`activity()`), the golden fish, the check-in and the passive Fish.
class EconomyEngine {
public:
    // `events` belongs to the owner and must outlive the engine; its callbacks may be set later.
    EconomyEngine(const ShopState& state, Wallet& wallet, Inventory& inventory, AchievementTracker& achievements,
                  const AppClock& clock, Calendar calendar, const MonotonicSource& monotonic,
                  const UserActivitySource& activity, const EconomyEvents& events);
    EconomyEngine(const EconomyEngine&) = delete;
    EconomyEngine& operator=(const EconomyEngine&) = delete;

    EconomyDays& days() { return m_days; }
    const EconomyDays& days() const { return m_days; }
    EconomyActivity& activity() { return m_activity; }
    const EconomyActivity& activity() const { return m_activity; }
    EconomyGoldenFish& goldenFish() { return m_goldenFish; }
    const EconomyGoldenFish& goldenFish() const { return m_goldenFish; }
    EconomyCheckIn& checkIn() { return m_checkIn; }
    const EconomyCheckIn& checkIn() const { return m_checkIn; }
    EconomyPassiveIncome& passiveIncome() { return m_passive; }
    const EconomyPassiveIncome& passiveIncome() const { return m_passive; }

    // An app event moves the days, the counters and the golden fish's panel session together.
    void handle(const AppEvent& event);

private:
    const EconomyEvents& m_events;
    EconomyDays m_days;
    EconomyActivity m_activity;
    EconomyGoldenFish m_goldenFish;
    EconomyCheckIn m_checkIn;
    EconomyPassiveIncome m_passive;
};

} // namespace qelvane
