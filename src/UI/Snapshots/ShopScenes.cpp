#include "UI/Snapshots/ShopScenes.h"

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Views/Shape.h"
#include "Shop/Debug/ShopDemo.h"
#include "Shop/State/PassiveIncome.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/PanelMeasures.h"
#include "UI/Screens/Shop/ShopEarnView.h"
#include "UI/Screens/Shop/ShopSnapshotState.h"

#include <functional>
#include <memory>

namespace qelvane {

namespace {

const std::vector<SnapshotAppearance> kShopScenesBoth{SnapshotAppearance::light, SnapshotAppearance::dark};

// A model of its own over a loop that nothing drives, kept as long as the scene.
struct shopScenesOwnModel {
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model;

    shopScenesOwnModel(MetricsFixture fixture, std::optional<ShopState> shop)
    {
        model = AppModel::snapshot(fixture, loop, {}, std::move(shop));
    }
};

// Made on the first render only, so listing or filtering scenes builds no model.
struct shopScenesLazyModel {
    MetricsFixture fixture;
    std::function<ShopState()> shop;
    std::unique_ptr<shopScenesOwnModel> own;

    AppModel& get()
    {
        if (!own)
            own = std::make_unique<shopScenesOwnModel>(fixture, shop());
        return *own->model;
    }
};

ShopState demo(ShopDemo profile)
{
    return ShopDemos::state(profile, MetricsFixtures::referenceDate(), Calendar::current());
}

views::View page(AppModel& model, const ShopSnapshotState& state)
{
    return views::View(ShopEarnView{})
        .frame(PanelMeasures::kWidth - 24, std::nullopt)
        .padding(12)
        .background(views::Shape::rect().fill(Theme::Surface::snapshotMaterial()))
        .environment<AppModelKey>(&model)
        .environment<ShopSnapshotStateKey>(state);
}

std::shared_ptr<shopScenesLazyModel> lazy(MetricsFixture fixture, std::function<ShopState()> shop)
{
    return std::make_shared<shopScenesLazyModel>(shopScenesLazyModel{fixture, std::move(shop), nullptr});
}

} // namespace

std::vector<SnapshotScene> ShopScenes::scenes(const SnapshotContext& context)
{
    const MetricsFixture fixture = context.fixture;
    std::vector<SnapshotScene> scenes;

    // The Earn page alone: check-in held back until tomorrow morning, and a day whose passive Fish are all in.
    auto behind = lazy(fixture, [] { return demo(ShopDemo::newUser); });
    const Calendar calendar = Calendar::current();
    const Date reference = MetricsFixtures::referenceDate();
    const CalendarFields tomorrow = calendar.fields(calendar.addingDays(reference, 1));
    const std::optional<Date> tomorrowMorning = calendar.date(tomorrow.year, tomorrow.month, tomorrow.day, 8, 5);
    scenes.push_back(SnapshotScene::view(
        "shop-earn-clock-behind", std::nullopt, kShopScenesBoth, [behind, until = tomorrowMorning](SnapshotAppearance) {
            return page(behind->get(), ShopSnapshotState{.segment = ShopSegment::earn, .clockBehindUntil = until});
        }));
    auto capped = lazy(fixture, [] {
        ShopState state = demo(ShopDemo::midGame);
        state.today.passiveFish = PassiveIncome::dailyCap(PassiveIncome::multiplier(state.equipped));
        return state;
    });
    scenes.push_back(
        SnapshotScene::view("shop-earn-capped", std::nullopt, kShopScenesBoth, [capped](SnapshotAppearance) {
            return page(capped->get(), ShopSnapshotState{.segment = ShopSegment::earn});
        }));
    return scenes;
}

} // namespace qelvane
