#pragma once

#include "Shop/Debug/SimulatorRecords.h"
#include "Core/Util/SeededRandom.h"

#include <optional>
#include <vector>

namespace qelvane {

// One simulated user's day: when the computer is awake and the user active, when the panel opens, where
// the wall clock jumps and where incidents fall. Minutes count from the day's 00:00; ranges are half-open.
struct DayPlan {
    struct Range {
        int lower = 0;
        int upper = 0;
        bool contains(int minute) const { return minute >= lower && minute < upper; }
    };
    struct Session {
        int minute = 0;
        double seconds = 0;
        int pets = 0;
    };
    struct WallJump {
        int minute = 0;
        double seconds = 0;
    };

    std::vector<Range> activeBlocks;
    Range awakeRange;
    std::vector<Session> sessions;
    std::vector<WallJump> wallJumps;
    double catchProbability = 0.9;
    double metersLower = 5.0;
    double metersUpper = 9.0;
    double downloadBytes = 1'500'000'000;
    std::optional<int> panicMinute;
    std::optional<int> overheatMinute;
    std::optional<int> quitMinute;

    // Draws from `rng` in a fixed order, so a profile, seed and day index always give the same plan.
    static DayPlan make(SimulatorProfile profile, int day, SeededRandom& rng);

    int activeMinutes() const;
    bool isActive(int minute) const;

    // base - spread + Int(u * (2 * spread + 1)), one draw.
    static int jitter(int base, int spread, SeededRandom& rng);
};

} // namespace qelvane
