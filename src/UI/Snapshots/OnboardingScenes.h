#pragma once

#include "Core/Snapshot/SnapshotContext.h"

#include <vector>

namespace qelvane {

// The first run frozen for review ("onboarding-"): each page, the speed demo at its fastest and slowest,
// the opened gift and the outro at three moments; the flow alone on a model of its own per render.
struct OnboardingScenes {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
};

} // namespace qelvane
