#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

class AppModel;

// The network, disk, battery and heat detail pages for review: with the run's fixture, the battery and
// heat pages under stress (one model for both), the battery page on a desktop and plugged in at full
// charge, the network page with a VPN up, and the disk page with a read-only disk image mounted beside
// the fixture's volumes.
struct MoreDetailScenes {
    static std::vector<SnapshotScene> scenes(AppModel& model);
};

} // namespace qelvane
