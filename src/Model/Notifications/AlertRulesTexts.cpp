/*
 * Builds the sentences shown in notifications. The functions are static and touch no rule state:
 * they take a reading, an identifier or a mascot name, pass numbers through Format and look names
 * up in the catalog or the achievement definitions.
 */
#include "Model/Notifications/AlertRules.h"

#include "Core/Util/CapitalizedWords.h"
#include "Core/Util/Format.h"
#include "Metrics/Readers/Processes/ProcessDisplayName.h"
#include "Shop/Model/Achievement.h"
#include "Shop/Model/Catalog.h"

#include <cmath>

namespace qelvane {

std::string AlertRules::highTemperatureBody(const ThermalMetrics& thermal, TemperatureUnit unit)
{
    // Without a sensor reading there is no number to show, so the text falls back to the name of
    // the thermal state.
    if (const auto hottest = thermal.hottestC()) {
        const Format::Parts parts = Format::temperatureParts(*hottest, unit);
        return "It's " + parts.text + parts.unit + " in here. Maybe close something heavy?";
    }
    return "The system reports a " + std::string(rawValue(thermal.state)) +
        " thermal state. Maybe close something heavy?";
}

std::string AlertRules::batteryLowBody(const std::string& mascotName, const BatteryMetrics& battery)
{
    std::string body = mascotName + " is running on fumes";
    // The battery reports minutes, and the factor 60 turns them into seconds: 90 becomes 5400.
    if (battery.timeRemainingMin)
        body += ", about " + Format::duration(static_cast<double>(*battery.timeRemainingMin) * 60) + " left";
    return body + ". Time to find a charger.";
}

std::string AlertRules::diskAlmostFullBody(const VolumeInfo& volume)
{
    // Scales in steps of 1000, not 1024, to agree with the disk threshold, which counts a gigabyte
    // as 10^9 bytes.
    const Format::ScaledParts scaled = Format::scaledParts(static_cast<double>(volume.availableBytes), 1000);
    return "Only " + scaled.parts.joined() + " free. Time for a little spring cleaning.";
}

std::string AlertRules::highCPUTitle(double total, double sustainSeconds)
{
    // Rounded to whole minutes, with seconds shown when that gives zero: 120 reads "2 min", 90
    // gives 1.5 and also reads "2 min", while 20 gives 0 and reads "20 s".
    const double minutes = std::round(sustainSeconds / 60);
    const std::string sustain = minutes < 1 ? std::to_string(static_cast<std::int64_t>(sustainSeconds)) + " s"
                                            : std::to_string(static_cast<std::int64_t>(minutes)) + " min";
    return "CPU at " + Format::percent(total) + " for " + sustain;
}

std::string AlertRules::highCPUBody(const std::string& mascotName, const std::optional<ProcessRow>& culprit)
{
    std::string body = mascotName + " has the zoomies.";
    if (culprit)
        body += " " + ProcessDisplayName::text(culprit->name) + " is the busiest.";
    return body;
}

std::string AlertRules::achievementTitle(AchievementID id)
{
    return "Achievement unlocked: " + Achievement::definition(id).title;
}

std::string AlertRules::achievementBody(AchievementID id) { return achievementBody(Achievement::definition(id)); }

std::string AlertRules::achievementBody(const Achievement& achievement)
{
    std::string body = achievement.detail;
    // An empty detail does not end with a full stop either, so it turns into a lone one.
    if (!body.ends_with('.'))
        body += '.';
    return body + " You earned " + Format::grouped(achievement.reward) + " Fish.";
}

std::string AlertRules::mascotDisplayName(const MascotID& id) { return Catalog::displayName(id); }

std::string AlertRules::purchaseTitle(const MascotID& id) { return "Welcome home, " + mascotDisplayName(id) + "!"; }

} // namespace qelvane
