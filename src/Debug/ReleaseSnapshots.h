#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The release scenes ("release-"): update states, What's New, the status menu and the installer art.
// None is drawable yet: they wait for the update screens and the installer art.
struct ReleaseSnapshots {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
};

} // namespace qelvane
