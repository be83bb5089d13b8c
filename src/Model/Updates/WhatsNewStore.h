#pragma once

#include "Core/Runtime/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

class DefaultsStore;

// The remembered release state (which version launched last, whose notes are still unseen and since when)
// and the once-per-launch decision whether to offer What's New.
class WhatsNewStore {
public:
    static constexpr const char* kLastLaunchedKey = "release.lastLaunchedVersion";
    static constexpr const char* kPendingKey = "release.whatsNewVersion";
    static constexpr const char* kSinceKey = "release.whatsNewSince";
    // Notes stay on offer this long after the update.
    static constexpr double kOfferSeconds = 604800;

    struct State {
        std::optional<std::string> lastLaunched;
        std::optional<std::string> pending;
        std::optional<Date> since;
        bool operator==(const State&) const = default;
    };

    struct Decision {
        std::optional<std::string> show;
        State state;
        std::string reason;
        bool operator==(const Decision&) const = default;
    };

    explicit WhatsNewStore(DefaultsStore& defaults) : m_defaults(defaults) {}

    // Values of another type read as absent; a number under a version key reads as its text.
    State load() const;
    // Writes the last launched version; the pending version and its date together or not at all.
    void save(const State& state);
    // Removes the pending version and its date, as once the sheet was seen.
    void clearPending();

    static Decision decide(const State& state, const std::string& current, Date now, bool existingUser);
    // Dotted numeric comparison: -1 when `a` is older than `b`, 0 the same, 1 newer. Missing parts and
    // parts that do not start with plain ASCII digits count as 0 ("1.2" = "1.2.0" = "1.2.0-beta").
    static int compare(std::string_view a, std::string_view b);

private:
    DefaultsStore& m_defaults;
};

} // namespace qelvane
