#pragma once

#include "Shop/State/AchievementProgress.h"
#include "Shop/State/CatalogEntry.h"
#include "Shop/State/ClockStatus.h"
#include "Shop/State/DistanceStats.h"
#include "Shop/State/EarnHistoryItem.h"
#include "Shop/State/GoldenFishSpawn.h"
#include "Shop/State/NextFishProgress.h"
#include "Shop/State/ShopNotice.h"
#include "Shop/State/StreakWeek.h"
#include "Core/Identifiers/MascotID.h"

#include <cstdint>
#include <vector>

namespace qelvane {

// Everything the Shop shows, in one value: what the shop dump prints and the snapshot sheets draw.
struct ShopOverview {
    std::int64_t balance = 0;
    std::int64_t ledgerSum = 0;
    bool ledgerIntact = true;
    MascotID equipped;
    std::int64_t ownedCount = 0;
    std::int64_t earnedToday = 0;
    NextFishProgress nextFish;
    StreakWeek streak;
    GoldenFishStatus goldenFish;
    DistanceStats distance;
    ClockStatus clock = ClockStatus::ok();
    std::vector<EarnHistoryItem> history; // newest first
    std::vector<AchievementProgress> achievements;
    std::vector<CatalogSection> catalog;
    std::vector<ShopNotice> notices;

    bool operator==(const ShopOverview&) const = default;
};

} // namespace qelvane
