#include "Shop/Model/AchievementID.h"

namespace qelvane {

namespace {

constexpr std::array<std::string_view, kAchievementCount> kTexts = {
    "helloHuman", "curiousPaws", "fullThrottle", "catNap",     "hotPaws",
    "cleanupCrew", "goodKitty",  "dataHoarder",  "nightOwl",   "weekStreak",
    "marathon",   "luckyCatch",  "collector",    "monthlyRegular",
};

} // namespace

const std::array<AchievementID, kAchievementCount>& allAchievementIDs()
{
    static const std::array<AchievementID, kAchievementCount> ids = [] {
        std::array<AchievementID, kAchievementCount> result{};
        for (std::size_t i = 0; i < kAchievementCount; ++i)
            result[i] = static_cast<AchievementID>(i);
        return result;
    }();
    return ids;
}

std::string_view rawValue(AchievementID id)
{
    return kTexts.at(static_cast<std::size_t>(id));
}

std::optional<AchievementID> achievementIDFromText(std::string_view text)
{
    for (std::size_t i = 0; i < kAchievementCount; ++i) {
        if (kTexts[i] == text)
            return static_cast<AchievementID>(i);
    }
    return std::nullopt;
}

} // namespace qelvane
