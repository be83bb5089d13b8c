#pragma once

#include "Shop/Model/LedgerReason.h"
#include "Shop/Model/ShopState.h"
#include "Shop/State/EconomyDays.h"
#include "Shop/State/EconomyEvents.h"
#include "Core/Mascot/MascotMood.h"
#include "Core/Runtime/Date.h"
#include "Core/Runtime/Observable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qelvane {

class AchievementTracker;
class Inventory;
class Wallet;

// What the app and the machine do, counted for the economy: the lifetime counters, today's peaks and
// distances, the mascot's moods, the welcome gift and the achievements they move. The days and today's
// counters belong to `days`. A change to save is told through `onChange`. Main thread only.
class EconomyActivity {
public:
    EconomyActivity(const ShopState& state, EconomyDays& days, Wallet& wallet, const Inventory& inventory,
                    AchievementTracker& achievements, const EconomyEvents& events);
    EconomyActivity(const EconomyActivity&) = delete;
    EconomyActivity& operator=(const EconomyActivity&) = delete;

    // Observed state.
    const LifetimeStats& lifetime() const { return m_lifetime.get(); }
    bool welcomeGiftGranted() const { return m_welcomeGiftGranted.get(); }
    // Persisted plain state.
    const std::optional<Date>& createdAt() const { return m_createdAt; }

    bool defersWelcomeGift() const { return m_defersWelcomeGift; }
    void setDefersWelcomeGift(bool defers) { m_defersWelcomeGift = defers; }

    // The counts of the app's events at the wall-clock time `now`; the caller tells of the change.
    void notePanelOpened(Date now);
    void notePetted(Date now);
    void noteProcessQuit();

    void recordSample(double cpu, const std::optional<std::string>& topProcess, std::optional<double> hottestC);
    void addDistance(double meters);
    void addDownloaded(double bytes);
    void grantWelcomeGiftIfNeeded();
    void noteLedger(std::int64_t amount, const LedgerReason& reason);
    void enterMood(MascotMood mood, Date now);
    void accrueMood(Date now);
    void checkNightOwl(Date now);
    void modifyLifetime(const std::function<void(LifetimeStats&)>& change) { m_lifetime.modify(change); }

private:
    Observable<LifetimeStats> m_lifetime;
    Observable<bool> m_welcomeGiftGranted;
    std::optional<Date> m_createdAt;
    bool m_defersWelcomeGift = false;
    std::optional<MascotMood> m_mood;
    std::optional<Date> m_moodSince;
    std::optional<Date> m_moodAccruedAt;

    EconomyDays& m_days;
    Wallet& m_wallet;
    const Inventory& m_inventory;
    AchievementTracker& m_achievements;
    const EconomyEvents& m_events;
};

} // namespace qelvane
