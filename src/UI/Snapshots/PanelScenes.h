#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Core/Navigation/PanelTab.h"
#include "Core/Runtime/Date.h"
#include "Core/Snapshot/SnapshotContext.h"
#include "Metrics/Models/HistoryKey.h"
#include "Metrics/Models/MetricHistory.h"
#include "Metrics/Models/MetricsSnapshot.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

class AppModel;

// The whole panel as the master catalogue shows it: one builder that turns a prepared model into a scene
// on a tab and a detail, the Overview per fixture, every detail, the data variations, the helper
// culprits, the chart gaps, the twenty-process search and the mascot driven by a chosen load.
struct PanelScenes {
    // A model kept alive by the scenes that show it (with the loop it is bound to).
    using SharedModel = std::shared_ptr<AppModel>;
    static SharedModel makeModel(MetricsFixture fixture);
    // The run's own model, not owned.
    static SharedModel borrow(AppModel& model);

    // A scene of the panel on `tab`, with `detail` open (none closes any open one) and, when given, a
    // display date of its own inside the runner's.
    static SnapshotScene panel(std::string name, SharedModel model, PanelTab tab, std::optional<MetricDetail> detail,
                               std::optional<Date> date, std::vector<SnapshotAppearance> appearances);

    // The 31 panel scenes in the catalogue's order, the Processes culprit scene last.
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);
    // Chart histories that stop and resume: the GPU and heat details, and the Overview after a reopen.
    static std::vector<SnapshotScene> metricsScenes();
    // The Processes tab searching "tracker" among twenty processes.
    static std::vector<SnapshotScene> perfPanelScenes();
    // The mascot sprinting on a high CPU load, and the penguin following the busiest (GPU) load.
    static std::vector<SnapshotScene> mascotScenes();

    // Pieces the scenes are made of, open to tests.
    struct Series {
        HistoryKey key;
        MetricHistory history;
    };
    static std::vector<Series> gapSeriesA();
    static std::vector<Series> gapSeriesB();
    // The first 8-second step from the reference date whose count of 8-second periods since the date
    // epoch leaves 2 modulo 3.
    static Date sprintInstant();
    // Twenty processes whose only matches for "tracker" lie outside both top lists (412 in all).
    static ProcessMetrics searchAllProcesses();
    static MetricsSnapshot pluggedInSample();
    static MetricsSnapshot diskImageSample();
    static MetricsSnapshot vpnSample();
};

} // namespace qelvane
