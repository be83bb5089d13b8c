#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The snapshot runner's catalogue of interface scenes: the design-system sheet and one sheet per component
// family, each in light and dark.
struct UISnapshots {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
    static std::vector<SnapshotScene> scenes();
};

} // namespace qelvane
