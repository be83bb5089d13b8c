#pragma once

#include "Core/Snapshot/SnapshotContext.h"
#include "Metrics/Models/MetricsSnapshot.h"

#include <vector>

namespace qelvane {

class AppModel;

// The Processes tab for review beyond the secondary screens' and panel scenes: a scrolled window onto the
// page.
struct ProcessesScenes {
    static std::vector<SnapshotScene> scenes(AppModel& model);
};

} // namespace qelvane
