#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The Overview's edit gestures frozen mid-way: a corner resize with its ghost and size pill, and a card
// drag seen at moments of the reflow it starts (the lifted card, its tilt and pulse, the drop slot).
struct OverviewDragScenes {
    static std::vector<SnapshotScene> scenes();
};

} // namespace qelvane
