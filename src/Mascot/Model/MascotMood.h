#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qelvane {

// What the mascot is doing or feeling. The order is load-bearing: tables elsewhere are indexed by
// position, and positions 4 to 6 are the resting moods.
enum class MascotMood : std::uint8_t {
    panic,
    overheated,
    lowBattery,
    offline,
    sleeping,
    sitting,
    celebrating,
    running,
};

inline constexpr std::array<MascotMood, 8> allMascotMoods{
    MascotMood::panic,    MascotMood::overheated, MascotMood::lowBattery,  MascotMood::offline,
    MascotMood::sleeping, MascotMood::sitting,    MascotMood::celebrating, MascotMood::running,
};

// Position of the mood in the declared order.
constexpr int position(MascotMood mood) { return static_cast<int>(mood); }

// Sleeping, sitting and celebrating: the picture ignores the load band and shows no badge.
constexpr bool isResting(MascotMood mood)
{
    return mood == MascotMood::sleeping || mood == MascotMood::sitting || mood == MascotMood::celebrating;
}

std::string_view rawValue(MascotMood mood);

// Exact, case-sensitive match of the case name.
std::optional<MascotMood> mascotMoodFromRawValue(std::string_view text);

} // namespace qelvane
