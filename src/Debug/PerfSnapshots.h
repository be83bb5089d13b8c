#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The performance scenes ("perf-"): the ticker check's rest and motion sheets, listed only when the
// ticker check is asked for. The sky raster check and the ticker check run first, when their variables are
// set; neither exists yet, so the catalogue answers no scenes.
struct PerfSnapshots {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
};

} // namespace qelvane
