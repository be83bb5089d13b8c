#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The Shop tab for review: the panel on the Shop tab, its Earn page on the run's model, on a new user's and
// on a rich user's shop, and just after a check-in (made on each render's own model); then the Earn page
// alone while the clock runs behind and on a day whose passive Fish are all earned.
struct ShopScenes {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
};

} // namespace qelvane
