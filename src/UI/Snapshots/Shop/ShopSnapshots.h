#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <string>
#include <vector>

namespace qelvane {

// The economy's scene catalogue: debug sheets of the demo economies (earnings, catalog), in light and
// dark at scale 2. Demo shops are built when the scenes are listed; only the drawing waits for a render.
struct ShopSnapshots {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);

    // A raw value as scene names carry it: each capital becomes "-" and its lower case ("saverUsed" ->
    // "saver-used"); everything else stays.
    static std::string kebab(const std::string& raw);
};

} // namespace qelvane
