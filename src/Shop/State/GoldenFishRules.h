#pragma once

#include "Shop/Model/ShopState.h"
#include "Shop/State/GoldenFishSpawn.h"

#include <cstdint>

namespace qelvane {

// The golden fish's constants and its seeded spawn draw.
namespace GoldenFishRules {

inline constexpr std::int64_t kCatchesPerDay = 3;
inline constexpr std::int64_t kSpawnsPerDay = 5;
inline constexpr double kSwimSeconds = 4.2;
inline constexpr double kGraceSeconds = 0.5;
inline constexpr double kEarliestSpawnSeconds = 2.5; // after the panel opened
inline constexpr double kThresholdBaseSeconds = 900;
inline constexpr double kThresholdSpreadSeconds = 240;
inline constexpr double kLongestBankedSeconds = 14'400;
inline constexpr std::int64_t kReward = 5;
inline constexpr double kLaneBase = 0.18;
inline constexpr double kLaneSpread = 0.42;

struct Draw {
    GoldenFishSpawn spawn;
    GoldenFishState next; // banked time cleared, the next threshold, the advanced generator and id
};

// Four SplitMix64 draws from the saved generator state, in this order: lane, direction, wobble phase and
// the next spawn threshold. The same state always gives the same fish.
Draw draw(const GoldenFishState& state, Date now);

// Open seconds of one stretch as they are banked: nothing when not positive, at most four hours.
double bankable(double seconds);

} // namespace GoldenFishRules

} // namespace qelvane
