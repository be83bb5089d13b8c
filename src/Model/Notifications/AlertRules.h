#pragma once

#include "Core/Events/AppEvent.h"
#include "Core/Runtime/Date.h"
#include "Core/Settings/TemperatureUnit.h"
#include "Core/Util/RawEnum.h"
#include "Core/Util/ReadResult.h"
#include "Metrics/Models/MetricsSnapshot.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace qelvane {

class NotificationSettings;
struct Achievement;

// The order indexes the cooldowns.
enum class AlertKind {
    highTemperature,
    batteryLow,
    batteryFull,
    memoryCritical,
    diskAlmostFull,
    highCPU,
    achievement,
    purchase
};

template<>
struct EnumRawValues<AlertKind> {
    static constexpr std::array<std::string_view, 8> values{"highTemperature", "batteryLow",     "batteryFull",
                                                            "memoryCritical",  "diskAlmostFull", "highCPU",
                                                            "achievement",     "purchase"};
};

// The switches and thresholds of the rules.
struct AlertPreferences {
    bool highCPU = false;
    double highCPUThreshold = 0.9; // fraction of the whole CPU
    double highCPUSustain = 120; // seconds
    bool highTemperature = true;
    bool batteryLow = true;
    std::int64_t batteryLowThreshold = 15; // percent
    bool batteryFull = false;
    bool diskAlmostFull = true;
    std::int64_t diskFreeThresholdGB = 10; // 10^9 bytes
    bool memoryCritical = true;
    bool achievementUnlocked = true;

    // Read through the settings' observable properties, so a caller under observation sees later changes.
    static AlertPreferences from(const NotificationSettings& settings);
    // How many of the seven switches are on.
    int enabledCount() const;
    bool operator==(const AlertPreferences&) const = default;
};

// A notification's content.
struct Alert {
    AlertKind kind = AlertKind::highTemperature;
    std::string title;
    std::string body;

    // "qelvane.batteryLow": a newer notification of a kind replaces the older one.
    std::string identifier() const;
    bool operator==(const Alert&) const = default;
};

// A post, or a suppression with its reason.
struct AlertDecision {
    struct Post {
        Alert alert;
        bool operator==(const Post&) const = default;
    };
    struct Suppressed {
        AlertKind kind = AlertKind::highTemperature;
        std::string reason;
        bool operator==(const Suppressed&) const = default;
    };
    std::variant<Post, Suppressed> value;

    static AlertDecision post(Alert alert) { return {Post{std::move(alert)}}; }
    static AlertDecision suppressed(AlertKind kind, std::string reason)
    {
        return {Suppressed{kind, std::move(reason)}};
    }
    const Alert* alert() const { return std::get_if<Post>(&value) ? &std::get<Post>(value).alert : nullptr; }
    AlertKind kind() const;
    // The debug-log line: "notification post(...)" or "notification suppressed(...)".
    std::string logLine() const;

    // {"post":{"_0":{"kind":…,"title":…,"body":…}}} or {"suppressed":{"_0":<kind>,"reason":…}}.
    nlohmann::ordered_json toJSON() const;
    static ReadResult<AlertDecision> fromJSON(const nlohmann::json& json);
    bool operator==(const AlertDecision&) const = default;
};

// Decides, for each metrics sample and each app event, which notifications are due. A plain value with no
// clock or timer of its own: callers hand in the time and whether the panel is open, and get back posts
// and suppressions with their reasons.
//
// A kind is armed until it posts; after a post (or a cooldown or budget suppression) it stays quiet until
// its condition has clearly gone away, so a value hovering at a threshold posts once. On top come a
// cooldown per kind, an hourly budget per family, and a hold while the user is looking at the panel.
//
//     AlertRules rules(AlertRules::Preferences::from(settings.notifications), "Cat");
//     for (const auto& decision : rules.evaluate(sample, now, panelOpen)) ...
class AlertRules {
public:
    using Kind = AlertKind;
    using Preferences = AlertPreferences;
    using Decision = AlertDecision;

    // Achievements and purchases, the fun family; the other six are the alert family.
    static bool isFun(Kind kind) { return kind == Kind::achievement || kind == Kind::purchase; }
    static double cooldownSeconds(Kind kind);

    static nlohmann::ordered_json toJSON(const Alert& alert);
    static ReadResult<Alert> alertFromJSON(const nlohmann::json& json);

    static constexpr int maxAlertsPerHour = 4;
    static constexpr int maxFunAlertsPerHour = 6;
    static constexpr double temperatureEnterC = 108;
    static constexpr double temperatureRearmC = 90;
    static constexpr double budgetWindowSeconds = 3600;
    static constexpr double memorySustainSeconds = 10;
    static constexpr double highCPURearmMargin = 0.1;
    static constexpr std::int64_t diskRearmMarginGB = 2;
    static constexpr std::int64_t batteryLowRearmMargin = 5;
    // A longer gap between two samples (sleep, a stalled loop, the clock set) restarts the sustain timers.
    static constexpr double sustainGapSeconds = 30;

    // Every kind armed, no history; the unit follows the locale's measurement system.
    AlertRules(Preferences preferences, std::string mascotName);
    AlertRules(Preferences preferences, std::string mascotName, TemperatureUnit unit);

    // The five checks, in order: temperature, battery, memory, disk, CPU. At most one decision per kind.
    std::vector<Decision> evaluate(const MetricsSnapshot& sample, Date now, bool panelOpen);
    // Achievement and purchase events; an event while the panel is open is dropped, never held.
    std::vector<Decision> event(const AppEvent& event, Date now, bool panelOpen);

    // The owner replaces these when the settings or the mascot change; the rest is the rules' memory.
    Preferences preferences;
    std::string mascotName;
    TemperatureUnit temperatureUnit = TemperatureUnit::celsius;

    std::set<Kind> armed;
    std::map<Kind, Date> lastFired;
    std::vector<Date> recent; // post times of the alert family
    std::vector<Date> recentFun; // post times of the fun family
    std::set<Kind> held; // met while the panel was open, reported once, still armed
    std::optional<Date> cpuHighSince;
    std::optional<Date> memoryCriticalSince;
    std::optional<Date> lastSampleAt;

    // Texts, built only for a post.
    static std::string highTemperatureBody(const ThermalMetrics& thermal, TemperatureUnit unit);
    static std::string batteryLowBody(const std::string& mascotName, const BatteryMetrics& battery);
    static std::string diskAlmostFullBody(const VolumeInfo& volume);
    // "CPU at 94% for 2 min": the configured sustain, not the time that passed.
    static std::string highCPUTitle(double total, double sustainSeconds);
    static std::string highCPUBody(const std::string& mascotName, const std::optional<ProcessRow>& culprit);
    static std::string achievementTitle(AchievementID id);
    static std::string achievementBody(AchievementID id);
    // The detail as a sentence (no second full stop), then the reward.
    static std::string achievementBody(const Achievement& achievement);
    // The catalog name, else the identifier capitalised ("goldenCat" reads "Goldencat").
    static std::string mascotDisplayName(const MascotID& id);
    static std::string purchaseTitle(const MascotID& id);

private:
    using Text = std::function<std::string()>;
    std::optional<Decision> fire(Kind kind, const Text& title, const Text& body, Date now, bool panelOpen,
                                 bool eventWhilePanelOpen);

    void checkTemperature(const MetricsSnapshot& sample, Date now, bool panelOpen, std::vector<Decision>& out);
    void checkBattery(const MetricsSnapshot& sample, Date now, bool panelOpen, std::vector<Decision>& out);
    void checkMemory(const MetricsSnapshot& sample, Date now, bool panelOpen, std::vector<Decision>& out);
    void checkDisk(const MetricsSnapshot& sample, Date now, bool panelOpen, std::vector<Decision>& out);
    void checkCPU(const MetricsSnapshot& sample, Date now, bool panelOpen, std::vector<Decision>& out);
};

} // namespace qelvane
