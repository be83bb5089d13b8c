#include "UI/Snapshots/ShopMascotsScenes.h"

#include "App/Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Platform/Views/Shape.h"
#include "Platform/Views/Stack.h"
#include "Shop/Debug/ShopDemo.h"
#include "Shop/Model/Catalog.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Root/PanelPages.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Shop/ShopLiveStage.h"
#include "UI/Screens/Shop/ShopMascotCard.h"
#include "UI/Screens/Shop/ShopMascotsGrid.h"
#include "UI/Screens/Shop/ShopSnapshotState.h"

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
            model = AppModel::snapshot(fixture, loop, {},
                                       ShopDemos::state(profile, MetricsFixtures::referenceDate(), Calendar::current()));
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

views::View panel(AppModel& model, const ShopSnapshotState& state)
{
    PanelNavigation& nav = model.navigation();
    nav.tab.set(PanelTab::shop);
    nav.detail.set(std::nullopt);
    nav.editingLayout.set(false);
    return views::View(PanelRootView{}).environment<AppModelKey>(&model).environment<ShopSnapshotStateKey>(state);
}

views::View sheet(AppModel& model, views::View content)
{
    return content.padding(12)
        .background(views::Shape::rect().fill(Theme::Surface::snapshotMaterial()))
        .environment<AppModelKey>(&model);
}

views::View grid(AppModel& model, std::optional<MascotID> selected)
{
    return sheet(model, views::View(ShopMascotsGrid{.selected = selected, .hovered = std::nullopt, .open = {}}).frame(PanelPages::kWidth - 24, std::nullopt));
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
        cards.add(views::View(ShopMascotCard{.item = *golden, .status = model.shop().inventory().status(*golden, model.shop().wallet()), .restTime = 0.6}));
        cards.add(views::View(ShopMascotCard{.item = *golden, .status = {Inventory::ItemStatus::Owned{}}, .selected = true, .restTime = 0.6}));
    }
    if (nugget)
        cards.add(views::View(ShopMascotCard{.item = *nugget, .status = model.shop().inventory().status(*nugget, model.shop().wallet()), .forceHover = true, .restTime = 0.5}));
    return sheet(model, views::HStack(views::VAlign::top, 12, std::move(cards)).padding(6));
}

} // namespace

std::vector<SnapshotScene> ShopMascotsScenes::scenes(const SnapshotContext& context)
{
    AppModel& model = context.model;
    const MetricsFixture fixture = context.fixture;
    std::vector<SnapshotScene> scenes;
    scenes.push_back(SnapshotScene::view("panel-shop-mascots", std::nullopt, kShopMascotsScenesBoth,
                                         [&model](SnapshotAppearance) { return panel(model, ShopSnapshotState{}); }));
    auto newUser = lazy(fixture, ShopDemo::newUser);
    scenes.push_back(SnapshotScene::view("panel-shop-mascots-new", std::nullopt, kShopMascotsScenesBoth,
                                         [newUser](SnapshotAppearance) { return panel(newUser->get(), ShopSnapshotState{}); }));
    auto rich = lazy(fixture, ShopDemo::rich);
    scenes.push_back(SnapshotScene::view("panel-shop-mascots-rich", std::nullopt, kShopMascotsScenesBoth,
                                         [rich](SnapshotAppearance) { return panel(rich->get(), ShopSnapshotState{}); }));
    scenes.push_back(SnapshotScene::view("panel-shop-mascots-hover", std::nullopt, kShopMascotsScenesBoth, [&model](SnapshotAppearance) {
        return panel(model, ShopSnapshotState{.hovered = MascotID("shiba")});
    }));

    // Mascot pages: the run's shop (Pebble affordable), a try-on, a newcomer's out-of-reach legend, an owned
    // and the equipped mascot, and the secret one.
    auto detail = [&model](std::string name, ShopSnapshotState state) {
        return SnapshotScene::view(std::move(name), std::nullopt, kShopMascotsScenesBoth, [&model, state](SnapshotAppearance) { return panel(model, state); });
    };
    scenes.push_back(detail("panel-shop-detail", {.detail = MascotID("penguin")}));
    scenes.push_back(detail("panel-shop-detail-tryon", {.detail = MascotID("penguin"), .tryOnRemaining = 12.3}));
    scenes.push_back(SnapshotScene::view("panel-shop-detail-unaffordable", std::nullopt, kShopMascotsScenesBoth, [newUser](SnapshotAppearance) {
        return panel(newUser->get(), ShopSnapshotState{.detail = MascotID("unicorn")});
    }));
    scenes.push_back(detail("panel-shop-detail-owned", {.detail = MascotID("shiba")}));
    scenes.push_back(detail("panel-shop-detail-equipped", {.detail = MascotID("cat")}));
    scenes.push_back(detail("panel-shop-detail-secret", {.detail = MascotID("goldenCat")}));

    // A purchase of Pebble frozen at 0.25 s, 0.6 s and 1.1 s, and an equip at 0.2 s: each render acts on a
    // model of its own, so both appearances show the same first purchase.
    auto owned = std::make_shared<std::vector<std::unique_ptr<LazyModel>>>();
    auto acting = [owned, fixture](std::string name, std::optional<double> purchaseT, std::optional<double> equipT) {
        return SnapshotScene::view(std::move(name), std::nullopt, kShopMascotsScenesBoth, [owned, fixture, purchaseT, equipT](SnapshotAppearance) {
            auto own = std::make_unique<LazyModel>();
            own->fixture = fixture;
            own->profile = ShopDemo::midGame;
            AppModel& m = own->get();
            ShopSnapshotState state{.detail = MascotID("penguin")};
            if (purchaseT) {
                const auto receipt = m.shop().purchase("penguin");
                state.purchaseT = purchaseT;
                state.purchasedPrice = receipt ? receipt.value().price : 0;
            }
            if (equipT) {
                state.detail = MascotID("shiba");
                (void)m.shop().equip("shiba");
                state.equipT = equipT;
            }
            owned->push_back(std::move(own));
            return panel(m, state);
        });
    };
    scenes.push_back(acting("panel-shop-purchase-t250", 0.25, std::nullopt));
    scenes.push_back(acting("panel-shop-purchase", 0.6, std::nullopt));
    scenes.push_back(acting("panel-shop-purchase-t1100", 1.1, std::nullopt));
    scenes.push_back(acting("panel-shop-equip", std::nullopt, 0.2));

    auto complete = lazy(fixture, ShopDemo::complete);
    scenes.push_back(SnapshotScene::view("shop-mascots-complete", std::nullopt, kShopMascotsScenesBoth,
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
