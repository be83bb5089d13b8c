#pragma once

#include "Core/Snapshot/SnapshotScene.h"

#include <vector>

namespace qelvane {

class AppModel;

// The metric cards for review: each card kind in every size it takes, drawn at the frame the grid gives
// it ("layout-cards-<id>"), cards with special data (a stressed CPU, helper processes, a VPN), and the
// panel over the VPN and helper-process models.
struct CardScenes {
    static std::vector<SnapshotScene> scenes(AppModel& model);
};

} // namespace qelvane
