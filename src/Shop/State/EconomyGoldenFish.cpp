#include "Shop/State/EconomyGoldenFish.h"

#include "Shop/State/AchievementTracker.h"
#include "Shop/State/EconomyActivity.h"
#include "Shop/State/EconomyDays.h"
#include "Shop/State/GoldenFishRules.h"
#include "Shop/State/SaturatingMath.h"
#include "Shop/State/Wallet.h"

#include <algorithm>

namespace qelvane {

namespace {

bool limitsOpen(const DailyCounters& counters)
{
    return counters.goldenFishCaught < GoldenFishRules::kCatchesPerDay &&
        counters.goldenFishSpawned < GoldenFishRules::kSpawnsPerDay;
}

} // namespace

EconomyGoldenFish::EconomyGoldenFish(const ShopState& state, EconomyDays& days, EconomyActivity& activity,
                                     Wallet& wallet, AchievementTracker& achievements, const EconomyEvents& events)
    : m_state(state.goldenFish), m_days(days), m_activity(activity), m_wallet(wallet), m_achievements(achievements),
      m_events(events)
{}

void EconomyGoldenFish::setEnabled(bool enabled)
{
    if (isEnabled() == enabled)
        return;
    m_enabled.set(enabled);
    if (!enabled)
        m_active.set(std::nullopt); // switched off, not missed
    m_events.onScheduleChange();
}

std::optional<Date> EconomyGoldenFish::nextEventDate() const
{
    if (const auto& fish = active())
        return fish->expiresAt.addingSeconds(GoldenFishRules::kGraceSeconds);
    if (!isEnabled() || !isPanelOpen() || !m_panelOpenedAt)
        return std::nullopt;
    if (!limitsOpen(m_days.currentCounters()))
        return std::nullopt;
    const double remaining = std::max(0.0, m_state.threshold - m_state.bankedOpenSeconds);
    double minWait = GoldenFishRules::kEarliestSpawnSeconds;
    if (m_sessionStartedAt)
        minWait = std::max(0.0, minWait - m_panelOpenedAt->secondsSince(*m_sessionStartedAt));
    return m_panelOpenedAt->addingSeconds(std::max(remaining, minWait));
}

void EconomyGoldenFish::expire()
{
    m_active.set(std::nullopt);
    m_activity.modifyLifetime([](LifetimeStats& lifetime) { Saturating::increment(lifetime.goldenFishMissed); });
}

void EconomyGoldenFish::advance()
{
    // A timer that fires on time or a little early finds nothing due yet (a click at the very end of the
    // grace still counts). It is re-armed then; otherwise the fish would swim on until the panel closes.
    const Date now = m_days.wallNow();
    if (const auto& fish = m_active.peek()) {
        if (!(now > fish->expiresAt.addingSeconds(GoldenFishRules::kGraceSeconds))) {
            m_events.onScheduleChange();
            return;
        }
        expire();
        m_events.onScheduleChange();
    }
    const auto next = nextEventDate();
    if (!next)
        return;
    if (now < *next) {
        m_events.onScheduleChange();
        return;
    }
    m_days.observeClock();
    if (limitsOpen(m_days.currentCounters()))
        spawn(now);
    else
        m_events.onScheduleChange();
}

void EconomyGoldenFish::spawn(Date now)
{
    GoldenFishRules::Draw draw = GoldenFishRules::draw(m_state, now);
    m_state = draw.next;
    m_panelOpenedAt = now; // the next stretch of open time starts at the spawn
    m_days.modifyToday([](DailyCounters& today) { Saturating::increment(today.goldenFishSpawned); });
    m_active.set(std::move(draw.spawn));
    m_events.onScheduleChange();
    m_events.onChange();
}

GoldenFishCatchResult EconomyGoldenFish::catchFish(std::int64_t id)
{
    const auto fish = m_active.peek();
    if (!fish || fish->id != id)
        return {};
    const Date now = m_days.wallNow();
    m_active.set(std::nullopt); // gone whatever the outcome

    const bool inWindow = !(now < fish->spawnedAt) &&
        !(now > fish->expiresAt.addingSeconds(GoldenFishRules::kGraceSeconds));
    if (!inWindow) {
        m_activity.modifyLifetime([](LifetimeStats& lifetime) { Saturating::increment(lifetime.goldenFishMissed); });
        m_events.onScheduleChange();
        return {GoldenFishCatchOutcome::missed, 0};
    }

    m_days.observeClock();
    if (m_days.today().goldenFishCaught >= GoldenFishRules::kCatchesPerDay) {
        m_events.onScheduleChange();
        return {GoldenFishCatchOutcome::capped, 0};
    }
    m_days.modifyToday([](DailyCounters& today) { Saturating::increment(today.goldenFishCaught); });
    m_activity.modifyLifetime([](LifetimeStats& lifetime) { Saturating::increment(lifetime.goldenFishCaught); });
    if (fish->value > 0)
        m_wallet.record(fish->value, LedgerReason::goldenFish(), false);
    m_achievements.setProgress(AchievementID::luckyCatch,
                               static_cast<double>(m_activity.lifetime().goldenFishCaught));
    m_events.onChange();
    m_events.onScheduleChange();
    return {GoldenFishCatchOutcome::caught, fish->value};
}

void EconomyGoldenFish::openPanelSession(Date now)
{
    m_isPanelOpen.set(true);
    m_panelOpenedAt = now; // a second open without a close drops the unbanked stretch
    m_sessionStartedAt = now;
}

void EconomyGoldenFish::closePanelSession(Date now)
{
    if (!isPanelOpen())
        return;
    if (m_panelOpenedAt)
        m_state.bankedOpenSeconds += GoldenFishRules::bankable(now.secondsSince(*m_panelOpenedAt));
    if (m_sessionStartedAt) {
        m_days.rollDayIfNeeded(now);
        const double open = GoldenFishRules::bankable(now.secondsSince(*m_sessionStartedAt));
        m_days.modifyToday([&](DailyCounters& today) { today.panelOpenSeconds += open; });
    }
    if (m_active.peek())
        expire();
    m_isPanelOpen.set(false);
    m_panelOpenedAt.reset();
    m_sessionStartedAt.reset();
    m_events.onScheduleChange();
}

GoldenFishStatus EconomyGoldenFish::status() const
{
    const DailyCounters counters = m_days.currentCounters();
    GoldenFishStatus status;
    status.active = active();
    status.caughtToday = counters.goldenFishCaught;
    status.dailyMax = GoldenFishRules::kCatchesPerDay;
    status.spawnedToday = counters.goldenFishSpawned;
    status.lifetimeCaught = m_activity.lifetime().goldenFishCaught;
    status.isEnabled = isEnabled();
    if (status.isEnabled && limitsOpen(counters) && !status.active) {
        const double openNow = isPanelOpen() && m_panelOpenedAt ? m_days.wallNow().secondsSince(*m_panelOpenedAt) : 0;
        status.openSecondsUntilNext =
            std::max(0.0, m_state.threshold - (m_state.bankedOpenSeconds + openNow));
    }
    return status;
}

} // namespace qelvane
