#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The Settings tab for review: as it opens, with both collapsible sections open on changed settings,
// with no notification service answering, and with a customised tray and page. Each render gets a model
// of its own on the run's fixture, so the settings a scene changes reach no other scene.
struct SettingsScenes {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
    // The weather section alone: a place with its conditions, changing it with four places found (the
    // second highlighted), and a search that failed offline. Part of scenes().
    static std::vector<SnapshotScene> weatherScenes(const SnapshotContext& context);
};

} // namespace qelvane
