#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// One dot of the check-in card's seven-day stretch.
struct StreakDot {
    enum class State { collected, saved, available, upcoming };

    std::int64_t id = 0; // 1 to 7
    std::int64_t streakDay = 0;
    std::int64_t reward = 0;
    State state = State::upcoming;
    bool isToday = false;
    std::optional<std::string> day; // absent for upcoming dots

    bool operator==(const StreakDot&) const = default;
};

// The check-in card.
struct StreakWeek {
    std::vector<StreakDot> dots;
    std::int64_t current = 0; // 0 when the streak restarts today
    std::int64_t best = 0;
    std::int64_t dayInWeek = 1;
    bool canCollect = false;
    std::optional<std::int64_t> collectReward;
    std::int64_t tomorrowReward = 0;
    bool saverAvailable = false;
    std::optional<std::string> saverReadyDay;
    bool restartsToday = false;
    std::optional<std::string> saverCovering;

    bool operator==(const StreakWeek&) const = default;
};

} // namespace qelvane
