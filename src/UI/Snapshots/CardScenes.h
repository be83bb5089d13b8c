#pragma once

#include "Core/Snapshot/SnapshotScene.h"
#include "Metrics/Providers/MetricsFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace qelvane {

class AppModel;
class MainLoop;
struct OverviewCardKind;

// The metric cards for review: each card kind in every size it takes, drawn at the frame the grid gives
// it ("layout-cards-<id>"), cards with special data (a stressed CPU, helper processes, a VPN), and the
// panel over the VPN and helper-process models.
struct CardScenes {
    static std::vector<SnapshotScene> scenes(AppModel& model);
    // "layout-cards-<id><suffix>": the kind in every size it takes, on a model of the fixture changed by
    // `configure`, at the fixtures' reference date.
    static SnapshotScene cardMatrix(MainLoop& loop, const OverviewCardKind& kind, MetricsFixture fixture, const std::string& suffix,
                                    std::function<void(AppModel&)> configure);
};

} // namespace qelvane
