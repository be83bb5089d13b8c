#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The Settings tab for review: as it opens, with both collapsible sections open on changed settings, and
// with no notification service answering. Each render gets a model of its own on the run's fixture, so
// the settings a scene changes reach no other scene.
struct SettingsScenes {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
};

} // namespace qelvane
