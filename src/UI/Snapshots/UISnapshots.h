#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The snapshot runner's master catalogue of interface scenes, first in every run: the header stage, the
// whole panel per fixture and detail, the components sheet, then the blocks of the other screens, chart
// gaps, the Processes search, the Qel Report and first run, the mascot panels and the Overview layouts.
struct UISnapshots {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
    // The design-system sheet and one sheet per component family, each in light and dark (listed by
    // UISheetSnapshots).
    static std::vector<SnapshotScene> scenes();
};

} // namespace qelvane
