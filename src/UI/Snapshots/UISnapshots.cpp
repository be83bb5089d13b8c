#include "UI/Snapshots/UISnapshots.h"

#include "UI/Snapshots/DesignSystemSheet.h"
#include "UI/Snapshots/TickerSheets.h"
#include "UI/Snapshots/GlyphsSheet.h"
#include "UI/Snapshots/RingsSheet.h"
#include "UI/Snapshots/FormsSheet.h"
#include "UI/Snapshots/HeaderScenes.h"
#include "UI/Snapshots/HistoryChartSheet.h"
#include "UI/Snapshots/BarsSheet.h"
#include "UI/Snapshots/CardsButtonsSheet.h"
#include "UI/Snapshots/SparkLiquidSheet.h"
#include "UI/Snapshots/OverviewDragScenes.h"
#include "UI/Snapshots/OverviewScenes.h"
#include "UI/Snapshots/PanelSheets.h"
#include "UI/Snapshots/CardScenes.h"
#include "UI/Snapshots/ProcessesScenes.h"
#include "UI/Snapshots/QelReportScenes.h"
#include "UI/Snapshots/DetailScenes.h"
#include "UI/Snapshots/MoreDetailScenes.h"
#include "UI/Snapshots/ShopWidgetsSheet.h"
#include "UI/Snapshots/SettingsScenes.h"
#include "UI/Snapshots/ShopScenes.h"
#include "UI/Snapshots/ShopMascotsScenes.h"
#include "UI/Snapshots/SkyPerfProbe.h"
#include "UI/Snapshots/Probes/LiveProbes.h"
#include "UI/Snapshots/SkyScenes.h"
#include "UI/Snapshots/ReportOnboardingScenes.h"
#include "UI/Snapshots/SecondaryScreenSnapshots.h"
#include "UI/Snapshots/WeatherScenes.h"

#include <algorithm>
#include <iterator>

namespace qelvane {

std::vector<SnapshotScene> UISnapshots::scenes(const SnapshotContext& context)
{
    SkyPerfProbe::runIfRequested(context.model);
    LiveProbes::runIfRequested();
    std::vector<SnapshotScene> all = scenes();
    std::ranges::move(HeaderScenes::scenes(), std::back_inserter(all));
    std::ranges::move(OverviewScenes::scenes(context.model), std::back_inserter(all));
    std::ranges::move(OverviewDragScenes::scenes(), std::back_inserter(all));
    std::ranges::move(PanelSheets::scenes(context.model), std::back_inserter(all));
    std::ranges::move(CardScenes::scenes(context.model), std::back_inserter(all));
    std::ranges::move(SecondaryScreenSnapshots::scenes(context), std::back_inserter(all));
    std::ranges::move(SettingsScenes::scenes(context), std::back_inserter(all));
    std::ranges::move(ShopScenes::scenes(context), std::back_inserter(all));
    std::ranges::move(ShopMascotsScenes::scenes(context), std::back_inserter(all));
    std::ranges::move(ProcessesScenes::scenes(context.model), std::back_inserter(all));
    std::ranges::move(ReportOnboardingScenes::scenes(context), std::back_inserter(all));
    std::ranges::move(SkyScenes::scenes(context.model), std::back_inserter(all));
    std::ranges::move(DetailScenes::scenes(context.model), std::back_inserter(all));
    std::ranges::move(QelReportScenes::scenes(context.model), std::back_inserter(all));
    std::ranges::move(MoreDetailScenes::scenes(context.model), std::back_inserter(all));
    std::ranges::move(WeatherScenes::scenes(context.model), std::back_inserter(all));
    return all;
}

std::vector<SnapshotScene> UISnapshots::scenes()
{
    return {
        SnapshotScene::view("design-system", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                            [](SnapshotAppearance) { return views::View(DesignSystemSheet{}); }),
        SnapshotScene::view("ticker-film", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                            [](SnapshotAppearance) { return views::View(TickerFilmSheet{}); }),
        SnapshotScene::view("ticker-static-live", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                            [](SnapshotAppearance) { return views::View(TickerStaticLiveSheet{}); }),
        SnapshotScene::view("rings", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                            [](SnapshotAppearance) { return views::View(RingsSheet{}); }),
        SnapshotScene::view("glyphs", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                            [](SnapshotAppearance) { return views::View(GlyphsSheet{}); }),
        SnapshotScene::view("forms", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                            [](SnapshotAppearance) { return views::View(FormsSheet{}); }),
        SnapshotScene::view("history-chart", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                            [](SnapshotAppearance) { return views::View(HistoryChartSheet{}); }),
        SnapshotScene::view("bars", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                            [](SnapshotAppearance) { return views::View(BarsSheet{}); }),
        SnapshotScene::view("cards-buttons", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                            [](SnapshotAppearance) { return views::View(CardsButtonsSheet{}); }),
        SnapshotScene::view("spark-liquid", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                            [](SnapshotAppearance) { return views::View(SparkLiquidSheet{}); }),
        SnapshotScene::view("shop-widgets", std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                            [](SnapshotAppearance) { return views::View(ShopWidgetsSheet{}); }),
    };
}

} // namespace qelvane
