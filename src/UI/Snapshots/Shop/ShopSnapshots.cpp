#include "UI/Snapshots/Shop/ShopSnapshots.h"

#include "Model/AppModel.h"
#include "Model/ShellStatus.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/RawEnum.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Shop/Debug/DemoBuilder.h"
#include "Shop/Debug/EconomySimulator.h"
#include "Shop/Debug/ShopFixtures.h"
#include "Shop/Model/DayKey.h"
#include "UI/DesignSystem/ThemeStatus.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Shop/ShopHeroMorph.h"
#include "UI/Screens/Shop/ShopScreen.h"
#include "UI/Screens/Shop/ShopSnapshotState.h"
#include "UI/Snapshots/Shop/ShopCatalogSheet.h"
#include "UI/Snapshots/Shop/ShopEarnSheet.h"
#include "UI/Snapshots/Shop/ShopGoldenFishStrip.h"
#include "UI/Snapshots/Shop/ShopSimulationSheet.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace qelvane {

namespace {

const std::vector<SnapshotAppearance> kShopBoth{SnapshotAppearance::light, SnapshotAppearance::dark};

// The persona shops of the secondary screen scenes; until those personas exist the demo profiles stand
// in for them (the demo user is the mid-game profile).
enum class ShopPersona { newUser, demo, rich };

ShopState demoState(ShopDemo profile)
{
    return ShopDemos::state(profile, MetricsFixtures::referenceDate(), Calendar::current());
}

ShopState personaState(ShopPersona persona)
{
    switch (persona) {
    case ShopPersona::newUser: return ShopSnapshots::balanced(demoState(ShopDemo::newUser));
    case ShopPersona::demo: return ShopSnapshots::balanced(demoState(ShopDemo::midGame));
    case ShopPersona::rich: break;
    }
    return ShopSnapshots::balanced(demoState(ShopDemo::rich));
}

std::shared_ptr<FixtureShop> demoShop(ShopDemo profile)
{
    return FixtureShop::demo(profile, MetricsFixtures::referenceDate());
}

// A model of its own over a loop that nothing drives, kept as long as its scene. Every model of the
// catalogue gets a fresh shell status: nothing registered or allowed yet, the default shortcut's keycaps.
struct OwnedModel {
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model;

    OwnedModel(MetricsFixture fixture, ShopState shop, std::vector<ShopNoticeKind> notices = {})
    {
        model = AppModel::snapshot(fixture, loop, {}, std::move(shop), std::move(notices),
                                   std::make_unique<ShellStatus>());
    }
};

std::optional<MascotID> previewOf(const std::string& id, const Shop& shop)
{
    ShopSnapshots::PreviewRule& rule = ShopSnapshots::previewRuleForTesting();
    const std::optional<MascotID> shown = MascotID(id);
    return rule ? rule(shown, shop) : ShopScreen::preview(shown, shop);
}

// The panel on the Shop tab, optionally previewing a mascot in the header, with the frozen Shop state.
views::View shopTab(AppModel& model, const ShopSnapshotState& state, std::optional<MascotID> preview = std::nullopt)
{
    PanelNavigation& nav = model.navigation();
    nav.tab.set(PanelTab::shop);
    nav.detail.set(std::nullopt);
    nav.editingLayout.set(false);
    nav.shopPreview.set(preview);
    return views::View(PanelRootView{}).environment<AppModelKey>(&model).environment<ShopSnapshotStateKey>(state);
}

using RenderedModels = std::vector<std::unique_ptr<OwnedModel>>;

// The Shop-tab scene of a persona: each render builds its own model, previewing `preview` when the rule
// allows it.
SnapshotScene personaScene(std::string name, ShopPersona persona, MetricsFixture fixture, ShopSnapshotState state,
                           std::optional<std::string> preview)
{
    auto kept = std::make_shared<RenderedModels>();
    return SnapshotScene::view(
        std::move(name), std::nullopt, kShopBoth, [kept, persona, fixture, state, preview](SnapshotAppearance) {
            auto own = std::make_unique<OwnedModel>(fixture, personaState(persona));
            AppModel& model = *own->model;
            kept->push_back(std::move(own));
            return shopTab(model, state, preview ? previewOf(*preview, model.shop()) : std::nullopt);
        });
}

// A frame of the shiba's page growing out of its card. The card's frames are known only once the grid has
// been laid out, so a first layout on a registry of the scene's own fills them in for the render.
SnapshotScene heroScene(std::string name, MetricsFixture fixture, double t)
{
    auto kept = std::make_shared<RenderedModels>();
    auto boxes = std::make_shared<std::vector<std::unique_ptr<ShopHeroBox>>>();
    return SnapshotScene::view(
        std::move(name), std::nullopt, kShopBoth, [kept, boxes, fixture, t](SnapshotAppearance appearance) {
            auto own = std::make_unique<OwnedModel>(fixture, personaState(ShopPersona::demo));
            AppModel& model = *own->model;
            kept->push_back(std::move(own));
            auto box = std::make_unique<ShopHeroBox>();
            ShopHeroBox* hero = box.get();
            boxes->push_back(std::move(box));
            const ShopSnapshotState state{
                .segment = ShopSegment::mascots, .detail = MascotID("shiba"), .heroProgress = t};
            const auto view = [&] {
                return shopTab(model, state, previewOf("shiba", model.shop())).environment<ShopHeroBoxKey>(hero);
            };
            (void)views::ImageRenderer(view())
                .scale(1)
                .colorScheme(appearance == SnapshotAppearance::dark ? views::ColorScheme::dark
                                                                    : views::ColorScheme::light)
                .render();
            return view();
        });
}

// The demo persona buys the fox on the render's own model; the page shows the moment at `t`.
SnapshotScene purchaseScene(std::string name, MetricsFixture fixture, double t, bool reduceMotion)
{
    auto kept = std::make_shared<RenderedModels>();
    return SnapshotScene::view(
        std::move(name), std::nullopt, kShopBoth, [kept, fixture, t, reduceMotion](SnapshotAppearance) {
            auto own = std::make_unique<OwnedModel>(fixture, personaState(ShopPersona::demo));
            AppModel& model = *own->model;
            kept->push_back(std::move(own));
            (void)model.shop().purchase(MascotID("fox"));
            const ShopSnapshotState state{
                .segment = ShopSegment::mascots, .detail = MascotID("fox"), .purchaseT = t, .purchasedPrice = 500};
            return shopTab(model, state).environment<views::ReduceMotionKey>(reduceMotion);
        });
}

SnapshotScene modelScene(std::string name, std::shared_ptr<OwnedModel> own, ShopSnapshotState state,
                         std::optional<MascotID> preview = std::nullopt)
{
    return SnapshotScene::view(std::move(name), std::nullopt, kShopBoth, [own, state, preview](SnapshotAppearance) {
        return shopTab(*own->model, state, preview);
    });
}

views::View guardSheet(const std::vector<ShopSnapshots::GuardCheck>& checks)
{
    using namespace views;
    Children rows;
    rows.add(Text("Header preview guard (P0-09)").font(Theme::Typography::title()));
    for (const ShopSnapshots::GuardCheck& check : checks)
        rows.add(HStack(VAlign::center, 6,
                        {Symbol("checkmark.circle.fill").foregroundStyle(Theme::Status::ok()), Text(check.name)})
                     .id(Key(check.name)));
    return VStack(HAlign::leading, 6, std::move(rows))
        .font(Theme::Typography::label())
        .foregroundStyle(views::ColorPair(gfx::Color::grey(0, 0.85)))
        .padding(16)
        .frame(320, std::nullopt, Alignment::leading())
        .background(Shape::rect().fill(views::ColorPair(gfx::Color::white())));
}

// A model kept alive by the scene that shows it, seen as the model alone.
std::shared_ptr<AppModel> shared(std::shared_ptr<OwnedModel> own)
{
    AppModel* model = own->model.get();
    return std::shared_ptr<AppModel>(std::move(own), model);
}

} // namespace

std::string ShopSnapshots::kebab(const std::string& raw)
{
    std::string out;
    for (const char c : raw) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isupper(u)) {
            out += '-';
            out += static_cast<char>(std::tolower(u));
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<ShopSnapshots::PanelModel> ShopSnapshots::noticeModels(MetricsFixture fixture)
{
    const ShopSnapshotState mascots{.segment = ShopSegment::mascots};
    const ShopSnapshotState earn{.segment = ShopSegment::earn};
    std::vector<PanelModel> panels;
    const auto panel = [&panels](std::string name, std::shared_ptr<OwnedModel> own, const ShopSnapshotState& state) {
        panels.push_back({std::move(name), shared(std::move(own)), state});
    };
    panel("panel-shop-notice-restored",
          std::make_shared<OwnedModel>(
              fixture, personaState(ShopPersona::demo),
              std::vector<ShopNoticeKind>{{ShopNoticeKind::RestoredFromBackup{"shop.corrupt-20261017-091502.json"}}}),
          mascots);
    panel("panel-shop-notice-stack",
          std::make_shared<OwnedModel>(
              fixture, personaState(ShopPersona::newUser),
              std::vector<ShopNoticeKind>{{ShopNoticeKind::NewerVersion{3, "shop.v3-20261017-091502.json"}},
                                          {ShopNoticeKind::ResetAfterCorruption{"shop.corrupt-20261017-091502.json"}}}),
          mascots);
    DemoBuilder week2(MetricsFixtures::referenceDate(), Calendar::current());
    week2.saverUsed();
    week2.finish();
    panel("panel-shop-earn-week2", std::make_shared<OwnedModel>(fixture, week2.state), earn);
    panel("panel-shop-earn-saver-pending", std::make_shared<OwnedModel>(fixture, missedYesterday()), earn);
    // Collected before the scene renders: the streak saver bridges yesterday.
    auto collected = std::make_shared<OwnedModel>(fixture, missedYesterday());
    (void)collected->model->shop().economy().checkIn().checkIn();
    panel("panel-shop-earn-saver-collected", collected, earn);
    return panels;
}

std::string ShopSnapshots::heroName(double progress)
{
    return "panel-shop-hero-p" + std::to_string(static_cast<long long>(progress * 100));
}

ShopSnapshots::PreviewRule& ShopSnapshots::previewRuleForTesting()
{
    static PreviewRule rule;
    return rule;
}

std::vector<ShopSnapshots::GuardCheck> ShopSnapshots::guardChecks(const Shop& midGame, const Shop& ownedSecret)
{
    return {
        {"locked Golden Vadiz is not previewed", previewOf("goldenCat", midGame) == std::nullopt},
        {"owned Golden Vadiz is previewed", previewOf("goldenCat", ownedSecret) == MascotID("goldenCat")},
        {"unowned fox is previewed", previewOf("fox", midGame) == MascotID("fox")},
        {"owned shiba is previewed", previewOf("shiba", ownedSecret) == MascotID("shiba")},
    };
}

ShopState ShopSnapshots::balanced(ShopState state)
{
    const std::optional<std::int64_t> sum = state.ledgerSum();
    if (sum && *sum == state.balance)
        return state;
    Date earliest = MetricsFixtures::referenceDate();
    if (!state.ledger.empty()) {
        earliest = state.ledger.front().date;
        for (const LedgerEntry& entry : state.ledger)
            earliest = std::min(earliest, entry.date);
    }
    LedgerEntry opening;
    opening.id = *Uuid::fromText("00000000-0000-4000-8000-000000000000");
    opening.date = earliest.addingSeconds(-86'400);
    opening.amount = state.balance - sum.value_or(0);
    opening.reason = LedgerReason::carryover();
    state.ledger.insert(state.ledger.begin(), opening);
    (void)recomputeRunningBalances(state.ledger);
    return state;
}

ShopState ShopSnapshots::missedYesterday()
{
    ShopState state = personaState(ShopPersona::demo);
    const Calendar calendar = Calendar::current();
    const Date reference = MetricsFixtures::referenceDate();
    std::vector<std::string> keys;
    for (int back : {6, 5, 4, 3, 2})
        keys.push_back(DayKey::format(reference.addingSeconds(-86'400.0 * back), calendar));
    state.streak.current = 5;
    state.streak.best = std::max<std::int64_t>(state.streak.best, 5);
    state.streak.lastCheckInDay = keys.back();
    state.streak.checkInDays = keys;
    state.streak.lastSaverDay.reset();
    state.streak.savedDays.clear();
    return balanced(state);
}

std::vector<SnapshotScene> ShopSnapshots::scenes(const SnapshotContext& context)
{
    const MetricsFixture fixture = context.fixture;
    std::vector<SnapshotScene> scenes;

    for (const ShopDemo profile :
         {ShopDemo::newUser, ShopDemo::midGame, ShopDemo::streak29, ShopDemo::saverUsed, ShopDemo::rich}) {
        std::shared_ptr<FixtureShop> shop = demoShop(profile);
        scenes.push_back(SnapshotScene::view("shop-earn-" + kebab(std::string(rawValue(profile))), std::nullopt,
                                             kShopBoth, [shop, profile](SnapshotAppearance) {
                                                 return views::View(shopsheet::EarnSheet{&shop->shop(), profile});
                                             }));
    }
    for (const ShopDemo profile : {ShopDemo::midGame, ShopDemo::complete}) {
        std::shared_ptr<FixtureShop> shop = demoShop(profile);
        scenes.push_back(SnapshotScene::view("shop-catalog-" + kebab(std::string(rawValue(profile))), std::nullopt,
                                             kShopBoth, [shop, profile](SnapshotAppearance) {
                                                 return views::View(shopsheet::CatalogSheet{&shop->shop(), profile});
                                             }));
    }
    scenes.push_back(
        SnapshotScene::view("shop-golden-fish", std::nullopt, kShopBoth, [](SnapshotAppearance appearance) {
            return views::View(shopsheet::GoldenFishStrip{appearance == SnapshotAppearance::dark});
        }));

    EconomySimulator simulator;
    simulator.profile = SimulatorProfile::engaged;
    simulator.days = 30;
    simulator.seed = 7;
    simulator.buy = BuyPolicy::none;
    simulator.includeTimeline = true;
    auto report = std::make_shared<SimulatorReport>(simulator.run());
    scenes.push_back(
        SnapshotScene::view("shop-sim-engaged", std::nullopt, kShopBoth, [report](SnapshotAppearance appearance) {
            return views::View(shopsheet::SimulationSheet{report.get(), appearance == SnapshotAppearance::dark});
        }));

    for (const ShopDemo profile : {ShopDemo::newUser, ShopDemo::streak29, ShopDemo::rich})
        scenes.push_back(modelScene("shop-panel-" + kebab(std::string(rawValue(profile))),
                                    std::make_shared<OwnedModel>(fixture, demoState(profile)), ShopSnapshotState{}));

    // The second group: the guard, follow-up frames of the Shop screen and the notices.
    std::shared_ptr<FixtureShop> midGame = demoShop(ShopDemo::midGame);
    ShopState secret = personaState(ShopPersona::rich);
    secret.owned.insert(MascotID("goldenCat"));
    auto ownedSecret = std::make_shared<OwnedModel>(fixture, balanced(secret));
    const std::vector<GuardCheck> checks = guardChecks(midGame->shop(), ownedSecret->model->shop());

    scenes.push_back(SnapshotScene::image(
        "shop-guard-secret-preview", {SnapshotAppearance::light}, 2,
        [checks](std::optional<SnapshotAppearance>) -> std::optional<gfx::Image> {
            bool passed = true;
            for (const GuardCheck& check : checks) {
                if (check.passed)
                    continue;
                std::printf("snapshot: shop-guard-secret-preview FAILED: %s\n", check.name.c_str());
                passed = false;
            }
            std::fflush(stdout);
            if (!passed)
                return std::nullopt;
            return views::ImageRenderer(guardSheet(checks)).scale(2).colorScheme(views::ColorScheme::light).render();
        }));
    scenes.push_back(modelScene("panel-shop-detail-secret-owned", ownedSecret,
                                ShopSnapshotState{.segment = ShopSegment::mascots, .detail = MascotID("goldenCat")},
                                previewOf("goldenCat", ownedSecret->model->shop())));
    scenes.push_back(purchaseScene("panel-shop-purchase-reduced-motion", fixture, 0.5, true));
    scenes.push_back(
        personaScene("panel-shop-earn-clock-behind", ShopPersona::demo, fixture,
                     ShopSnapshotState{.segment = ShopSegment::earn,
                                       .clockBehindUntil = MetricsFixtures::referenceDate().addingSeconds(5'700)},
                     std::nullopt));
    for (double t : {0.15, 0.35, 0.5, 0.85})
        scenes.push_back(heroScene(heroName(t), fixture, t));
    for (PanelModel& panel : noticeModels(fixture)) {
        std::shared_ptr<AppModel> model = panel.model;
        scenes.push_back(
            SnapshotScene::view(std::move(panel.name), std::nullopt, kShopBoth,
                                [model, state = panel.state](SnapshotAppearance) { return shopTab(*model, state); }));
    }
    return scenes;
}

} // namespace qelvane
