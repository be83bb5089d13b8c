#include "UI/Snapshots/UISnapshots.h"

#include "UI/Snapshots/DesignSystemSheet.h"

namespace qelvane {

std::vector<SnapshotScene> UISnapshots::scenes(const SnapshotContext&) { return scenes(); }

std::vector<SnapshotScene> UISnapshots::scenes()
{
    return {
        SnapshotScene::view("design-system", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                            [](SnapshotAppearance) { return views::View(DesignSystemSheet{}); }),
    };
}

} // namespace qelvane
