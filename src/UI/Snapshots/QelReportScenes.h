#pragma once

#include "Core/Snapshot/SnapshotScene.h"

#include <vector>

namespace qelvane {

class AppModel;

// The Qel Report's pages for review: the detail page on the run's model ("panel-detail-qelreport") and its
// postcard ("qelreport-share": 14:30 in light, 23:00 in dark).
struct QelReportScenes {
    static std::vector<SnapshotScene> scenes(AppModel& model);
};

} // namespace qelvane
