#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The Shop's Mascots page for review: the panel on the run's model, on a new user's and a rich user's shop
// and with a card drawn hovered; then the grid of the complete shop, a selected card, the locked secret
// card and a stage of each rarity.
struct ShopMascotsScenes {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
};

} // namespace qelvane
