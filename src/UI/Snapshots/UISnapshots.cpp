#include "UI/Snapshots/UISnapshots.h"

#include "UI/Snapshots/DesignSystemSheet.h"
#include "UI/Snapshots/HistoryChartSheet.h"

namespace qelvane {

std::vector<SnapshotScene> UISnapshots::scenes(const SnapshotContext&) { return scenes(); }

std::vector<SnapshotScene> UISnapshots::scenes()
{
    return {
        SnapshotScene::view("design-system", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                            [](SnapshotAppearance) { return views::View(DesignSystemSheet{}); }),
        SnapshotScene::view("history-chart", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                            [](SnapshotAppearance) { return views::View(HistoryChartSheet{}); }),
    };
}

} // namespace qelvane
