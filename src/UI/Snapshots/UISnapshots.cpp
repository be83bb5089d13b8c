#include "UI/Snapshots/UISnapshots.h"

#include "UI/Snapshots/DesignSystemSheet.h"
#include "UI/Snapshots/TickerSheets.h"
#include "UI/Snapshots/GlyphsSheet.h"
#include "UI/Snapshots/RingsSheet.h"
#include "UI/Snapshots/FormsSheet.h"
#include "UI/Snapshots/HistoryChartSheet.h"
#include "UI/Snapshots/BarsSheet.h"
#include "UI/Snapshots/CardsButtonsSheet.h"
#include "UI/Snapshots/SparkLiquidSheet.h"
#include "UI/Snapshots/OverviewScenes.h"
#include "UI/Snapshots/PanelSheets.h"
#include "UI/Snapshots/CardScenes.h"
#include "UI/Snapshots/ShopWidgetsSheet.h"

namespace qelvane {

std::vector<SnapshotScene> UISnapshots::scenes(const SnapshotContext& context)
{
    std::vector<SnapshotScene> all = scenes();
    for (SnapshotScene& scene : OverviewScenes::scenes(context.model))
        all.push_back(std::move(scene));
    for (SnapshotScene& scene : PanelSheets::scenes(context.model))
        all.push_back(std::move(scene));
    for (SnapshotScene& scene : CardScenes::scenes(context.model))
        all.push_back(std::move(scene));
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
