#pragma once

#include "Shop/State/AchievementProgress.h"
#include "Shop/State/GoldenFishSpawn.h"
#include "Shop/State/NextFishProgress.h"
#include "Shop/State/StreakWeek.h"

#include <string>

namespace qelvane {

// A point in the unit space a golden fish crosses: x 0 is the left edge, 1 the right; y in lane units.
struct UnitPoint {
    double x = 0;
    double y = 0;
    bool operator==(const UnitPoint&) const = default;
};

// The display texts and geometry the Earn page derives from the engine's read models. Pure functions.
namespace EarnTexts {

// "Daily max reached. More tomorrow", "Paused while you're away", "Next fish in 2m", ...
std::string statusText(const NextFishProgress& progress);
// The passive rate, with the perk bonus when one applies.
std::string rateText(const NextFishProgress& progress);
// "Start a streak today", "12 day streak".
std::string streakText(const StreakWeek& week);
// "Done", "12 / 25", "3.5 / 42.2 km".
std::string progressText(const AchievementProgress& progress);
// Where the fish is at `time`: eased across the header, 0.08 beyond each edge, wobbling about its lane.
qelvane::UnitPoint position(const GoldenFishSpawn& spawn, Date time);

} // namespace EarnTexts

} // namespace qelvane
