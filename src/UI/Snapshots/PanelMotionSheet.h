#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// Film strips of the panel's motion at fixed times: a tab slide from the Overview to the Shop, and a test
// card's hero flight into a detail.
struct PanelMotionSheet {
    static std::vector<SnapshotScene> scenes(AppModel& model);
};

} // namespace qelvane
