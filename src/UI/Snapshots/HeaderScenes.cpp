#include "UI/Snapshots/HeaderScenes.h"

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Stack.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Header/HeaderView.h"
#include "UI/Screens/Common/PanelBackground.h"

#include <map>
#include <memory>
#include <string>

namespace qelvane {

namespace {

using Preset = SkyConditions::Preset;

struct HeldModel {
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model;
};

MetricsFixture fixtureOf(Preset preset)
{
    switch (preset) {
    case Preset::calm: return MetricsFixture::normal;
    case Preset::breezy: return MetricsFixture::stress;
    case Preset::heatwave: return MetricsFixture::hot;
    case Preset::rain: return MetricsFixture::busy;
    case Preset::storm: return MetricsFixture::panic;
    case Preset::offline: return MetricsFixture::offline;
    }
    return MetricsFixture::normal;
}

std::shared_ptr<HeldModel> makeModel(MetricsFixture fixture)
{
    auto held = std::make_shared<HeldModel>();
    held->model = AppModel::snapshot(fixture, held->loop, {});
    held->model->settings().general.hasCompletedOnboarding.set(true);
    return held;
}

// A model whose metrics, mascot and balance suit the preset; every preset shows the normal model's balance.
std::shared_ptr<HeldModel> headerModel(Preset preset, std::int64_t baseBalance)
{
    auto held = makeModel(fixtureOf(preset));
    AppModel& model = *held->model;
    const SkyConditions day = SkyConditions::preset(SkyPhase::day, preset);
    MascotState state = model.mascot().state();
    if (preset == Preset::calm || preset == Preset::breezy || preset == Preset::rain) {
        state = MascotState{};
        state.mood = MascotMood::running;
        state.accessories = preset == Preset::rain ? MascotAccessories{MascotAccessories::backpack}
                                                   : MascotAccessories{};
        state.load = day.load;
        state.gait = gaitForLoad(day.load);
        state.cyclesPerSecond = day.cyclesPerSecond;
    }
    model.mascot().apply(state);
    const std::int64_t balance = model.shop().wallet().balance();
    if (balance - baseBalance >= 1)
        (void)model.shop().wallet().spend(balance - baseBalance, LedgerReason::debug("header matrix: one balance"));
    return held;
}

double dateOffset(SkyPhase phase)
{
    switch (phase) {
    case SkyPhase::dawn: return -28800;
    case SkyPhase::day: return 0;
    case SkyPhase::dusk: return 14400;
    case SkyPhase::night: return 30600;
    }
    return 0;
}

SnapshotScene headerScene(const std::string& name, std::shared_ptr<HeldModel> held, SkyConditions conditions,
                          std::optional<GoldenFishFrame> fish, std::optional<std::vector<double>> pickups, bool compact)
{
    return SnapshotScene::view(name, std::nullopt, {SnapshotAppearance::light},
                               [held, conditions, fish, pickups, compact](SnapshotAppearance) {
                                   AppModel& model = *held->model;
                                   model.navigation().show(PanelTab::overview);
                                   const Date date = Date::fromSecondsSinceReferenceDate(
                                       MetricsFixtures::referenceDate().secondsSinceReferenceDate() +
                                       dateOffset(conditions.phase));
                                   views::View header = views::View(HeaderView{.compact = compact,
                                                                               .conditionsOverride = conditions,
                                                                               .fishOverride = fish,
                                                                               .pickupsOverride = pickups})
                                                            .environment<AppModelKey>(&model)
                                                            .environment<views::DisplayDateKey>(date)
                                                            .frame(376, std::nullopt);
                                   return views::View(views::ZStack({views::View(PanelBackground{}), header}));
                               });
}

} // namespace

std::vector<SnapshotScene> HeaderScenes::scenes()
{
    auto base = makeModel(MetricsFixture::normal);
    const std::int64_t baseBalance = base->model->shop().wallet().balance();
    std::map<Preset, std::shared_ptr<HeldModel>> models;
    for (Preset preset : {Preset::calm, Preset::breezy, Preset::heatwave, Preset::rain, Preset::storm, Preset::offline})
        models[preset] = headerModel(preset, baseBalance);

    std::vector<SnapshotScene> scenes;
    const auto add = [&](SkyPhase phase, Preset preset) {
        const std::string name = "header-" + std::string(rawValue(phase)) + "-" + std::string(rawValue(preset));
        scenes.push_back(
            headerScene(name, models[preset], SkyConditions::preset(phase, preset), std::nullopt, std::nullopt, false));
    };
    for (SkyPhase phase : {SkyPhase::dawn, SkyPhase::day, SkyPhase::dusk, SkyPhase::night})
        for (Preset preset : {Preset::calm, Preset::breezy, Preset::heatwave, Preset::rain})
            add(phase, preset);
    add(SkyPhase::day, Preset::storm);
    add(SkyPhase::day, Preset::offline);
    add(SkyPhase::night, Preset::storm);
    add(SkyPhase::night, Preset::offline);
    scenes.push_back(headerScene("header-day-goldenfish", base, SkyConditions::preset(SkyPhase::day, Preset::calm),
                                 GoldenFishFrame{3.35, std::nullopt, 5, std::nullopt, 4.6}, std::nullopt, false));
    scenes.push_back(headerScene("header-night-goldenfish-caught", base,
                                 SkyConditions::preset(SkyPhase::night, Preset::calm),
                                 GoldenFishFrame{2.85, 4.9, 5, std::nullopt, 4.6}, std::nullopt, false));
    scenes.push_back(headerScene("header-day-coin-pickup", base, SkyConditions::preset(SkyPhase::day, Preset::calm),
                                 std::nullopt, std::vector<double>{4.95, 4.3}, false));
    scenes.push_back(headerScene("header-compact-day", base, SkyConditions::preset(SkyPhase::day, Preset::breezy),
                                 std::nullopt, std::nullopt, true));
    scenes.push_back(headerScene("header-compact-night", base, SkyConditions::preset(SkyPhase::night, Preset::rain),
                                 std::nullopt, std::nullopt, true));
    return scenes;
}

} // namespace qelvane
