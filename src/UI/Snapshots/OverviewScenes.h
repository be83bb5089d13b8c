#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The Overview page for review: the grid on each metric fixture, stored custom layouts, gaps, edit mode
// with frozen edit sessions (selection, reduced motion, the add-cards tray, a card that has just landed)
// and short scrolled windows onto the page.
struct OverviewScenes {
    static std::vector<SnapshotScene> scenes(AppModel& model);
};

} // namespace qelvane
