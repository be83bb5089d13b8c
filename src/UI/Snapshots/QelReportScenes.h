#pragma once

#include "Core/Snapshot/SnapshotScene.h"

#include <vector>

namespace qelvane {

class AppModel;

// The Qel Report's detail page on the run's model ("panel-detail-qelreport"); the personas' report scenes
// are ReportOnboardingScenes'.
struct QelReportScenes {
    static std::vector<SnapshotScene> scenes(AppModel& model);
};

} // namespace qelvane
