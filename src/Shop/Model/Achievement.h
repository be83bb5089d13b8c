#pragma once

#include "Shop/Model/AchievementID.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// One row of the achievement table. Rows are never persisted; only their ids are.
struct Achievement {
    AchievementID id;
    std::string title;
    std::string detail;
    std::int64_t reward = 0; // Fish paid once on unlock
    double goal = 1; // in the unit below
    std::optional<std::string> unit; // absent for one-off achievements
    std::string symbol; // medal glyph name

    bool operator==(const Achievement&) const = default;

    // The fourteen rows in table order.
    static const std::vector<Achievement>& all();
    static const Achievement& definition(AchievementID id);
};

// Covers all seven fields.
std::size_t hashValue(const Achievement& achievement);

} // namespace qelvane

template<>
struct std::hash<qelvane::Achievement> {
    std::size_t operator()(const qelvane::Achievement& achievement) const noexcept
    {
        return qelvane::hashValue(achievement);
    }
};
