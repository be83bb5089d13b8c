#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The snapshot runner's catalogue of interface scenes, each in light and dark. So far: "design-system",
// the design-system sheet; "rings", the ring gauge; "glyphs", batteries, fans and process icons.
struct UISnapshots {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
    static std::vector<SnapshotScene> scenes();
};

} // namespace qelvane
