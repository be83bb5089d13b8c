#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

class AppModel;

// The panel header in every sky phase and preset, with the golden fish, a coin pickup and the compact
// header: light only, 376 pt wide on the panel's background, each preset on a model that suits it.
struct HeaderScenes {
    static std::vector<SnapshotScene> scenes();
};

} // namespace qelvane
