#pragma once

#include "Core/Runtime/Date.h"

#include <optional>
#include <string>

namespace qelvane {

// The software-update state the root model holds for the screens, until the updater fills it: idle with
// the running version and build.
struct UpdateState {
    enum class Phase { idle, checking, upToDate, available, downloading, readyToInstall, installing, failed };

    std::string version;
    std::string build;
    bool isAvailable = false;
    Phase phase = Phase::idle;
    std::optional<Date> lastCheck;
    bool automaticallyChecks = false;
    bool automaticallyDownloads = false;
    std::optional<double> progress;
    bool needsAttention = false;

    // False while checking, downloading or installing.
    bool canCheck() const { return phase != Phase::checking && phase != Phase::downloading && phase != Phase::installing; }

    bool operator==(const UpdateState&) const = default;
};

} // namespace qelvane
