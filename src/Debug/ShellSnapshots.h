#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The shell scenes ("shell-"): app icon, menu-bar item sheet, notification banners, About card and
// shortcut recorder. None is drawable yet: they wait for the app icon art, the status item and the mascot
// renderer.
struct ShellSnapshots {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
};

} // namespace qelvane
