#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The panel's root for review, one scene per state: the Overview, Shop and Settings tabs, the Overview being
// edited and a detail (the Processes tab's scenes are ProcessesScenes'). Each scene puts the model's
// navigation where it shows it.
struct PanelSheets {
    static std::vector<SnapshotScene> scenes(AppModel& model);
};

} // namespace qelvane
