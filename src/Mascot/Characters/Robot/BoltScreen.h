#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qelvane {

// What the robot's screen shows; the pose carries its number in the `screen` channel.
enum class BoltScreen : std::uint8_t { run, sit, sleep, panic, hot, lowBattery, offline, jump };

// Reading and writing the screen of a robot pose.
//
// A screen is a category, not a quantity: blending the number of two poses (a mood change from running,
// 0, to celebrating, 7) would pass through every face in between. So besides the number, a pose carries
// one vote channel per screen (1 for its own, 0 for the others). Blended linearly like every other
// channel, the votes hand the screen over at the midpoint of the blend, with no other face in between.
namespace BoltScreens {

inline constexpr int count = 8;
inline constexpr int screenChannel = 1;
inline constexpr int firstVoteChannel = 5;

// The case with that number, none for any other.
std::optional<BoltScreen> fromRaw(long long raw);
// The number rounded half away from zero; `run` for anything that is not 0...7 after rounding,
// including values that are not finite (whose conversion to an integer would be undefined).
BoltScreen fromChannel(double value);
// Writes the number and the votes.
void set(std::vector<double>& extra, BoltScreen screen);
// The screen a pose shows: the strongest vote when the pose carries votes (on an exact tie the higher
// number), else the rounded number.
BoltScreen of(std::span<const double> extra);

} // namespace BoltScreens

} // namespace qelvane
