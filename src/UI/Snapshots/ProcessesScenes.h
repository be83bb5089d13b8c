#pragma once

#include "Core/Snapshot/SnapshotContext.h"
#include "Metrics/Models/MetricsSnapshot.h"

#include <vector>

namespace qelvane {

class AppModel;

// The Processes tab for review beyond the secondary screens' scenes: a search that only the full list
// answers, the browser helpers named without paths, and a scrolled window onto the page.
struct ProcessesScenes {
    static std::vector<SnapshotScene> scenes(AppModel& model);

    // The two busiest processes renamed as a browser's web-content and renderer processes, without paths,
    // in both top lists.
    static void withHelperCulprits(AppModel& model);
    // Twenty processes whose only matches for "Finder" are outside both top lists (412 in all).
    static ProcessMetrics searchAllProcesses();
};

} // namespace qelvane
