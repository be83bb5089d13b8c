#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The panel's root for review, one scene per state: each tab, the Overview being edited, a detail, and a
// scrolled window onto a page. Each scene puts the model's navigation where it shows it.
struct PanelSheets {
    static std::vector<SnapshotScene> scenes(AppModel& model);
};

} // namespace qelvane
