#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace qelvane {

// Asks power-profiles-daemon on the system bus for its active profile ("power-saver", "balanced",
// "performance"). Newer daemons answer as org.freedesktop.UPower.PowerProfiles, older ones as
// net.hadess.PowerProfiles; both are tried. A blocking call with a short timeout, safe from any thread,
// so the battery reader can use it on the provider's worker (through PowerProfileLowPowerMode, which
// keeps the answer for a while).
class PowerProfilesClient {
public:
    static constexpr std::chrono::milliseconds kTimeout{250};

    // Absent when no daemon answers (not installed, no system bus, a sandbox without access).
    static std::optional<std::string> activeProfile();
};

} // namespace qelvane
