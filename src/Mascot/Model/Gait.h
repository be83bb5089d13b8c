#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qelvane {

// Speed class of the running cycle. Gaits compare by declared position (napping least, zoomies greatest),
// which the built-in ordering of the enumeration gives.
enum class Gait : std::uint8_t {
    napping,
    strolling,
    trotting,
    running,
    sprinting,
    zoomies,
};

inline constexpr std::array<Gait, 6> allGaits{
    Gait::napping, Gait::strolling, Gait::trotting, Gait::running, Gait::sprinting, Gait::zoomies,
};

std::string_view rawValue(Gait gait);

// Exact, case-sensitive match of the case name.
std::optional<Gait> gaitFromRawValue(std::string_view text);

// Fixed thresholds, each a strict less-than: 0.05, 0.2, 0.45, 0.7, 0.9. A negative load naps and anything
// from 0.9 up (loads above 1 included) has the zoomies.
Gait gaitForLoad(double load);

} // namespace qelvane
