#pragma once

#include "Shop/Model/LedgerReason.h"
#include "Shop/Model/ShopNoticeKind.h"
#include "Shop/Model/ShopState.h"
#include "Shop/State/CheckInOutcome.h"
#include "Shop/State/ClockStatus.h"
#include "Shop/State/EconomyActivity.h"
#include "Shop/State/EconomyCheckIn.h"
#include "Shop/State/EconomyDays.h"
#include "Shop/State/EconomyEvents.h"
#include "Shop/State/EconomyGoldenFish.h"
#include "Shop/State/EconomyPassiveIncome.h"
#include "Shop/State/GoldenFishSpawn.h"
#include "Shop/State/NextFishProgress.h"
#include "Shop/State/StreakRules.h"
#include "Shop/State/StreakWeek.h"
#include "Shop/State/TrustedClock.h"
#include "Shop/State/UserActivitySource.h"
#include "Core/Events/AppEvent.h"
#include "Core/Runtime/Calendar.h"
#include "Core/Mascot/MascotMood.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

class AchievementTracker;
class Inventory;
class Wallet;

// The rules of the Fish economy: passive Fish for active time, the daily check-in and its streak, golden
// fish, the welcome gift and the counters behind the achievements, all on a wall clock it only trusts
// within limits. It pays into the wallet, reports to the achievement tracker, adopts earned mascots into
// the inventory, and tells its owner through `events`; it never writes a file. Main thread only.
// Its parts: the clock and days (`EconomyDays`, which the others read), the counted activity and lifetime
// counters (`EconomyActivity`), the golden fish, the check-in and the passive Fish.
class EconomyEngine {
public:
    // `events` belongs to the owner and must outlive the engine; its callbacks may be set later.
    EconomyEngine(const ShopState& state, Wallet& wallet, Inventory& inventory, AchievementTracker& achievements,
                  const AppClock& clock, Calendar calendar, const MonotonicSource& monotonic,
                  const UserActivitySource& activity, const EconomyEvents& events);
    EconomyEngine(const EconomyEngine&) = delete;
    EconomyEngine& operator=(const EconomyEngine&) = delete;

    // Observed state.
    const StreakState& streak() const { return m_checkIn.streak(); }
    const DailyCounters& today() const { return m_days.today(); }
    const LifetimeStats& lifetime() const { return m_activity.lifetime(); }
    bool welcomeGiftGranted() const { return m_activity.welcomeGiftGranted(); }
    const std::optional<Date>& lastSeen() const { return m_days.lastSeen(); }
    const ClockStatus& clockStatus() const { return m_days.clockStatus(); }
    const std::optional<GoldenFishSpawn>& activeGoldenFish() const { return m_goldenFish.active(); }
    bool isPanelOpen() const { return m_goldenFish.isPanelOpen(); }
    bool isUserActive() const { return m_passive.isUserActive(); }
    bool goldenFishEnabled() const { return m_goldenFish.isEnabled(); }
    // Off removes a swimming fish without counting it missed.
    void setGoldenFishEnabled(bool enabled) { m_goldenFish.setEnabled(enabled); }

    // Persisted plain state, read back by the store when it saves.
    const std::optional<ClockAnchor>& clockAnchor() const { return m_days.clockAnchor(); }
    const GoldenFishState& goldenFishState() const { return m_goldenFish.state(); }
    const std::optional<Date>& createdAt() const { return m_activity.createdAt(); }

    // While set (the first-run flow hands the gift out itself), closing the panel grants no welcome gift.
    bool defersWelcomeGift() const { return m_activity.defersWelcomeGift(); }
    void setDefersWelcomeGift(bool defers) { m_activity.setDefersWelcomeGift(defers); }

    // Clock and days.
    Date trustedNow() const { return m_days.trustedNow(); }
    ClockVerdict observeClock() { return m_days.observeClock(); }
    void rollDayIfNeeded(Date now) { m_days.rollDayIfNeeded(now); }
    std::string dayKey(Date date) const { return m_days.dayKey(date); }
    std::optional<std::string> key(const std::string& day, int offset) const { return m_days.key(day, offset); }
    Date dayAnchor(Date date) const { return m_days.dayAnchor(date); }
    // Today's counters as screens should show them: fresh ones once the day moved on.
    DailyCounters currentCounters() const { return m_days.currentCounters(); }

    // Passive Fish.
    void passiveTick() { m_passive.tick(); }
    void tickPassive(double elapsedSeconds, double userIdleSeconds) { m_passive.tick(elapsedSeconds, userIdleSeconds); }
    NextFishProgress nextFish() const { return m_passive.nextFish(); }

    // Daily check-in.
    CheckInOutcome checkInOutcome() { return m_checkIn.checkIn(); }
    StreakRules::Preview preview(const std::string& day) const { return m_checkIn.preview(day); }
    StreakRules::TodayCheckIn todayCheckIn() const { return m_checkIn.todayCheckIn(); }
    // Adopts the mascots whose unlock condition is met; returns the new ones in catalog order.
    std::vector<MascotID> evaluateUnlocks() { return m_checkIn.evaluateUnlocks(); }
    StreakWeek streakWeek() const { return m_checkIn.streakWeek(); }

    // Golden fish.
    std::optional<Date> nextGoldenFishEventDate() const { return m_goldenFish.nextEventDate(); }
    void advanceGoldenFish() { m_goldenFish.advance(); }
    void spawnGoldenFish(Date now) { m_goldenFish.spawn(now); }
    GoldenFishCatchResult catchGoldenFish(std::int64_t id) { return m_goldenFish.catchFish(id); }
    void closePanelSession(Date now) { m_goldenFish.closePanelSession(now); }
    GoldenFishStatus goldenFish() const { return m_goldenFish.status(); }

    // Events, samples, gift and lifetime counters.
    void handle(const AppEvent& event);
    void recordSample(double cpu, const std::optional<std::string>& topProcess, std::optional<double> hottestC)
    {
        m_activity.recordSample(cpu, topProcess, hottestC);
    }
    void addDistance(double meters) { m_activity.addDistance(meters); }
    void addDownloaded(double bytes) { m_activity.addDownloaded(bytes); }
    void grantWelcomeGiftIfNeeded() { m_activity.grantWelcomeGiftIfNeeded(); }
    void noteLedger(std::int64_t amount, const LedgerReason& reason) { m_activity.noteLedger(amount, reason); }
    void enterMood(MascotMood mood, Date now) { m_activity.enterMood(mood, now); }
    void accrueMood(Date now) { m_activity.accrueMood(now); }
    void checkNightOwl(Date now) { m_activity.checkNightOwl(now); }

private:
    const EconomyEvents& m_events;
    EconomyDays m_days;
    EconomyActivity m_activity;
    EconomyGoldenFish m_goldenFish;
    EconomyCheckIn m_checkIn;
    EconomyPassiveIncome m_passive;
};

} // namespace qelvane
