#pragma once

#include "Core/Runtime/Date.h"

#include <map>
#include <optional>
#include <string>

namespace qelvane {

// Notices a long heavy load that has calmed down, so the mascot can cheer. The load is smoothed with a
// 5 s time constant; a spell opens when the smoothed load reaches 0.7 and counts which process was on top
// meanwhile. A spell of at least 120 s that calms below 0.25 gives one episode, at most one per 600 s.
// A plain value, updated in place on the main thread.
struct CheerDetector {
    static constexpr double kHeavyLoad = 0.7;
    static constexpr double kCalmLoad = 0.25;
    static constexpr double kShortSpellDropLoad = 0.6;
    static constexpr double kLongSpellSeconds = 120;
    static constexpr double kCooldownSeconds = 600;
    static constexpr double kSmoothingSeconds = 5;

    struct Episode {
        double duration = 0; // from the spell's start to its last heavy moment, seconds
        std::optional<std::string> culprit; // the most frequent top process
        bool operator==(const Episode&) const = default;
    };

    std::optional<double> ema;
    std::optional<Date> lastUpdate;
    std::optional<Date> heavySince;
    std::optional<Date> lastHeavy;
    std::map<std::string, int> culprits;
    std::optional<Date> lastCheer;

    // `load` is a fraction of the whole machine; `topProcess` the busiest process's name, if any.
    std::optional<Episode> update(double load, const std::optional<std::string>& topProcess, Date now);

    bool isTracking() const { return heavySince.has_value(); }

    // Whether `name` is this application itself, which never takes the blame.
    static bool isOwnProcess(const std::string& name);

private:
    void dropSpell();
    std::optional<std::string> mostFrequentCulprit() const;
};

} // namespace qelvane
