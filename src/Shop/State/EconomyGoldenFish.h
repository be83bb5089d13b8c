#pragma once

#include "Shop/Model/ShopState.h"
#include "Shop/State/EconomyEvents.h"
#include "Shop/State/GoldenFishSpawn.h"
#include "Core/Runtime/Date.h"
#include "Core/Runtime/Observable.h"

#include <cstdint>
#include <optional>

namespace qelvane {

class AchievementTracker;
class EconomyActivity;
class EconomyDays;
class Wallet;

// The golden fish: the panel's open time banked towards the next one, its spawn, its catch or its miss,
// within today's limits. The counts go to today's counters (`days`) and the lifetime ones (`activity`). A
// change to save is told through `onChange`, a moved next-fish time through `onScheduleChange`. Main
// thread only.
class EconomyGoldenFish {
public:
    EconomyGoldenFish(const ShopState& state, EconomyDays& days, EconomyActivity& activity, Wallet& wallet,
                      AchievementTracker& achievements, const EconomyEvents& events);
    EconomyGoldenFish(const EconomyGoldenFish&) = delete;
    EconomyGoldenFish& operator=(const EconomyGoldenFish&) = delete;

    // Observed state.
    const std::optional<GoldenFishSpawn>& active() const { return m_active.get(); }
    bool isPanelOpen() const { return m_isPanelOpen.get(); }
    bool isEnabled() const { return m_enabled.get(); }
    // Off removes a swimming fish without counting it missed.
    void setEnabled(bool enabled);
    // Persisted plain state.
    const GoldenFishState& state() const { return m_state; }

    std::optional<Date> nextEventDate() const;
    void advance();
    void spawn(Date now);
    GoldenFishCatchResult catchFish(std::int64_t id);
    void openPanelSession(Date now);
    void closePanelSession(Date now);
    GoldenFishStatus status() const;

private:
    void expire();

    Observable<std::optional<GoldenFishSpawn>> m_active;
    Observable<bool> m_isPanelOpen{false};
    Observable<bool> m_enabled{true};
    GoldenFishState m_state;
    std::optional<Date> m_panelOpenedAt;
    std::optional<Date> m_sessionStartedAt;

    EconomyDays& m_days;
    EconomyActivity& m_activity;
    Wallet& m_wallet;
    AchievementTracker& m_achievements;
    const EconomyEvents& m_events;
};

} // namespace qelvane
