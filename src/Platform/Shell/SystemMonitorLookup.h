#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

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

    // The first of the desktops' monitors found along PATH, or empty.
    static std::string installed();

private:
    Finder m_find;
    Clock m_now;
    std::string m_program;
    std::optional<std::chrono::steady_clock::time_point> m_searchedAt;
};

} // namespace qelvane
