/*
 * Decides which alerts a metrics sample or an app event gives, and holds back repeats. Each check
 * run by evaluate() either hands its kind to fire() or arms it again once the reading has moved
 * clearly away; in between it changes nothing. event() arms its kind first, so every event counts
 * as new. fire() is the common gate: it tests the armed set, the open panel, the cooldown and the
 * hourly budget in that order. The armed kinds, stamps and timers carry over between calls, so one
 * object has to see the whole run of samples.
 */
#include "Model/Notifications/AlertRules.h"

#include "Core/Settings/MeasurementSystem.h"
#include "Core/Settings/MonitoringSettings.h"
#include "Core/Settings/NotificationSettings.h"

#include <algorithm>

namespace qelvane {

double AlertRules::cooldownSeconds(Kind kind)
{
    switch (kind) {
    case Kind::highTemperature: return 1800;
    case Kind::batteryLow: return 1200;
    case Kind::batteryFull: return 1200;
    case Kind::memoryCritical: return 1800;
    case Kind::diskAlmostFull: return 86400;
    case Kind::highCPU: return 1800;
    // No elapsed time is below zero, so the cooldown never holds these two back; the hourly budget
    // still does.
    case Kind::achievement:
    case Kind::purchase: return 0;
    }
    return 0;
}

AlertPreferences AlertPreferences::from(const NotificationSettings& settings)
{
    AlertPreferences preferences;
    preferences.highCPU = settings.highCPU.get();
    preferences.highCPUThreshold = settings.highCPUThreshold.get();
    // Not a setting: the load must stay high for a fixed two minutes.
    preferences.highCPUSustain = 120;
    preferences.highTemperature = settings.highTemperature.get();
    preferences.batteryLow = settings.batteryLow.get();
    preferences.batteryLowThreshold = settings.batteryLowThreshold.get();
    preferences.batteryFull = settings.batteryFull.get();
    preferences.diskAlmostFull = settings.diskAlmostFull.get();
    preferences.diskFreeThresholdGB = settings.diskFreeThresholdGB.get();
    preferences.memoryCritical = settings.memoryCritical.get();
    preferences.achievementUnlocked = settings.achievementUnlocked.get();
    return preferences;
}

// Counts switches, not kinds: the achievement switch also governs the purchase alert.
int AlertPreferences::enabledCount() const
{
    return int(highCPU) + int(highTemperature) + int(batteryLow) + int(batteryFull) + int(diskAlmostFull) +
        int(memoryCritical) + int(achievementUnlocked);
}

// Built from the kind alone, so two alerts of one kind share an identifier.
std::string Alert::identifier() const { return "qelvane." + std::string(rawValue(kind)); }

AlertKind AlertDecision::kind() const
{
    if (const auto* post = std::get_if<Post>(&value))
        return post->alert.kind;
    return std::get<Suppressed>(value).kind;
}

AlertRules::AlertRules(Preferences preferences, std::string mascotName)
    : AlertRules(preferences, std::move(mascotName),
                 MonitoringSettings::defaultTemperatureUnit(currentMeasurementSystem()))
{}

AlertRules::AlertRules(Preferences preferences, std::string mascotName, TemperatureUnit unit)
    : preferences(preferences), mascotName(std::move(mascotName)), temperatureUnit(unit)
{
    // Everything starts armed, so a condition that already holds at the first sample can alert
    // without having to clear first.
    for (const Kind kind : allCases<Kind>())
        armed.insert(kind);
}

// Gives nothing when the kind is disarmed or already held, and otherwise a post or a suppression
// with its reason. The title and body are functions, so their text is built only for an alert that
// is really posted.
std::optional<AlertRules::Decision> AlertRules::fire(Kind kind, const Text& title, const Text& body, Date now,
                                                     bool panelOpen, bool eventWhilePanelOpen)
{
    if (!armed.contains(kind))
        return std::nullopt;
    // An event happens once, so it is used up here instead of waiting for the panel to close.
    if (eventWhilePanelOpen) {
        armed.erase(kind);
        return Decision::suppressed(kind, "panel open");
    }
    // A condition stays armed while the panel is open and can be posted by the first check after
    // it closes, if it still holds. The held set makes the suppression appear once and not at each
    // sample.
    if (panelOpen) {
        if (!held.insert(kind).second)
            return std::nullopt;
        return Decision::suppressed(kind, "panel open (held, stays armed)");
    }
    held.erase(kind);

    // A stamp later than now means the clock was set back: it counts as long past, so a real alarm after
    // the jump is still reported.
    const double cooldown = cooldownSeconds(kind);
    if (const auto last = lastFired.find(kind);
        last != lastFired.end() && last->second <= now && now.secondsSince(last->second) < cooldown) {
        // A suppressed alert is spent too. If the CPU alert fires, clears, and comes due again 20
        // minutes later, it is suppressed, and it stays silent past the 30 minutes until the load
        // has dropped and armed it again.
        armed.erase(kind);
        return Decision::suppressed(kind,
                                    "cooldown " + std::to_string(static_cast<std::int64_t>(cooldown) / 60) + " min");
    }

    const bool fun = isFun(kind);
    // Fun alerts and real ones have separate budgets, so neither can use up the other's room.
    std::vector<Date>& family = fun ? recentFun : recent;
    std::vector<Date> kept;
    // Keeps the posts inside the window. A stamp later than now, left by a clock set back, is
    // dropped, or it would fill a place until the clock caught up.
    for (const Date time : family)
        if (time <= now && now.secondsSince(time) < budgetWindowSeconds)
            kept.push_back(time);
    // Disarmed before the budget test, so an alert refused there does not try again at the next
    // sample.
    armed.erase(kind);
    const int limit = fun ? maxFunAlertsPerHour : maxAlertsPerHour;
    if (static_cast<int>(kept.size()) >= limit)
        return Decision::suppressed(kind,
                                    std::string(fun ? "fun" : "alert") + " budget " + std::to_string(limit) + "/h");

    // Only a posted alert leaves stamps: a refused one neither restarts the cooldown nor takes a
    // place in the budget.
    lastFired[kind] = now;
    kept.push_back(now);
    family = std::move(kept);
    return Decision::post(Alert{kind, title(), body()});
}

std::vector<AlertRules::Decision> AlertRules::evaluate(const MetricsSnapshot& sample, Date now, bool panelOpen)
{
    // After sleep or a stall the timers would count time nobody watched: "high for 2 min" must mean
    // two minutes of samples.
    if (lastSampleAt && (now < *lastSampleAt || now.secondsSince(*lastSampleAt) > sustainGapSeconds)) {
        cpuHighSince.reset();
        memoryCriticalSince.reset();
    }
    lastSampleAt = now;

    // The order matters when the budget is nearly used up: the earlier check gets the last place.
    std::vector<Decision> decisions;
    checkTemperature(sample, now, panelOpen, decisions);
    checkBattery(sample, now, panelOpen, decisions);
    checkMemory(sample, now, panelOpen, decisions);
    checkDisk(sample, now, panelOpen, decisions);
    checkCPU(sample, now, panelOpen, decisions);
    return decisions;
}

namespace {

void append(std::vector<AlertRules::Decision>& out, std::optional<AlertRules::Decision> decision)
{
    if (decision)
        out.push_back(std::move(*decision));
}

} // namespace

void AlertRules::checkTemperature(const MetricsSnapshot& sample, Date now, bool panelOpen, std::vector<Decision>& out)
{
    const ThermalMetrics& thermal = sample.thermal;
    // The CPU sensor is preferred; the other reading only stands in when it is absent.
    const std::optional<double> reading = thermal.cpuC ? thermal.cpuC : thermal.socC;
    const bool severe = thermal.state == ThermalState::serious || thermal.state == ThermalState::critical;
    // A serious or critical state is enough by itself, even with no reading or a low one.
    const bool hot = severe || (reading && *reading >= temperatureEnterC);
    if (preferences.highTemperature && hot) {
        const ThermalMetrics copy = thermal;
        append(out,
               fire(
                   Kind::highTemperature, [this] { return mascotName + " is overheating"; },
                   [this, copy] { return highTemperatureBody(copy, temperatureUnit); }, now, panelOpen, false));
    } else if (!severe && (!reading || *reading < temperatureRearmC)) {
        // Needs both a state that is not severe and a reading below the lower limit, so a value
        // wavering around the upper limit alerts once. A missing reading counts as cool.
        armed.insert(Kind::highTemperature);
    }
}

void AlertRules::checkBattery(const MetricsSnapshot& sample, Date now, bool panelOpen, std::vector<Decision>& out)
{
    if (!sample.battery)
        return;
    const BatteryMetrics battery = *sample.battery;
    if (!battery.pluggedIn) {
        if (preferences.batteryLow && !battery.charging && battery.percent <= preferences.batteryLowThreshold)
            append(out,
                   fire(
                       Kind::batteryLow, [battery] { return "Battery low: " + std::to_string(battery.percent) + "%"; },
                       [this, battery] { return batteryLowBody(mascotName, battery); }, now, panelOpen, false));
        else if (battery.charging || battery.percent >= preferences.batteryLowThreshold + batteryLowRearmMargin)
            armed.insert(Kind::batteryLow);
    } else {
        // Plugging in ends the low spell, so unplugging at a low level can alert again, subject to
        // the cooldown.
        armed.insert(Kind::batteryLow);
        if (preferences.batteryFull && (battery.fullyCharged || battery.percent >= 100)) {
            append(out,
                   fire(
                       Kind::batteryFull, [] { return std::string("Fully charged"); },
                       [] { return std::string("Battery is at 100%. You can unplug whenever you like."); }, now,
                       panelOpen, false));
            // Skips the test below: a battery reported as fully charged under 95% would otherwise
            // arm the alert it has just given.
            return;
        }
    }
    // Applies plugged in or not. Slipping from 100% to 97% and back gives no second alert; falling
    // to 94% arms it again.
    if (battery.percent < 95)
        armed.insert(Kind::batteryFull);
}

void AlertRules::checkMemory(const MetricsSnapshot& sample, Date now, bool panelOpen, std::vector<Decision>& out)
{
    if (!sample.memory)
        return;
    if (sample.memory->pressure == MemoryPressure::critical) {
        // The timer runs even with the alert switched off, so switching it on during a long
        // critical spell can alert at the next sample.
        if (!memoryCriticalSince)
            memoryCriticalSince = now;
        if (preferences.memoryCritical && now.secondsSince(*memoryCriticalSince) >= memorySustainSeconds)
            append(out,
                   fire(
                       Kind::memoryCritical, [] { return std::string("Memory pressure is critical"); },
                       [] { return std::string("Your computer is swapping hard. Quitting an app or two will help."); },
                       now, panelOpen, false));
        return;
    }
    // Any level other than critical restarts the timer, but only normal pressure arms the alert,
    // so swinging between critical and a middle level does not repeat it.
    memoryCriticalSince.reset();
    if (sample.memory->pressure == MemoryPressure::normal)
        armed.insert(Kind::memoryCritical);
}

void AlertRules::checkDisk(const MetricsSnapshot& sample, Date now, bool panelOpen, std::vector<Decision>& out)
{
    const std::optional<VolumeInfo> root = sample.disks.rootVolume();
    // A volume that reports no size could look like one with nothing free.
    if (!root || root->totalBytes < 1)
        return;
    // Decimal gigabytes: 12,500,000,000 bytes are 12.5.
    const double freeGB = static_cast<double>(root->availableBytes) / 1e9;
    if (preferences.diskAlmostFull && freeGB < static_cast<double>(preferences.diskFreeThresholdGB)) {
        const VolumeInfo volume = *root;
        append(out,
               fire(
                   Kind::diskAlmostFull, [volume] { return volume.name + " is almost full"; },
                   [volume] { return diskAlmostFullBody(volume); }, now, panelOpen, false));
        return;
    }
    // Between the threshold and this higher mark nothing changes, so free space hovering at the
    // threshold does not alert again and again.
    if (freeGB >= static_cast<double>(preferences.diskFreeThresholdGB + diskRearmMarginGB))
        armed.insert(Kind::diskAlmostFull);
}

void AlertRules::checkCPU(const MetricsSnapshot& sample, Date now, bool panelOpen, std::vector<Decision>& out)
{
    const double total = sample.cpu.total;
    if (total < preferences.highCPUThreshold) {
        // Any dip under the threshold restarts the timer, but only a drop by more than the margin
        // arms the alert again.
        cpuHighSince.reset();
        if (total < preferences.highCPUThreshold - highCPURearmMargin)
            armed.insert(Kind::highCPU);
        return;
    }
    if (!cpuHighSince)
        cpuHighSince = now;
    // With the first high sample at second 10, one at second 129 is too early and one at second
    // 130 fires. Later high samples still get here, but fire() ignores them while the kind is
    // disarmed.
    if (preferences.highCPU && now.secondsSince(*cpuHighSince) >= preferences.highCPUSustain) {
        const double sustain = preferences.highCPUSustain;
        // Taken from the sample that fires, not from the whole high spell.
        const std::optional<ProcessRow> culprit = sample.processes.busiestExcludingSelf();
        append(out,
               fire(
                   Kind::highCPU, [total, sustain] { return highCPUTitle(total, sustain); },
                   [this, culprit] { return highCPUBody(mascotName, culprit); }, now, panelOpen, false));
    }
}

std::vector<AlertRules::Decision> AlertRules::event(const AppEvent& event, Date now, bool panelOpen)
{
    std::vector<Decision> decisions;
    if (const auto* purchased = event.as<AppEvent::MascotPurchased>()) {
        if (!preferences.achievementUnlocked)
            return decisions;
        // fire() disarms the kind each time and no check arms it again, so without this only the
        // first purchase could be announced.
        armed.insert(Kind::purchase);
        const MascotID id = purchased->id;
        // The open panel is passed as the event flag and not as panelOpen, because no later sample
        // would bring a held event back.
        append(decisions,
               fire(
                   Kind::purchase, [id] { return purchaseTitle(id); },
                   [] { return std::string("Your new friend is ready to run in the tray."); }, now, false, panelOpen));
    } else if (const auto* unlocked = event.as<AppEvent::AchievementUnlocked>()) {
        if (!preferences.achievementUnlocked)
            return decisions;
        // Armed for each unlock, for the same reason as a purchase.
        armed.insert(Kind::achievement);
        const AchievementID id = unlocked->id;
        append(decisions,
               fire(
                   Kind::achievement, [id] { return achievementTitle(id); }, [id] { return achievementBody(id); }, now,
                   false, panelOpen));
    }
    return decisions;
}

} // namespace qelvane
