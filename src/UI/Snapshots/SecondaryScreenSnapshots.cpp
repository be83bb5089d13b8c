#include "UI/Snapshots/SecondaryScreenSnapshots.h"

#include "Model/AppModel.h"
#include "Model/ShellStatus.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Shop/Model/Catalog.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Onboarding/OnboardingView.h"
#include "Model/Overview/LayoutStore.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Settings/SettingsScreen.h"

#include <atomic>
#include <memory>
#include <utility>

namespace qelvane {

namespace secondary_scenes {

const std::vector<SnapshotAppearance> kBoth{SnapshotAppearance::light, SnapshotAppearance::dark};

// The model of a scene's render in progress: the next render drops it before it builds its own, so no
// purchase, equip or check-in carries over from light to dark.
using Held = std::shared_ptr<std::unique_ptr<SecondaryScreenSnapshots::OwnedModel>>;

Held held() { return std::make_shared<std::unique_ptr<SecondaryScreenSnapshots::OwnedModel>>(); }

AppModel& renew(const Held& slot, SecondaryScreenSnapshots::Persona persona, MetricsFixture fixture)
{
    slot->reset();
    *slot = std::make_unique<SecondaryScreenSnapshots::OwnedModel>(SecondaryScreenSnapshots::model(persona, fixture));
    return ***slot;
}

AppModel& keep(const Held& slot, SecondaryScreenSnapshots::OwnedModel made)
{
    slot->reset();
    *slot = std::make_unique<SecondaryScreenSnapshots::OwnedModel>(std::move(made));
    return ***slot;
}

views::View shopPanel(AppModel& model, const ShopSnapshotState& state)
{
    return views::View(PanelRootView{}).environment<AppModelKey>(&model).environment<ShopSnapshotStateKey>(state);
}

std::uint64_t freshToastID()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

} // namespace secondary_scenes

std::optional<MascotID> SecondaryScreenSnapshots::previewFor(AppModel& model, const std::optional<MascotID>& preview)
{
    if (!preview)
        return std::nullopt;
    const CatalogItem* item = Catalog::item(*preview);
    if (!item)
        return std::nullopt;
    if (item->rarity == Rarity::secret && !model.shop().inventory().owns(item->id))
        return std::nullopt;
    return item->id;
}

SecondaryScreenSnapshots::OwnedModel SecondaryScreenSnapshots::purchased(MetricsFixture fixture)
{
    OwnedModel owned = model(Persona::demo, fixture);
    (void)owned->shop().purchase(MascotID("fox"));
    return owned;
}

SecondaryScreenSnapshots::OwnedModel SecondaryScreenSnapshots::equipped(MetricsFixture fixture)
{
    OwnedModel owned = model(Persona::demo, fixture);
    (void)owned->shop().equip(MascotID("shiba"));
    return owned;
}

std::pair<SecondaryScreenSnapshots::OwnedModel, std::int64_t> SecondaryScreenSnapshots::checkedIn(
    MetricsFixture fixture)
{
    OwnedModel owned = model(Persona::demo, fixture);
    const CheckInOutcome outcome = owned->shop().economy().checkIn().checkIn();
    const CheckInReceipt* receipt = outcome.granted();
    const std::int64_t reward = receipt ? receipt->reward : 0;
    return {std::move(owned), reward};
}

SnapshotScene SecondaryScreenSnapshots::shop(std::string name, Persona persona, MetricsFixture fixture,
                                             ShopSnapshotState state, std::optional<MascotID> preview)
{
    using namespace secondary_scenes;
    return SnapshotScene::view(std::move(name), std::nullopt, kBoth,
                               [slot = held(), persona, fixture, state, preview](SnapshotAppearance) {
                                   AppModel& model = renew(slot, persona, fixture);
                                   model.navigation().show(PanelTab::shop);
                                   model.navigation().shopPreview.set(previewFor(model, preview));
                                   return shopPanel(model, state);
                               });
}

SnapshotScene SecondaryScreenSnapshots::purchase(std::string name, double t, MetricsFixture fixture, bool reduceMotion)
{
    using namespace secondary_scenes;
    return SnapshotScene::view(
        std::move(name), std::nullopt, kBoth, [slot = held(), t, fixture, reduceMotion](SnapshotAppearance) {
            AppModel& model = keep(slot, purchased(fixture));
            model.navigation().show(PanelTab::shop);
            model.navigation().shopPreview.set(MascotID("fox"));
            views::View view = shopPanel(
                model, ShopSnapshotState{.detail = MascotID("fox"), .purchaseT = t, .purchasedPrice = 500});
            if (reduceMotion)
                return std::move(view).environment<views::ReduceMotionKey>(true);
            return view;
        });
}

SnapshotScene SecondaryScreenSnapshots::equip(std::string name, double t, MetricsFixture fixture)
{
    using namespace secondary_scenes;
    return SnapshotScene::view(std::move(name), std::nullopt, kBoth, [slot = held(), t, fixture](SnapshotAppearance) {
        AppModel& model = keep(slot, equipped(fixture));
        model.navigation().show(PanelTab::shop);
        model.navigation().shopPreview.set(MascotID("shiba"));
        return shopPanel(model, ShopSnapshotState{.detail = MascotID("shiba"), .equipT = t});
    });
}

SnapshotScene SecondaryScreenSnapshots::checkIn(std::string name, double t, MetricsFixture fixture)
{
    using namespace secondary_scenes;
    return SnapshotScene::view(std::move(name), std::nullopt, kBoth, [slot = held(), t, fixture](SnapshotAppearance) {
        auto [made, reward] = checkedIn(fixture);
        AppModel& model = keep(slot, std::move(made));
        model.navigation().show(PanelTab::shop);
        return shopPanel(model,
                         ShopSnapshotState{.segment = ShopSegment::earn, .checkInT = t, .checkInReward = reward});
    });
}

SnapshotScene SecondaryScreenSnapshots::processes(std::string name, MetricsFixture fixture,
                                                  ProcessesSnapshotState state)
{
    using namespace secondary_scenes;
    return SnapshotScene::view(std::move(name), std::nullopt, kBoth,
                               [slot = held(), fixture, state](SnapshotAppearance) {
                                   AppModel& model = renew(slot, Persona::demo, fixture);
                                   model.navigation().show(PanelTab::processes);
                                   return views::View(PanelRootView{})
                                       .environment<AppModelKey>(&model)
                                       .environment<ProcessesSnapshotStateKey>(state);
                               });
}

SnapshotScene SecondaryScreenSnapshots::settings(std::string name, MetricsFixture fixture, bool expanded,
                                                 std::function<void(AppModel&)> configure)
{
    using namespace secondary_scenes;
    return SnapshotScene::view(
        std::move(name), std::nullopt, kBoth,
        [slot = held(), fixture, expanded, configure = std::move(configure)](SnapshotAppearance) {
            AppModel& model = renew(slot, Persona::demo, fixture);
            configure(model);
            model.navigation().show(PanelTab::settings);
            return views::View(PanelRootView{})
                .environment<AppModelKey>(&model)
                .environment<SettingsExpandAllKey>(expanded);
        });
}

SnapshotScene SecondaryScreenSnapshots::onboarding(std::string name, OnboardingSnapshotState state,
                                                   MetricsFixture fixture)
{
    using namespace secondary_scenes;
    return SnapshotScene::view(std::move(name), std::nullopt, kBoth,
                               [slot = held(), state, fixture](SnapshotAppearance) {
                                   AppModel& model = renew(slot, Persona::newUser, fixture);
                                   return views::View(OnboardingView{})
                                       .environment<AppModelKey>(&model)
                                       .environment<OnboardingSnapshotStateKey>(state);
                               });
}

std::vector<SnapshotScene> SecondaryScreenSnapshots::scenes(const SnapshotContext& context)
{
    const MetricsFixture f = context.fixture;
    const ShopSnapshotState start{};
    const ShopSnapshotState earn{.segment = ShopSegment::earn};
    const auto detail = [](const char* id) { return ShopSnapshotState{.detail = MascotID(id)}; };
    const auto hovered = [](std::int32_t pid) {
        ProcessesSnapshotState state;
        state.hovered = pid;
        return state;
    };

    std::vector<SnapshotScene> list;
    list.push_back(shop("panel-shop-mascots", Persona::demo, f, start, std::nullopt));
    list.push_back(shop("panel-shop-mascots-new", Persona::newUser, f, start, std::nullopt));
    list.push_back(shop("panel-shop-mascots-rich", Persona::rich, f, start, std::nullopt));
    list.push_back(shop("panel-shop-mascots-hover", Persona::demo, f, ShopSnapshotState{.hovered = MascotID("fox")},
                        std::nullopt));
    list.push_back(shop("panel-shop-detail", Persona::demo, f, detail("fox"), MascotID("fox")));
    list.push_back(shop("panel-shop-detail-tryon", Persona::demo, f,
                        ShopSnapshotState{.detail = MascotID("fox"), .tryOnRemaining = 18}, MascotID("fox")));
    list.push_back(shop("panel-shop-detail-unaffordable", Persona::demo, f, detail("ruvadi"), MascotID("ruvadi")));
    list.push_back(shop("panel-shop-detail-owned", Persona::demo, f, detail("shiba"), MascotID("shiba")));
    list.push_back(shop("panel-shop-detail-equipped", Persona::rich, f, detail("unicorn"), MascotID("unicorn")));
    list.push_back(shop("panel-shop-detail-secret", Persona::demo, f, detail("goldenCat"), MascotID("goldenCat")));
    list.push_back(purchase("panel-shop-purchase-t250", 0.25, f, false));
    list.push_back(purchase("panel-shop-purchase", 0.7, f, false));
    list.push_back(purchase("panel-shop-purchase-t1100", 1.1, f, false));
    list.push_back(equip("panel-shop-equip", 0.22, f));
    list.push_back(shop("panel-shop-earn", Persona::demo, f, earn, std::nullopt));
    list.push_back(shop("panel-shop-earn-new", Persona::newUser, f, earn, std::nullopt));
    list.push_back(shop("panel-shop-earn-rich", Persona::rich, f, earn, std::nullopt));
    list.push_back(checkIn("panel-shop-earn-checkin", 0.45, f));

    ProcessesSnapshotState quit = hovered(474);
    quit.confirming = 474;
    ProcessesSnapshotState force = quit;
    force.optionDown = true;
    ProcessesSnapshotState memory = hovered(437);
    memory.byMemory = true;
    memory.toast = ProcessesToast{"Quit Slack", false, secondary_scenes::freshToastID()};
    ProcessesSnapshotState search;
    search.query = "zzz";
    ProcessesSnapshotState all;
    all.showAll = true;
    list.push_back(processes("panel-processes", f, hovered(400)));
    list.push_back(processes("panel-processes-quit", f, quit));
    list.push_back(processes("panel-processes-force", f, force));
    list.push_back(processes("panel-processes-memory", f, memory));
    list.push_back(processes("panel-processes-search", f, search));
    list.push_back(processes("panel-processes-stress", MetricsFixture::stress, all));

    list.push_back(settings("panel-settings", f, false, [](AppModel&) {}));
    list.push_back(settings("panel-settings-custom", f, false, [](AppModel& model) {
        AppSettings& settings = model.settings();
        settings.menuBar.textMetric.set(MenuBarTextMetric::cpu);
        settings.menuBar.speedSensitivity.set(0.55);
        settings.notifications.highCPU.set(true);
        LayoutStore(settings).setHiddenIDs({"gpu", "battery"});
        settings.general.launchAtLogin.set(true);
    }));
    list.push_back(settings("panel-settings-expanded", f, true, [](AppModel& model) {
        model.settings().menuBar.speedSource.set(LoadSource::busiest);
        model.settings().notifications.highCPU.set(true);
        model.settings().notifications.batteryLow.set(true);
    }));
    list.push_back(settings("panel-settings-notifications-blocked", f, true, [](AppModel& model) {
        model.settings().notifications.highCPU.set(true);
        model.shell().notifications.set(NotificationPermission::denied);
    }));

    list.push_back(onboarding("onboarding-1-meet", {0, 0.35, std::nullopt, std::nullopt}, f));
    list.push_back(onboarding("onboarding-2-speed", {1, 0.62, std::nullopt, std::nullopt}, f));
    list.push_back(onboarding("onboarding-3-gift", {2, 0.35, std::nullopt, std::nullopt}, f));
    list.push_back(onboarding("onboarding-3-gift-open", {2, 0.35, 0.55, std::nullopt}, f));
    return list;
}

} // namespace qelvane
