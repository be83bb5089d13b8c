#pragma once

#include "Shop/State/EconomyEvents.h"
#include "Shop/State/NextFishProgress.h"
#include "Core/Runtime/Observable.h"

#include <cstdint>
#include <optional>

namespace qelvane {

class EconomyActivity;
class EconomyDays;
class Inventory;
class UserActivitySource;
class Wallet;

// The passive Fish: active time, measured on the monotonic clock and the user's idle time, earns Fish up
// to a daily cap that the equipped mascot's perk raises. It credits today's counters (`days`) and the
// lifetime ones (`activity`), and tells a change to save through `onChange`. Main thread only.
class EconomyPassiveIncome {
public:
    EconomyPassiveIncome(EconomyDays& days, EconomyActivity& activity, Wallet& wallet, const Inventory& inventory,
                         const UserActivitySource& userActivity, const EconomyEvents& events);
    EconomyPassiveIncome(const EconomyPassiveIncome&) = delete;
    EconomyPassiveIncome& operator=(const EconomyPassiveIncome&) = delete;

    // Observed state.
    bool isUserActive() const { return m_isUserActive.get(); }

    // A tick on the monotonic clock and the user's idle time as they are now.
    void tick();
    void tick(double elapsedSeconds, double userIdleSeconds);
    NextFishProgress nextFish() const;

private:
    double multiplier() const;

    Observable<bool> m_isUserActive{true};
    std::optional<std::uint64_t> m_lastTickNanos;

    EconomyDays& m_days;
    EconomyActivity& m_activity;
    Wallet& m_wallet;
    const Inventory& m_inventory;
    const UserActivitySource& m_userActivity;
    const EconomyEvents& m_events;
};

} // namespace qelvane
