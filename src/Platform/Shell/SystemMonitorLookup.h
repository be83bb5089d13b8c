#pragma once

#include "Core/Runtime/DesktopSession.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// The desktop's own system monitor, remembered for a while: the panel's footer asks on every build (each
// sample rebuilds it), and a search looks for every candidate in every PATH directory.
class SystemMonitorLookup {
public:
    using Finder = std::function<std::string()>; // the installed monitor's program, empty when none
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // A monitor installed or removed meanwhile shows within this long.
    static constexpr std::chrono::seconds kLifetime{30};

    explicit SystemMonitorLookup(Finder find = installed, Clock now = std::chrono::steady_clock::now);

    // The program last found; looked for again once that search is kLifetime old.
    const std::string& program();
    // Looked for now: a launch must not start a program that has gone.
    const std::string& refreshed();

    // The monitor of the desktop the user runs (XDG_CURRENT_DESKTOP) when it is on PATH, else the first
    // of the other desktops' monitors found there, or empty.
    static std::string installed();
    // The programs to look for, in order: those of the desktops the session names (XDG_CURRENT_DESKTOP, such
    // as "LXQt" or "ubuntu:GNOME", any letter case), then every other one.
    static std::vector<std::string> candidates(const DesktopSession& session);

private:
    Finder m_find;
    Clock m_now;
    std::string m_program;
    std::optional<std::chrono::steady_clock::time_point> m_searchedAt;
};

} // namespace qelvane
