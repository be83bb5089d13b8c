#include "Shop/State/EconomyActivity.h"

#include "Shop/Model/Achievement.h"
#include "Shop/State/AchievementTracker.h"
#include "Shop/State/EconomyDays.h"
#include "Shop/State/Inventory.h"
#include "Shop/State/SaturatingMath.h"
#include "Shop/State/Wallet.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

namespace {

constexpr double kLongestDistanceReportMeters = 60;
constexpr double kLongestMoodIntervalSeconds = 180;
constexpr double kFullThrottleSeconds = 20;
constexpr double kPeakCPUStep = 0.005;
constexpr double kHottestStepC = 0.25;
constexpr std::int64_t kWelcomeGift = 100;

// Measured progress moves in steps of 0.01 of the goal's unit below the goal (so observers are not told
// every second) and is passed exactly once it reaches the goal. `raw` is in the counter's own unit, of
// which `perUnit` make one unit of the goal; dividing by the step size keeps 290 m at 0.29 km exactly.
double steppedProgress(AchievementID id, double raw, double perUnit)
{
    const double value = raw / perUnit;
    if (value >= Achievement::definition(id).goal)
        return value;
    return std::floor(raw / (perUnit / 100)) / 100;
}

} // namespace

EconomyActivity::EconomyActivity(const ShopState& state, EconomyDays& days, Wallet& wallet, const Inventory& inventory,
                                 AchievementTracker& achievements, const EconomyEvents& events)
    : m_lifetime(state.lifetime), m_welcomeGiftGranted(state.welcomeGiftGranted), m_createdAt(state.createdAt),
      m_days(days), m_wallet(wallet), m_inventory(inventory), m_achievements(achievements), m_events(events)
{}

void EconomyActivity::notePanelOpened(Date now)
{
    modifyLifetime([](LifetimeStats& lifetime) { Saturating::increment(lifetime.panelOpens); });
    m_achievements.setProgress(AchievementID::curiousPaws, static_cast<double>(lifetime().panelOpens));
    checkNightOwl(now);
}

void EconomyActivity::notePetted(Date now)
{
    modifyLifetime([](LifetimeStats& lifetime) { Saturating::increment(lifetime.pets); });
    m_achievements.setProgress(AchievementID::goodKitty, static_cast<double>(lifetime().pets));
    checkNightOwl(now);
}

void EconomyActivity::noteProcessQuit()
{
    modifyLifetime([](LifetimeStats& lifetime) { Saturating::increment(lifetime.processesQuit); });
    m_achievements.unlock(AchievementID::cleanupCrew);
}

void EconomyActivity::recordSample(double cpu, const std::optional<std::string>& topProcess,
                                   std::optional<double> hottestC)
{
    const Date now = m_days.wallNow();
    m_days.rollDayIfNeeded(now);
    bool changed = false;
    if (std::isfinite(cpu) && cpu > m_days.today().peakCPU + kPeakCPUStep) {
        m_days.modifyToday([&](DailyCounters& today) {
            today.peakCPU = std::clamp(cpu, 0.0, 1.0);
            today.peakCPUAt = now;
            today.peakCPUProcess = topProcess;
        });
        changed = true;
    }
    if (hottestC && std::isfinite(*hottestC) && *hottestC > 0 &&
        (!m_days.today().hottestC || *hottestC > *m_days.today().hottestC + kHottestStepC)) {
        m_days.modifyToday([&](DailyCounters& today) {
            today.hottestC = hottestC;
            today.hottestAt = now;
        });
        changed = true;
    }
    // Steady load must not ask for a save every second.
    if (changed)
        m_events.onChange();
}

void EconomyActivity::addDistance(double meters)
{
    const Date now = m_days.wallNow();
    accrueMood(now);
    if (!(meters > 0) || !std::isfinite(meters))
        return;
    // A report after a long stall would otherwise count the whole gap at full speed.
    const double counted = std::min(meters, kLongestDistanceReportMeters);
    m_days.rollDayIfNeeded(now);
    const std::string mascot = m_inventory.equipped().rawValue();
    modifyLifetime([&](LifetimeStats& lifetime) {
        lifetime.metersRun += counted;
        lifetime.metersByMascot[mascot] += counted;
    });
    m_days.modifyToday([&](DailyCounters& today) { today.metersRun += counted; });
    m_achievements.setProgress(AchievementID::marathon,
                               steppedProgress(AchievementID::marathon, lifetime().metersRun, 1000));
}

void EconomyActivity::addDownloaded(double bytes)
{
    if (!(bytes > 0) || !std::isfinite(bytes))
        return;
    modifyLifetime([&](LifetimeStats& lifetime) { lifetime.bytesDownloaded += bytes; });
    m_achievements.setProgress(AchievementID::dataHoarder,
                               steppedProgress(AchievementID::dataHoarder, lifetime().bytesDownloaded, 1e9));
}

void EconomyActivity::grantWelcomeGiftIfNeeded()
{
    if (welcomeGiftGranted())
        return;
    m_days.observeClock();
    m_welcomeGiftGranted.set(true);
    if (!m_createdAt)
        m_createdAt = m_days.wallNow();
    m_wallet.record(kWelcomeGift, LedgerReason::welcomeGift(), false);
    m_achievements.unlock(AchievementID::helloHuman);
    m_events.onChange();
}

void EconomyActivity::noteLedger(std::int64_t amount, const LedgerReason& reason)
{
    if (amount > 0 && Wallet::isEarning(reason))
        modifyLifetime(
            [&](LifetimeStats& lifetime) { lifetime.fishEarned = Saturating::add(lifetime.fishEarned, amount); });
    else if (amount < 0)
        modifyLifetime([&](LifetimeStats& lifetime) {
            lifetime.fishSpent = Saturating::add(lifetime.fishSpent, Saturating::magnitude(amount));
        });
}

void EconomyActivity::enterMood(MascotMood mood, Date now)
{
    accrueMood(now);
    if (m_mood == mood)
        return;
    if (mood == MascotMood::overheated) {
        modifyLifetime([](LifetimeStats& lifetime) { Saturating::increment(lifetime.overheatMoments); });
        m_achievements.unlock(AchievementID::hotPaws);
    } else if (mood == MascotMood::panic) {
        modifyLifetime([](LifetimeStats& lifetime) { Saturating::increment(lifetime.panicMoments); });
        m_days.rollDayIfNeeded(now);
        m_days.modifyToday([](DailyCounters& today) { Saturating::increment(today.panicMoments); });
    }
    m_mood = mood;
    m_moodSince = now;
    m_moodAccruedAt = now;
}

void EconomyActivity::accrueMood(Date now)
{
    if (!m_mood || !m_moodAccruedAt)
        return;
    const double dt = now.secondsSince(*m_moodAccruedAt);
    // Always moved on, so a long gap (the machine asleep, a stall) is skipped rather than counted later.
    m_moodAccruedAt = now;
    if (!(dt > 0) || dt > kLongestMoodIntervalSeconds)
        return;
    if (*m_mood == MascotMood::panic) {
        if (m_moodSince && now.secondsSince(*m_moodSince) >= kFullThrottleSeconds)
            m_achievements.unlock(AchievementID::fullThrottle);
    } else if (*m_mood == MascotMood::sleeping) {
        m_days.rollDayIfNeeded(now);
        m_days.modifyToday([&](DailyCounters& today) { today.secondsAsleep += dt; });
        modifyLifetime([&](LifetimeStats& lifetime) { lifetime.secondsAsleep += dt; });
        m_achievements.setProgress(AchievementID::catNap,
                                   steppedProgress(AchievementID::catNap, lifetime().secondsAsleep, 3600));
    }
}

void EconomyActivity::checkNightOwl(Date now)
{
    if (m_achievements.isUnlocked(AchievementID::nightOwl))
        return;
    const int hour = m_days.calendar().hour(std::min(m_days.trustedNow(), now));
    if (hour == 2 || hour == 3)
        m_achievements.unlock(AchievementID::nightOwl);
}

} // namespace qelvane
