#pragma once

#include "Core/Snapshot/SnapshotContext.h"
#include "Platform/Views/View.h"

#include <vector>

namespace qelvane {

class AppModel;

// The detail pages for review: the CPU, memory and GPU details with the run's fixture, the CPU and
// memory details under stress (warn and critical colours), and the die map sheet.
struct DetailScenes {
    static std::vector<SnapshotScene> scenes(AppModel& model);
    // The die map's sheet alone: ten performance and four efficiency cores with a GPU, unknown cores
    // only, and no GPU.
    static SnapshotScene dieMapSheet();
};

// The die map's review sheet.
struct DieMapSheet {
    static constexpr double width = 420;
    bool operator==(const DieMapSheet&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
