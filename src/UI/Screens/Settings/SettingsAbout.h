#pragma once

#include "Toolkit/Views/View.h"

#include <string>

namespace qelvane {

// The foot of the Settings tab: the equipped mascot's portrait, "Qelvane" with the version, a privacy
// note with a link to the privacy page, and "Welcome tour", which shows the first-run flow again.
struct SettingsAbout {
    static constexpr double portraitWidth = 44;
    static constexpr double portraitHeight = 40;
    static constexpr double mascotHeight = 30;
    static constexpr double framePhase = 0.3;

    // The Privacy link's help: the daily update check is named only where this copy checks for updates.
    static std::string privacyHelp(bool checksForUpdates);

    bool operator==(const SettingsAbout&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
