#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The snapshot runner's catalogue of interface scenes. So far: "design-system", the design-system sheet
// in light and dark.
struct UISnapshots {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
    static std::vector<SnapshotScene> scenes();
};

} // namespace qelvane
