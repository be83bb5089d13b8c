#pragma once

#include "Core/Identifiers/MascotID.h"

#include <cstdint>

namespace qelvane {

// Passive Fish for active time: one Fish per ten active minutes, up to a daily cap; the equipped mascot's
// perk raises both.
namespace PassiveIncome {

inline constexpr double kSecondsPerFish = 600;
inline constexpr std::int64_t kDailyCap = 48;
inline constexpr double kIdleThresholdSeconds = 300;
inline constexpr double kLongestIntervalSeconds = 180;

// 1 plus the passive bonus of the equipped mascot's perk; 1 without a perk or a catalog entry.
double multiplier(const MascotID& equipped);
// The multiplier times 48, rounded half away from zero: 48 without a perk, 53 with a 10 % one.
std::int64_t dailyCap(double multiplier);
// The active seconds of a tick interval: all of it while the user was idle for at most 300 s, else the
// part before the idle time passed 300 s; nothing for an interval that is empty or longer than 180 s
// (the machine slept or the timer stalled).
double activeSeconds(double elapsedSeconds, double idleSeconds);

} // namespace PassiveIncome

} // namespace qelvane
