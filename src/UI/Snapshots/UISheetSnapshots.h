#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The review sheets that sit beside the master catalogue rather than in it: one sheet per component
// family, the die map, the sky painter, the panel's motion frames and the weather page's states.
struct UISheetSnapshots {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
};

} // namespace qelvane
