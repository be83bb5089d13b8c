#pragma once

#include "Core/Snapshot/SnapshotContext.h"
#include "Metrics/Models/MetricsSnapshot.h"

#include <vector>

namespace qelvane {

class AppModel;

// The Processes tab for review: hovered, confirming (with and without Alt), sorted by memory with a
// toast, a search with no match, the stress list expanded and a scrolled window onto the page (the
// twenty-process search and the helper culprits are panel scenes).
struct ProcessesScenes {
    static std::vector<SnapshotScene> scenes(AppModel& model);
};

} // namespace qelvane
