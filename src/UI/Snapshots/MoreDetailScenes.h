#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

class AppModel;

// The network and disk detail pages for review: with the run's fixture, with a VPN up, and with a
// read-only disk image mounted beside the fixture's volumes.
struct MoreDetailScenes {
    static std::vector<SnapshotScene> scenes(AppModel& model);
};

} // namespace qelvane
