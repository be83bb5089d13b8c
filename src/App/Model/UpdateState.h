#pragma once

#include "Core/Runtime/Date.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The notes of a version the user has not seen yet, shown once in the What's New sheet.
struct WhatsNew {
    std::string version;
    std::vector<std::string> notes;

    bool operator==(const WhatsNew&) const = default;
};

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
    // The version offered, downloading, ready or installing; absent otherwise.
    std::optional<std::string> pendingVersion;
    // The What's New sheet is to be shown, with this record.
    bool showingWhatsNew = false;
    std::optional<WhatsNew> whatsNew;

    // Closes the sheet and forgets its record.
    void finishWhatsNew()
    {
        showingWhatsNew = false;
        whatsNew.reset();
    }

    // False while checking, downloading or installing.
    bool canCheck() const { return phase != Phase::checking && phase != Phase::downloading && phase != Phase::installing; }

    bool operator==(const UpdateState&) const = default;
};

} // namespace qelvane
