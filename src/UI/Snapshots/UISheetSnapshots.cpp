#include "UI/Snapshots/UISheetSnapshots.h"

#include "UI/Snapshots/DetailScenes.h"
#include "UI/Snapshots/PanelSheets.h"
#include "UI/Snapshots/SkyScenes.h"
#include "UI/Snapshots/UISnapshots.h"
#include "UI/Snapshots/WeatherScenes.h"

#include <algorithm>
#include <iterator>

namespace qelvane {

std::vector<SnapshotScene> UISheetSnapshots::scenes(const SnapshotContext& context)
{
    std::vector<SnapshotScene> all = UISnapshots::scenes();
    std::ranges::move(DetailScenes::scenes(), std::back_inserter(all));
    std::ranges::move(PanelSheets::scenes(context.model), std::back_inserter(all));
    std::ranges::move(SkyScenes::scenes(context.model), std::back_inserter(all));
    std::ranges::move(WeatherScenes::scenes(context.model), std::back_inserter(all));
    return all;
}

} // namespace qelvane
