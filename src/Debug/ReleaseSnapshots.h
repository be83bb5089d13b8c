#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The release scenes ("release-"): update states, What's New, the status menu and the installer art.
// The update sheets are drawn; the What's New scenes, the status menu and the installer art come later.
struct ReleaseSnapshots {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
};

} // namespace qelvane
