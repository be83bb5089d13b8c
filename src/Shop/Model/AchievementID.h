#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// The fourteen achievements, in table order. The text of each is stored in the save file.
enum class AchievementID {
    helloHuman,
    curiousPaws,
    fullThrottle,
    catNap,
    hotPaws,
    cleanupCrew,
    goodKitty,
    dataHoarder,
    nightOwl,
    weekStreak,
    marathon,
    luckyCatch,
    collector,
    monthlyRegular,
};

inline constexpr std::size_t kAchievementCount = 14;

const std::array<AchievementID, kAchievementCount>& allAchievementIDs();

// The stable text of an id ("helloHuman").
std::string_view rawValue(AchievementID id);

// Exact, case-sensitive match against the fourteen texts.
std::optional<AchievementID> achievementIDFromText(std::string_view text);

} // namespace qelvane
