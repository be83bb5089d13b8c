#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The Settings tab's weather section for review (the whole tab's scenes are SecondaryScreenSnapshots').
// Each render gets a model of its own on the run's fixture, so the settings a scene changes reach no other
// scene.
struct SettingsScenes {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
    // The weather section alone: a place with its conditions, changing it with four places found (the
    // second highlighted), and a search that failed offline. Part of scenes().
    static std::vector<SnapshotScene> weatherScenes(const SnapshotContext& context);
};

} // namespace qelvane
