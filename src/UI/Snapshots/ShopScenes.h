#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The Earn page alone for review, while the clock runs behind and on a day whose passive Fish are all
// earned (the whole Shop tab's scenes are SecondaryScreenSnapshots').
struct ShopScenes {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
};

} // namespace qelvane
