#include "UI/Snapshots/UISheetSnapshots.h"

#include "UI/Snapshots/DetailScenes.h"
#include "UI/Snapshots/PanelSheets.h"
#include "UI/Snapshots/ProcessesScenes.h"
#include "UI/Snapshots/SettingsScenes.h"
#include "UI/Snapshots/ShopMascotsScenes.h"
#include "UI/Snapshots/ShopScenes.h"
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
    // The screens' sheets that no persona shows: the Earn page with the clock behind or capped, the Mascots
    // grid's sheets, a scrolled Processes window and the weather city's states in Settings.
    std::ranges::move(ShopScenes::scenes(context), std::back_inserter(all));
    std::ranges::move(ShopMascotsScenes::scenes(context), std::back_inserter(all));
    std::ranges::move(ProcessesScenes::scenes(context.model), std::back_inserter(all));
    std::ranges::move(SettingsScenes::scenes(context), std::back_inserter(all));
    return all;
}

} // namespace qelvane
