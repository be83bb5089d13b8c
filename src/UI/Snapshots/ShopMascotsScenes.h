#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// Pieces of the Shop's Mascots page for review: the grid of the complete shop, a selected card, the locked
// secret card and a stage of each rarity (the whole Shop tab's scenes are SecondaryScreenSnapshots').
struct ShopMascotsScenes {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
};

} // namespace qelvane
