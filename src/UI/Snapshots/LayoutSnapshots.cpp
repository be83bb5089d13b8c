#include "UI/Snapshots/LayoutSnapshots.h"

#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/Snapshots/CardScenes.h"
#include "UI/Snapshots/HelperCulprits.h"
#include "UI/Snapshots/OverviewDragScenes.h"
#include "Weather/Snapshots/WeatherFixtures.h"

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Overview/Layout/LayoutEditSession.h"
#include "UI/Screens/Overview/LayoutEditKeys.h"
#include "UI/Screens/Root/PanelRootView.h"

#include <functional>
#include <memory>

namespace qelvane {

namespace layout_snapshots {

using Configure = std::function<void(AppModel&)>;

const std::vector<SnapshotAppearance> LD{SnapshotAppearance::light, SnapshotAppearance::dark};
const std::vector<SnapshotAppearance> L{SnapshotAppearance::light};
const std::vector<SnapshotAppearance> D{SnapshotAppearance::dark};

// The loop every scene model is bound to; nothing is started on it.
VirtualMainLoop& sceneLoop()
{
    static VirtualMainLoop loop;
    return loop;
}

OverviewLayout layoutOf(std::initializer_list<OverviewLayout::Card> cards)
{
    OverviewLayout layout;
    layout.cards = cards;
    return layout;
}

OverviewLayout customLayout()
{
    using S = CardSize;
    return layoutOf({{"cpu", S::large, false},
                     {"memory", S::medium, false},
                     {"gpu", S::medium, false},
                     {"network", S::wide, false},
                     {"heat", S::small, false},
                     {"battery", S::small, false},
                     {"qelreport", S::small, false},
                     {"disk", S::wide, true}});
}

OverviewLayout trayLayout()
{
    using S = CardSize;
    return layoutOf({{"cpu", S::medium, false},
                     {"memory", S::medium, false},
                     {"network", S::wide, false},
                     {"heat", S::small, false},
                     {"battery", S::small, false},
                     {"disk", S::small, false},
                     {"gpu", S::small, true},
                     {"qelreport", S::wide, true}});
}

OverviewLayout gapsLayout()
{
    using S = CardSize;
    return layoutOf({{"cpu", S::medium, false},
                     {"memory", S::medium, false},
                     {"network", S::wide, false},
                     {"gpu", S::medium, false},
                     {"heat", S::small, false},
                     {"battery", S::small, false},
                     {"disk", S::wide, false},
                     {"qelreport", S::wide, false}});
}

OverviewLayout weatherLayout()
{
    using S = CardSize;
    return layoutOf({{"weather", S::wide, false},
                     {"cpu", S::medium, false},
                     {"memory", S::medium, false},
                     {"heat", S::small, false},
                     {"battery", S::small, false},
                     {"qelreport", S::small, false},
                     {"network", S::wide, false},
                     {"gpu", S::small, true},
                     {"disk", S::wide, true}});
}

OverviewLayout largeWeatherLayout()
{
    using S = CardSize;
    return layoutOf({{"weather", S::large, false},
                     {"cpu", S::medium, false},
                     {"memory", S::medium, false},
                     {"network", S::wide, false},
                     {"heat", S::small, false},
                     {"battery", S::small, false},
                     {"gpu", S::small, false}});
}

Configure storing(OverviewLayout layout)
{
    return [layout](AppModel& model) { model.settings().layout.overview.set(layout); };
}

// A frozen edit session: the wobble held at `jiggle`, `selected` selected.
std::shared_ptr<LayoutEditSession> session(std::optional<double> jiggle, std::optional<std::string> selected)
{
    auto s = std::make_shared<LayoutEditSession>();
    s->frozenJiggleTime.set(jiggle);
    s->selectedID.set(std::move(selected));
    return s;
}

struct Panel {
    const char* name;
    std::vector<SnapshotAppearance> appearances = LD;
    bool editing = false;
    bool reduceMotion = false;
    MetricsFixture fixture = MetricsFixture::normal;
    Configure configure{};
    std::shared_ptr<LayoutEditSession> session{};
    std::optional<SnapshotViewport> viewport{};
};

views::View panelRoot(AppModel& model, bool editing, bool reduceMotion, LayoutEditSession* session,
                      std::optional<SnapshotViewport> viewport)
{
    model.navigation().show(PanelTab::overview);
    model.navigation().editingLayout.set(editing);
    return views::View(PanelRootView{})
        .environment<AppModelKey>(&model)
        .environment<LayoutSessionOverrideKey>(session)
        .environment<SnapshotViewportKey>(viewport)
        .environment<LayoutForceReduceMotionKey>(reduceMotion)
        .environment<views::DisplayDateKey>(MetricsFixtures::referenceDate());
}

// A scene on a model of its own, made anew at each render and kept until the next.
SnapshotScene panel(Panel p)
{
    auto model = std::make_shared<std::unique_ptr<AppModel>>();
    return SnapshotScene::view(p.name, std::nullopt, p.appearances, [p, model](SnapshotAppearance) {
        const std::vector<std::string> args{"-general.hasCompletedOnboarding", "true"};
        *model = AppModel::snapshot(p.fixture, sceneLoop(), args);
        if (p.configure)
            p.configure(**model);
        return panelRoot(**model, p.editing, p.reduceMotion, p.session.get(), p.viewport);
    });
}

} // namespace layout_snapshots

void LayoutSnapshots::loadWeather(AppModel& model, WeatherCondition condition, WeatherFixtures::Sun sun,
                                  const WeatherLocation& place, double fetchedAgo, WeatherStore::Status status)
{
    const Date now = MetricsFixtures::referenceDate();
    model.settings().weather.location.set(place);
    WeatherStore& store = model.weather();
    store.stage().time(now);
    store.stage().report().set(WeatherFixtures::report(condition, sun, now, place, std::nullopt, 12, fetchedAgo));
    const bool failed = status.kind == WeatherStore::Status::Kind::failed;
    store.stage().status().set(std::move(status));
    store.stage().failureCount().set(failed ? 1 : 0);
    store.stage().nextRefresh().set(failed ? std::optional(now.addingSeconds(60)) : std::nullopt);
}

const std::vector<LayoutSnapshots::WeatherCase>& LayoutSnapshots::weatherCases()
{
    using Sun = WeatherFixtures::Sun;
    static const std::vector<WeatherCase> cases{
        {"", WeatherCondition::partlyCloudy, Sun::day, WeatherFixtures::hanoi(), false},
        {"-rain-night", WeatherCondition::rain, Sun::night, WeatherFixtures::london(), false},
        {"-snow-fahrenheit", WeatherCondition::snow, Sun::day, WeatherFixtures::reykjavik(), true},
        {"-clear-dusk", WeatherCondition::clear, Sun::dusk, WeatherFixtures::tokyo(), false},
        {"-storm", WeatherCondition::thunderstorm, Sun::day, WeatherFixtures::hanoi(), false},
    };
    return cases;
}

std::vector<std::pair<std::string, std::function<void(AppModel&)>>> LayoutSnapshots::weatherSheetSteps()
{
    using Sun = WeatherFixtures::Sun;
    std::vector<std::pair<std::string, std::function<void(AppModel&)>>> steps;
    for (const WeatherCase& c : weatherCases()) {
        steps.emplace_back(c.suffix, [c](AppModel& m) {
            loadWeather(m, c.condition, c.sun, c.place, 240, WeatherStore::Status::idle());
            if (c.fahrenheit)
                m.settings().monitoring.temperatureUnit.set(TemperatureUnit::fahrenheit);
        });
    }
    steps.emplace_back("-empty", nullptr);
    steps.emplace_back("-offline", [](AppModel& m) {
        loadWeather(m, WeatherCondition::overcast, Sun::day, WeatherFixtures::london(), 8640,
                    WeatherStore::Status::failed(WeatherError::offline()));
    });
    steps.emplace_back("-loading", [](AppModel& m) { m.settings().weather.location.set(WeatherFixtures::tokyo()); });
    steps.emplace_back("-unavailable", [](AppModel& m) {
        m.settings().weather.location.set(WeatherFixtures::tokyo());
        m.weather().stage().report().set(std::nullopt);
        m.weather().stage().status().set(WeatherStore::Status::failed(WeatherError::server(503)));
        m.weather().stage().failureCount().set(0);
        m.weather().stage().nextRefresh().set(std::nullopt);
    });
    return steps;
}

std::vector<SnapshotScene> LayoutSnapshots::scenes()
{
    using namespace layout_snapshots;
    using Sun = WeatherFixtures::Sun;
    MainLoop& loop = sceneLoop();
    std::vector<SnapshotScene> scenes;
    for (const OverviewCardKind& kind : OverviewCardRegistry::all())
        if (kind.id != "weather")
            scenes.push_back(CardScenes::cardMatrix(loop, kind, MetricsFixture::normal, "", nullptr));
    if (const OverviewCardKind* cpu = OverviewCardRegistry::kind("cpu"))
        scenes.push_back(
            CardScenes::cardMatrix(loop, *cpu, MetricsFixture::stress, "-helper-culprit", withHelperCulprits));
    if (const OverviewCardKind* weather = OverviewCardRegistry::kind("weather"))
        for (auto& [suffix, step] : weatherSheetSteps())
            scenes.push_back(CardScenes::cardMatrix(loop, *weather, MetricsFixture::normal, suffix, step));
    if (const OverviewCardKind* battery = OverviewCardRegistry::kind("battery"))
        scenes.push_back(CardScenes::cardMatrix(loop, *battery, MetricsFixture::desktop, "-desktop", nullptr));
    if (const OverviewCardKind* cpu = OverviewCardRegistry::kind("cpu"))
        scenes.push_back(CardScenes::cardMatrix(loop, *cpu, MetricsFixture::stress, "-stress", nullptr));
    if (const OverviewCardKind* network = OverviewCardRegistry::kind("network"))
        scenes.push_back(CardScenes::cardMatrix(loop, *network, MetricsFixture::normal, "-vpn", CardScenes::withVPN));

    auto landed = session(0.15, "heat");
    landed->landedID.set("heat");
    const auto weatherLoad = [](OverviewLayout layout, WeatherCondition condition, Sun sun,
                                const WeatherLocation& place) {
        return [layout = std::move(layout), condition, sun, place](AppModel& m) {
            if (!layout.cards.empty())
                m.settings().layout.overview.set(layout);
            loadWeather(m, condition, sun, place, 240, WeatherStore::Status::idle());
        };
    };
    const Panel before[] = {
        {.name = "panel-overview-custom", .configure = storing(customLayout())},
        {.name = "panel-overview-edit", .editing = true, .session = session(0.11, std::nullopt)},
        {.name = "panel-overview-edit-selected",
         .appearances = L,
         .editing = true,
         .session = session(0.11, "network")},
        {.name = "panel-overview-edit-reducemotion",
         .appearances = L,
         .editing = true,
         .reduceMotion = true,
         .session = session(std::nullopt, std::nullopt)},
        {.name = "panel-overview-edit-tray",
         .editing = true,
         .configure = storing(trayLayout()),
         .session = session(0.31, std::nullopt)},
        {.name = "panel-overview-edit-custom",
         .appearances = L,
         .editing = true,
         .configure = storing(customLayout()),
         .session = session(0.23, std::nullopt)},
        {.name = "panel-overview-gaps", .configure = storing(gapsLayout())},
        {.name = "panel-overview-edit-gaps",
         .editing = true,
         .configure = storing(gapsLayout()),
         .session = session(0.17, std::nullopt)},
    };
    for (const Panel& row : before)
        scenes.push_back(panel(row));
    scenes.push_back(OverviewDragScenes::resizeScene());
    for (const double t : {0.0, 0.04, 0.12, 0.6})
        scenes.push_back(OverviewDragScenes::dragScene(t, 0, false, ""));
    scenes.push_back(OverviewDragScenes::dragScene(0.6, 3, true, "-tilt"));
    const Panel after[] = {
        {.name = "panel-overview-edit-landed", .editing = true, .session = landed},
        {.name = "panel-overview-weather",
         .configure = weatherLoad(weatherLayout(), WeatherCondition::partlyCloudy, Sun::day, WeatherFixtures::hanoi())},
        {.name = "panel-overview-weather-large",
         .appearances = D,
         .configure = weatherLoad(largeWeatherLayout(), WeatherCondition::rain, Sun::night, WeatherFixtures::london())},
        {.name = "panel-overview-edit-weather-tray",
         .appearances = L,
         .editing = true,
         .configure = weatherLoad(OverviewLayout{}, WeatherCondition::clear, Sun::day, WeatherFixtures::hanoi()),
         .session = session(0.31, std::nullopt)},
        {.name = "panel-overview-edit-desktop-tray",
         .appearances = L,
         .editing = true,
         .fixture = MetricsFixture::desktop,
         .configure = [](AppModel& m) { m.settings().monitoring.hiddenCards.set({"battery"}); },
         .session = session(0.31, std::nullopt)},
        {.name = "panel-overview-short", .viewport = SnapshotViewport{.height = 216, .offset = 0, .moreBelow = true}},
        {.name = "panel-overview-short-scrolled",
         .appearances = L,
         .viewport = SnapshotViewport{.height = 216, .offset = 180, .moreBelow = true}},
        {.name = "panel-overview-short-bottom",
         .appearances = D,
         .viewport = SnapshotViewport{.height = 216, .offset = 368, .moreBelow = false}},
    };
    for (const Panel& row : after)
        scenes.push_back(panel(row));
    return scenes;
}

} // namespace qelvane
