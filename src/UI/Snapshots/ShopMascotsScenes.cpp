#include "UI/Snapshots/ShopMascotsScenes.h"

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Shop/Debug/ShopDemo.h"
#include "Shop/Model/Catalog.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/PanelMeasures.h"
#include "UI/Screens/Shop/ShopLiveStage.h"
#include "UI/Screens/Shop/ShopMascotCard.h"
#include "UI/Screens/Shop/ShopMascotsGrid.h"

#include <functional>
#include <memory>

namespace qelvane {

namespace {

const std::vector<SnapshotAppearance> kShopMascotsScenesBoth{SnapshotAppearance::light, SnapshotAppearance::dark};

// A model of its own over a loop that nothing drives, made on the first render only.
struct LazyModel {
    MetricsFixture fixture;
    ShopDemo profile;
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model;

    AppModel& get()
    {
        if (!model)
            model = AppModel::snapshot(
                fixture, loop, {}, ShopDemos::state(profile, MetricsFixtures::referenceDate(), Calendar::current()));
        return *model;
    }
};

std::shared_ptr<LazyModel> lazy(MetricsFixture fixture, ShopDemo profile)
{
    auto own = std::make_shared<LazyModel>();
    own->fixture = fixture;
    own->profile = profile;
    return own;
}

views::View sheet(AppModel& model, views::View content)
{
    return content.padding(12)
        .background(views::Shape::rect().fill(Theme::Surface::snapshotMaterial()))
        .environment<AppModelKey>(&model);
}

views::View grid(AppModel& model, std::optional<MascotID> selected)
{
    return sheet(model,
                 views::View(ShopMascotsGrid{.selected = selected, .hovered = std::nullopt, .open = {}})
                     .frame(PanelMeasures::kWidth - 24, std::nullopt));
}

// One card of each rarity's stage, and the locked secret card beside the same mascot owned.
views::View stages(AppModel& model)
{
    views::Children rows;
    for (const ShopMascotsGrid::Group& group : ShopMascotsGrid::groups(Catalog::all())) {
        views::Children row;
        for (const CatalogItem& item : group.items) {
            const bool locked = group.id == Rarity::secret;
            row.add(views::View(ShopLiveStage{.id = item.id,
                                              .tint = ShopMascotCard::signature(item.id),
                                              .rarity = RarityStyle::of(item.rarity),
                                              .mascotHeight = 42,
                                              .cyclesPerSecond = 1.2,
                                              .locked = locked,
                                              .cornerRadius = 8,
                                              .restTime = ShopMascotsGrid::restTime(0, item.rarity)})
                        .frame(96, 80));
        }
        rows.add(views::HStack(views::VAlign::center, 8, std::move(row)));
    }
    return sheet(model, views::VStack(views::HAlign::leading, 8, std::move(rows)));
}

views::View secretCards(AppModel& model)
{
    const CatalogItem* golden = Catalog::item("goldenCat");
    const CatalogItem* nugget = Catalog::item("penguin");
    views::Children cards;
    if (golden) {
        cards.add(views::View(ShopMascotCard{.item = *golden,
                                             .status = model.shop().inventory().status(*golden, model.shop().wallet()),
                                             .restTime = 0.6}));
        cards.add(views::View(ShopMascotCard{
            .item = *golden, .status = {Inventory::ItemStatus::Owned{}}, .selected = true, .restTime = 0.6}));
    }
    if (nugget)
        cards.add(views::View(ShopMascotCard{.item = *nugget,
                                             .status = model.shop().inventory().status(*nugget, model.shop().wallet()),
                                             .forceHover = true,
                                             .restTime = 0.5}));
    return sheet(model, views::HStack(views::VAlign::top, 12, std::move(cards)).padding(6));
}

} // namespace

std::vector<SnapshotScene> ShopMascotsScenes::scenes(const SnapshotContext& context)
{
    AppModel& model = context.model;
    const MetricsFixture fixture = context.fixture;
    std::vector<SnapshotScene> scenes;
    auto complete = lazy(fixture, ShopDemo::complete);
    scenes.push_back(
        SnapshotScene::view("shop-mascots-complete", std::nullopt, kShopMascotsScenesBoth,
                            [complete](SnapshotAppearance) { return grid(complete->get(), std::nullopt); }));
    scenes.push_back(SnapshotScene::view("shop-mascots-selected", std::nullopt, kShopMascotsScenesBoth,
                                         [&model](SnapshotAppearance) { return grid(model, MascotID("fox")); }));
    scenes.push_back(SnapshotScene::view("shop-mascots-cards", std::nullopt, kShopMascotsScenesBoth,
                                         [&model](SnapshotAppearance) { return secretCards(model); }));
    scenes.push_back(SnapshotScene::view("shop-mascots-stages", std::nullopt, kShopMascotsScenesBoth,
                                         [&model](SnapshotAppearance) { return stages(model); }));
    return scenes;
}

} // namespace qelvane
