#include "Mascot/Engine/MascotStateMachine.h"

#include "Mascot/Engine/LoadMapping.h"
#include "Mascot/Model/MascotCharacter.h"
#include "Metrics/Models/MetricsSnapshot.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qelvane {

namespace {

constexpr double smoothingTauSeconds = 2.5;
constexpr double minimumSmoothingStepSeconds = 0.05;
constexpr double idleBelow = 0.04;
constexpr double idleClearsAbove = 0.08;
constexpr double pinnedFrom = 0.95;
constexpr double pinnedClearsBelow = 0.85;
constexpr double panicAfterSeconds = 10;
constexpr double rearmSeconds = 30;
constexpr double offlineAfterSeconds = 3;
constexpr double overheatFromC = 108;
constexpr double overheatClearsBelowC = 90;
constexpr double sweatFromC = 85;
constexpr double sweatStopsBelowC = 82;
constexpr std::int64_t lowBatteryBelowPercent = 16;
constexpr std::int64_t lowBatteryClearsFromPercent = 20;
constexpr double backBelowSeconds = 2;
constexpr double napBelow = 0.25;
constexpr double napClearsAbove = 0.32;
constexpr double sitAfterIdleSeconds = 20;
constexpr double sleepAfterIdleSeconds = 60;
constexpr double badgeAbove = 0.2;
constexpr double bandMargin = 0.05;
constexpr double bandDwellSeconds = 3;
constexpr double gaitMargin = 0.03;
constexpr double restingCyclesPerSecond = 0.25;
constexpr double celebratingCyclesPerSecond = 1.0;
constexpr double defaultSensitivity = 0.75;
constexpr double minimumSensitivity = 0.1;
constexpr double maximumSensitivity = 10;

bool atLeastSecondsAgo(const std::optional<Date>& since, Date now, double seconds)
{
    return since && now.secondsSince(*since) >= seconds;
}

bool lessThanSecondsAgo(const std::optional<Date>& since, Date now, double seconds)
{
    return since && now.secondsSince(*since) < seconds;
}

// The CPU's own reading, else the system-on-chip's; a value that is not finite counts as absent.
std::optional<double> machineTemperature(const ThermalMetrics& thermal)
{
    const auto finite = [](const std::optional<double>& value) { return value && std::isfinite(*value); };
    if (finite(thermal.cpuC))
        return thermal.cpuC;
    if (finite(thermal.socC))
        return thermal.socC;
    return std::nullopt;
}

} // namespace

MascotStateMachine::MascotStateMachine(Calendar calendar) : m_calendar(std::move(calendar)) {}

double MascotStateMachine::effectiveSensitivity(double sensitivity)
{
    if (!std::isfinite(sensitivity))
        return defaultSensitivity;
    return std::clamp(sensitivity, minimumSensitivity, maximumSensitivity);
}

MascotState MascotStateMachine::update(const MetricsSnapshot& snapshot, const MascotBehavior& behavior,
                                       const MascotCharacter& character, Date now, double dt)
{
    restartTimersAfterClockChange(now);
    const double rawLoad = LoadMapping::load(snapshot, behavior.speedSource);
    smooth(rawLoad, dt);
    const double load = *ema;
    updateTimers(rawLoad, now);
    updatePanic(now);
    const bool offline = updateNetwork(snapshot.network.online, now);
    updateHeat(snapshot, now);
    updateBattery(snapshot);
    updateAway(behavior, load);

    const MascotMood mood = chooseMood(behavior, now, offline);
    const MascotAccessories accessories = behavior.stateReactions
        ? accessoriesFor(snapshot, behavior, mood, offline, localTime(now))
        : MascotAccessories{};
    updateBand(load, character.loadBands(), now);
    const double cycles = cyclesPerSecond(mood, load, character, effectiveSensitivity(behavior.speedSensitivity));
    gait = gaitFor(load, gait);

    state = MascotState{mood, accessories, load, *gait, cycles, band, isResting(mood) ? false : userAway};
    return state;
}

// The dates come from the wall clock, which can be set back. A timer started "in the future" would
// otherwise hold the band, block panics and sweat, or keep the mascot awake until the clock caught up.
void MascotStateMachine::restartTimersAfterClockChange(Date now)
{
    for (std::optional<Date>* since : {&idleSince, &highSince, &offlineSince, &panicEnded, &sweatEnded, &bandSince}) {
        if (*since && **since > now)
            *since = now;
    }
}

void MascotStateMachine::smooth(double rawLoad, double dt)
{
    if (!ema) {
        ema = rawLoad;
        return;
    }
    // Very short steps count as 0.05 s so that a burst of updates cannot freeze the average.
    const double step = dt >= minimumSmoothingStepSeconds ? dt : minimumSmoothingStepSeconds;
    const double alpha = 1.0 - std::exp(-step / smoothingTauSeconds);
    ema = *ema + alpha * (rawLoad - *ema);
}

void MascotStateMachine::updateTimers(double rawLoad, Date now)
{
    if (*ema < idleBelow) {
        if (!idleSince)
            idleSince = now;
    } else if (*ema > idleClearsAbove) {
        idleSince.reset();
    }
    if (rawLoad >= pinnedFrom) {
        if (!highSince)
            highSince = now;
    } else if (rawLoad < pinnedClearsBelow) {
        highSince.reset();
    }
}

void MascotStateMachine::updatePanic(Date now)
{
    if (!atLeastSecondsAgo(highSince, now, panicAfterSeconds)) {
        if (panicking)
            panicEnded = now;
        panicking = false;
        return;
    }
    // Pinned long enough: a panic starts unless the last one ended too recently; it is retried each update.
    if (!panicking && !lessThanSecondsAgo(panicEnded, now, rearmSeconds))
        panicking = true;
}

bool MascotStateMachine::updateNetwork(bool online, Date now)
{
    if (online)
        offlineSince.reset();
    else if (!offlineSince)
        offlineSince = now;
    return atLeastSecondsAgo(offlineSince, now, offlineAfterSeconds);
}

void MascotStateMachine::updateHeat(const MetricsSnapshot& snapshot, Date now)
{
    const std::optional<double> temperature = machineTemperature(snapshot.thermal);
    if (snapshot.thermal.state >= ThermalState::serious || (temperature && *temperature >= overheatFromC))
        overheated = true;
    else if (!temperature || *temperature < overheatClearsBelowC)
        overheated = false;

    const auto stopSweating = [&] {
        if (sweating)
            sweatEnded = now;
        sweating = false;
    };
    if (!temperature || *temperature < sweatStopsBelowC)
        stopSweating();
    else if (*temperature >= sweatFromC && !sweating && !lessThanSecondsAgo(sweatEnded, now, rearmSeconds))
        sweating = true;
}

void MascotStateMachine::updateBattery(const MetricsSnapshot& snapshot)
{
    const auto& battery = snapshot.battery;
    if (!battery || battery->pluggedIn)
        lowBattery = false;
    else if (battery->percent < lowBatteryBelowPercent)
        lowBattery = true;
    else if (battery->percent >= lowBatteryClearsFromPercent)
        lowBattery = false;
}

void MascotStateMachine::updateAway(const MascotBehavior& behavior, double load)
{
    if (behavior.idleSeconds) {
        if (*behavior.idleSeconds >= kAwayFromSeconds)
            userAway = true;
        else if (*behavior.idleSeconds < backBelowSeconds)
            userAway = false;
    }
    if (!userAway)
        awayNap = false;
    else if (load < napBelow)
        awayNap = true;
    else if (load > napClearsAbove)
        awayNap = false;
}

MascotMood MascotStateMachine::chooseMood(const MascotBehavior& behavior, Date now, bool offline) const
{
    const double idleSeconds = idleSince ? now.secondsSince(*idleSince) : 0.0;
    const bool sleepy = behavior.sleepWhenIdle && (idleSeconds >= sleepAfterIdleSeconds || awayNap);

    if (celebrateUntil && *celebrateUntil > now)
        return MascotMood::celebrating;
    if (!behavior.stateReactions)
        return sleepy ? MascotMood::sleeping : MascotMood::running;
    if (panicking)
        return MascotMood::panic;
    if (overheated)
        return MascotMood::overheated;
    if (lowBattery)
        return MascotMood::lowBattery;
    if (offline)
        return MascotMood::offline;
    if (sleepy)
        return MascotMood::sleeping;
    if (behavior.sleepWhenIdle && idleSeconds >= sitAfterIdleSeconds)
        return MascotMood::sitting;
    return MascotMood::running;
}

MascotAccessories MascotStateMachine::accessoriesFor(const MetricsSnapshot& snapshot, const MascotBehavior& behavior,
                                                     MascotMood mood, bool offline, const CalendarFields& local) const
{
    MascotAccessories accessories;
    if (snapshot.battery && snapshot.battery->charging)
        accessories.insert(MascotAccessories::charging);
    if (snapshot.memory && snapshot.memory->pressure >= MemoryPressure::warning)
        accessories.insert(MascotAccessories::backpack);
    if (sweating && mood != MascotMood::overheated)
        accessories.insert(MascotAccessories::sweat);
    if (offline)
        accessories.insert(MascotAccessories::umbrella);
    if (const auto hat = headItem(mood, local); hat != MascotAccessories::Member{})
        accessories.insert(hat);

    if (behavior.speedSource == LoadSource::busiest && !isResting(mood) && *ema > badgeAbove) {
        switch (LoadMapping::winningSource(snapshot, LoadSource::busiest)) {
        case LoadSource::gpu: accessories.insert(MascotAccessories::gpu); break;
        case LoadSource::memory: accessories.insert(MascotAccessories::memory); break;
        case LoadSource::network: accessories.insert(MascotAccessories::network); break;
        case LoadSource::cpu:
        case LoadSource::busiest: break;
        }
    }
    return accessories;
}

// At most one head item; the nightcap replaces a seasonal hat. No item is MascotAccessories::Member{}.
MascotAccessories::Member MascotStateMachine::headItem(MascotMood mood, const CalendarFields& local) const
{
    if (local.hour < 5)
        return MascotAccessories::nightcap;
    if (mood == MascotMood::sleeping && (local.hour < 7 || local.hour >= 22))
        return MascotAccessories::nightcap;
    if (local.month == 10 && local.day >= 24 && local.day <= 31)
        return MascotAccessories::pumpkin;
    if (local.month == 12 && local.day >= 20 && local.day <= 26)
        return MascotAccessories::santa;
    return MascotAccessories::Member{};
}

// The hour and date change only at a local hour, and a zone's offset only at a UTC quarter hour (every
// zone in use is a whole number of quarter hours off UTC): until the earlier of the two, the fields read
// last still hold, and asking the calendar again on every sample would cost far more than the rest of it.
const CalendarFields& MascotStateMachine::localTime(Date now)
{
    Calendar calendar = m_calendar ? *m_calendar : Calendar::current();
    if (m_local && m_local->calendar == calendar && now >= m_local->readAt && now < m_local->until)
        return m_local->fields;
    ++m_calendarReads;
    const CalendarFields fields = calendar.fields(now);
    const double unix = now.unixSeconds();
    const double fraction = unix - std::floor(unix);
    const double toHour = 3600 - (fields.minute * 60 + fields.second + fraction);
    const double toQuarter = 900 - (unix - std::floor(unix / 900) * 900);
    m_local = LocalTime{std::move(calendar), fields, now, now.addingSeconds(std::min(toHour, toQuarter))};
    return m_local->fields;
}

// Moves up only 0.05 above a threshold and down only 0.05 below it, may jump several bands at once, and
// changes at most once every 3 s (the first change is immediate).
void MascotStateMachine::updateBand(double load, const std::vector<double>& thresholds, Date now)
{
    const std::size_t count = std::min<std::size_t>(thresholds.size(), 255);
    if (count == 0) {
        band = 0;
        return;
    }
    std::size_t candidate = std::min<std::size_t>(band, count);
    while (candidate < count && load >= thresholds[candidate] + bandMargin)
        ++candidate;
    while (candidate > 0 && load < thresholds[candidate - 1] - bandMargin)
        --candidate;
    if (candidate == band || lessThanSecondsAgo(bandSince, now, bandDwellSeconds))
        return;
    band = static_cast<std::uint8_t>(candidate);
    bandSince = now;
}

// A gait holds until the load is more than 0.03 past its boundary.
Gait MascotStateMachine::gaitFor(double load, std::optional<Gait> previous)
{
    const Gait next = gaitForLoad(load);
    if (!previous || next == *previous)
        return next;
    if (gaitForLoad(load - gaitMargin) == *previous || gaitForLoad(load + gaitMargin) == *previous)
        return *previous;
    return next;
}

double MascotStateMachine::cyclesPerSecond(MascotMood mood, double load, const MascotCharacter& character,
                                           double sensitivity)
{
    const auto [lo, hi] = character.cycleRate();
    const double x = std::clamp(load, 0.0, 1.0);
    const double base = lo + std::pow(x, sensitivity) * (hi - lo);
    switch (mood) {
    case MascotMood::panic: return hi;
    case MascotMood::overheated: return base;
    case MascotMood::lowBattery: return base * 0.6;
    case MascotMood::offline: return std::min(lo + 0.4 * (hi - lo), base);
    case MascotMood::sleeping:
    case MascotMood::sitting: return restingCyclesPerSecond;
    case MascotMood::celebrating: return celebratingCyclesPerSecond;
    case MascotMood::running: return base;
    }
    return base;
}

} // namespace qelvane
