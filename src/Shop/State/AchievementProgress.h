#pragma once

#include "Shop/Model/AchievementID.h"
#include "Core/Runtime/Date.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qelvane {

// One achievement with its progress, as the Earn page lists it.
struct AchievementProgress {
    AchievementID id = AchievementID::helloHuman;
    std::string title;
    std::string detail;
    std::string symbol;
    std::int64_t reward = 0;
    double current = 0; // in the goal's unit, never above target
    double target = 0;
    double fraction = 0;
    std::optional<std::string> unit;
    bool isUnlocked = false;
    std::optional<Date> unlockedAt;

    bool operator==(const AchievementProgress&) const = default;
};

} // namespace qelvane
