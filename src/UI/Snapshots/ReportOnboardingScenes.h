#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The Qel Report and the first run for review, over the secondary screens' personas: the report's detail
// for a new and a rich user, the wide report card of all three side by side, the postcard of an ordinary
// and a rich user (afternoon in light, 23:00 in dark), and five more moments of the first run (the speed
// demo at its fastest and slowest, the outro into the tray bar at three instants).
struct ReportOnboardingScenes {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
};

} // namespace qelvane
