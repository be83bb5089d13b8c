#pragma once

#include <optional>

namespace qelvane {

// Whether the machine runs in its power-saving mode (power-profiles-daemon's "power-saver" profile on
// Linux). Called on the provider's worker; the answer may be cached by the implementation.
class LowPowerModeSource {
public:
    virtual ~LowPowerModeSource() = default;
    // Absent when nobody answers (no daemon, no system bus).
    virtual std::optional<bool> isLowPowerMode() = 0;
};

} // namespace qelvane
