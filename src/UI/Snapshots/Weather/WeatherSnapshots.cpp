#include "UI/Snapshots/Weather/WeatherSnapshots.h"

#include "Model/AppModel.h"
#include "Core/Runtime/Calendar.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Header/HeaderView.h"
#include "UI/Screens/Common/PanelBackground.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Weather/WeatherDetail.h"
#include "Weather/Snapshots/WeatherFixtures.h"

#include <utility>

namespace qelvane {

namespace weather_snapshots {

const std::vector<SnapshotAppearance> kLightDark{SnapshotAppearance::light, SnapshotAppearance::dark};

Date referenceDate() { return MetricsFixtures::referenceDate(); }

WeatherLocation machinePlace(std::int64_t id, std::string name, std::string region, std::string country,
                             std::string code, double latitude, double longitude)
{
    return WeatherLocation{.id = id,
                           .name = std::move(name),
                           .region = std::move(region),
                           .country = std::move(country),
                           .countryCode = std::move(code),
                           .latitude = latitude,
                           .longitude = longitude,
                           .timezone = Calendar::current().zoneId()};
}

// The report most scenes show: at the reference moment, 12 km/h of wind, fetched four minutes before.
struct Standard {
    WeatherCondition condition;
    WeatherFixtures::Sun sun;
    WeatherLocation place;
    std::optional<double> tempC = std::nullopt;
    double windKmh = 12;
    double fetchedAgo = 240;
    std::optional<Date> now = std::nullopt;
};

WeatherReport report(const Standard& s)
{
    return WeatherFixtures::report(s.condition, s.sun, s.now.value_or(referenceDate()), s.place, s.tempC, s.windKmh,
                                   s.fetchedAgo);
}

std::function<std::shared_ptr<WeatherSnapshots::SceneModel>()> deferred(
    std::optional<Standard> standard, WeatherSnapshots::Setup setup = WeatherSceneSetup(),
    std::function<void(AppModel&)> then = {})
{
    return [standard = std::move(standard), setup = std::move(setup), then = std::move(then)] {
        auto held = WeatherSnapshots::model(standard ? std::optional<WeatherReport>(report(*standard)) : std::nullopt,
                                            setup);
        if (then)
            then(*held->app);
        return held;
    };
}

// The computer without a connection.
void withoutNetwork(AppModel& model)
{
    MetricsSnapshot sample = model.metrics().snapshot();
    sample.network.online = false;
    model.metrics().apply(std::move(sample), MetricKinds::network, true);
}

// Tray text on (the CPU) and the weather beside it.
void withMenuBarWeather(AppModel& model)
{
    model.settings().weather.showInMenuBar.set(true);
    model.settings().menuBar.textMetric.set(MenuBarTextMetric::cpu);
}

} // namespace weather_snapshots

WeatherSnapshots::SceneModel::~SceneModel() = default;

std::shared_ptr<WeatherSnapshots::SceneModel> WeatherSnapshots::model(std::optional<WeatherReport> report, Setup setup)
{
    auto held = std::make_shared<SceneModel>();
    held->app = AppModel::snapshot(setup.fixture, held->loop, {});
    AppModel& model = *held->app;

    std::optional<WeatherLocation> place;
    if (setup.place)
        place = *setup.place;
    else if (report)
        place = report->location;
    model.settings().weather.location.set(place);

    const Date at = setup.at.value_or(MetricsFixtures::referenceDate());
    WeatherStore& store = model.weather();
    store.stage().time(at);
    store.stage().report().set(std::move(report));
    store.stage().status().set(setup.status);
    const bool failed = setup.status.kind == WeatherStore::Status::Kind::failed;
    const int failures = setup.failures.value_or(failed ? 1 : 0);
    if (store.failureCount().get() != failures)
        store.stage().failureCount().set(failures);
    store.stage().nextRefresh().set(setup.nextRefresh ? setup.nextRefresh
                                : failed      ? std::optional<Date>(at.addingSeconds(60))
                                              : std::nullopt);

    // One balance across the catalogue: never more Fish than the normal fixture's demo shop holds.
    std::int64_t normalBalance = 0;
    {
        VirtualMainLoop loop;
        const std::unique_ptr<AppModel> normal = AppModel::snapshot(MetricsFixture::normal, loop, {});
        normalBalance = normal->shop().wallet().balance();
    }
    const std::int64_t excess = model.shop().wallet().balance() - normalBalance;
    if (excess >= 1)
        (void)model.shop().wallet().spend(excess, LedgerReason::debug("weather scenes: one balance"));
    return held;
}

SnapshotScene WeatherSnapshots::header(std::string name, std::shared_ptr<SceneModel> model, bool compact,
                                       std::optional<Date> at)
{
    return SnapshotScene::view(std::move(name), std::nullopt, weather_snapshots::kLightDark,
                               [model = std::move(model), compact, at](SnapshotAppearance) {
                                   AppModel& app = *model->app;
                                   app.navigation().show(PanelTab::overview);
                                   return views::View(HeaderView{.compact = compact})
                                       .environment<AppModelKey>(&app)
                                       // Closer to the view than the runner's date, so dark shows the same moment.
                                       .environment<views::DisplayDateKey>(
                                           at.value_or(MetricsFixtures::referenceDate()))
                                       .frame(376, std::nullopt)
                                       .background(views::View(PanelBackground{}));
                               });
}

SnapshotScene WeatherSnapshots::panel(std::string name, std::function<std::shared_ptr<SceneModel>()> model,
                                      PanelTab tab, std::optional<MetricDetail> detail,
                                      std::optional<WeatherSearchSnapshot> search, std::optional<double> reveal)
{
    // The latest render's model, dropped when the next render makes its own.
    auto current = std::make_shared<std::shared_ptr<SceneModel>>();
    return SnapshotScene::view(std::move(name), std::nullopt, weather_snapshots::kLightDark,
                               [model = std::move(model), current, tab, detail, search, reveal](SnapshotAppearance) {
                                   current->reset();
                                   *current = model();
                                   AppModel& app = *(*current)->app;
                                   PanelNavigation& navigation = app.navigation();
                                   navigation.show(tab);
                                   // After the tab: showing a tab other than the Overview clears the detail.
                                   navigation.detail.set(detail);
                                   return views::View(PanelRootView{})
                                       .environment<AppModelKey>(&app)
                                       .environment<views::DisplayDateKey>(MetricsFixtures::referenceDate())
                                       .environment<WeatherSearchSnapshotKey>(search)
                                       .environment<WeatherRevealOverrideKey>(reveal);
                               });
}

std::vector<SnapshotScene> WeatherSnapshots::scenes(const SnapshotContext&)
{
    using namespace weather_snapshots;
    using C = WeatherCondition;
    using Sun = WeatherFixtures::Sun;
    const Date reference = referenceDate();
    const auto& hanoi = WeatherFixtures::hanoi();
    const auto& london = WeatherFixtures::london();
    const auto& reykjavik = WeatherFixtures::reykjavik();
    const auto& tokyo = WeatherFixtures::tokyo();
    const auto offline = WeatherStore::Status::failed(WeatherError::offline());

    std::vector<SnapshotScene> scenes;
    const auto headerOf = [&](std::string name, const Standard& standard, Setup setup = WeatherSceneSetup(),
                              bool compact = false, std::optional<Date> at = std::nullopt) {
        scenes.push_back(header(std::move(name), model(report(standard), std::move(setup)), compact, at));
    };

    for (C condition :
         {C::clear, C::partlyCloudy, C::overcast, C::fog, C::drizzle, C::rain, C::snow, C::thunderstorm}) {
        const WeatherLocation& city = condition == C::overcast || condition == C::drizzle ? london
            : condition == C::fog || condition == C::snow                                 ? reykjavik
                                                                                          : hanoi;
        for (Sun sun : {Sun::day, Sun::night})
            headerOf("weather-header-" + std::string(rawValue(condition)) + (sun == Sun::day ? "-day" : "-night"),
                     {condition, sun, city});
    }

    headerOf("weather-header-mainlyClear-day", {C::mainlyClear, Sun::day, hanoi});
    headerOf("weather-header-clear-dawn", {C::clear, Sun::dawn, hanoi, 19});
    headerOf("weather-header-partlyCloudy-dusk", {C::partlyCloudy, Sun::dusk, tokyo});
    headerOf("weather-header-rain-windy", {C::rain, Sun::day, london, std::nullopt, 52});
    headerOf("weather-header-snow-windy", {C::snow, Sun::night, reykjavik, std::nullopt, 48});
    headerOf("weather-header-rain-hotmac", {C::rain, Sun::day, hanoi}, {.fixture = MetricsFixture::hot});
    headerOf("weather-header-clear-hotmac", {C::clear, Sun::day, hanoi}, {.fixture = MetricsFixture::hot});
    headerOf("weather-header-clear-panic", {C::clear, Sun::day, hanoi}, {.fixture = MetricsFixture::panic});
    headerOf("weather-header-partlyCloudy-offline", {C::partlyCloudy, Sun::day, hanoi, std::nullopt, 12, 8280},
             {.fixture = MetricsFixture::offline, .status = offline});
    headerOf("weather-header-rain-offline", {C::rain, Sun::day, london, std::nullopt, 12, 5040},
             {.fixture = MetricsFixture::offline, .status = offline});
    const Date fullMoon = reference.addingSeconds(777600);
    headerOf("weather-header-clear-night-fullmoon", {C::clear, Sun::night, tokyo, std::nullopt, 12, 240, fullMoon},
             {.at = fullMoon}, false, fullMoon);
    scenes.push_back(moonSheet());
    const Standard londonRain{C::rain, Sun::day, london};
    headerOf("weather-header-compact-rain", londonRain, {}, true);
    headerOf("weather-header-compact-clear-night", {C::clear, Sun::night, hanoi}, {}, true);
    scenes.push_back(chipSheet());

    const Setup noPlace{.place = PlaceChoice(std::optional<WeatherLocation>())};
    const auto weatherPage = [&](std::string name, std::function<std::shared_ptr<SceneModel>()> made,
                                 std::optional<double> reveal = std::nullopt) {
        scenes.push_back(
            panel(std::move(name), std::move(made), PanelTab::overview, MetricDetail::weather, std::nullopt, reveal));
    };
    weatherPage("weather-panel-detail", deferred(Standard{C::partlyCloudy, Sun::day, hanoi}));
    weatherPage("weather-panel-detail-reveal", deferred(londonRain), 0.45);
    weatherPage("weather-panel-detail-rain-night", deferred(Standard{C::rain, Sun::night, london, std::nullopt, 31}));
    weatherPage("weather-panel-detail-snow-fahrenheit",
                deferred(Standard{C::snow, Sun::day, reykjavik, std::nullopt, 24}, {}, [](AppModel& m) {
                    m.settings().monitoring.temperatureUnit.set(TemperatureUnit::fahrenheit);
                }));
    weatherPage("weather-panel-detail-offline-stale",
                deferred(Standard{C::overcast, Sun::day, london, std::nullopt, 12, 11520}, {.status = offline}));
    weatherPage(
        "weather-panel-detail-past-horizon",
        deferred(Standard{C::overcast, Sun::day, london, std::nullopt, 12, 240, reference.addingSeconds(-180000)},
                 {.status = offline}));
    weatherPage("weather-panel-detail-error",
                deferred(std::nullopt,
                         {.place = PlaceChoice(hanoi),
                          .status = WeatherStore::Status::failed(WeatherError::server(503)),
                          .failures = 2,
                          .nextRefresh = reference.addingSeconds(110)}));
    weatherPage("weather-panel-detail-loading",
                deferred(std::nullopt, {.place = PlaceChoice(tokyo), .status = WeatherStore::Status::loading()}));
    weatherPage("weather-panel-detail-noplace", deferred(std::nullopt, noPlace));
    scenes.push_back(panel("weather-panel-overview-rain", deferred(londonRain), PanelTab::overview, std::nullopt));

    const auto settings = [&](std::string name, std::function<std::shared_ptr<SceneModel>()> made,
                              std::optional<WeatherSearchSnapshot> search = std::nullopt) {
        scenes.push_back(panel(std::move(name), std::move(made), PanelTab::settings, std::nullopt, std::move(search)));
    };
    settings("weather-panel-settings-empty", deferred(std::nullopt, noPlace));
    settings(
        "weather-panel-settings-search", deferred(std::nullopt, noPlace),
        WeatherSearchSnapshot{
            .query = "Reyk",
            .results = {machinePlace(3413829, "Reykjav\u00EDk", "Capital Region", "Iceland", "IS", 64.1355, -21.8954),
                        machinePlace(3413826, "Reykjavik Airport", "Capital Region", "Iceland", "IS", 64.13, -21.94),
                        machinePlace(2629833, "Reykjahl\u00ED\u00F0", "Northeast", "Iceland", "IS", 65.64, -16.91),
                        machinePlace(3906466, "Reyes", "Beni", "Bolivia", "BO", -14.29, -67.34)},
            .state = WeatherSearch::State::results(),
            .editing = false,
            .highlighted = 0});
    settings(
        "weather-panel-settings-search-nonascii", deferred(Standard{C::clear, Sun::day, hanoi}),
        WeatherSearchSnapshot{
            .query = "H\u00E0 N\u1ED9i",
            .results = {machinePlace(1581130, "H\u00E0 N\u1ED9i", "Hanoi", "Vi\u1EC7t Nam", "VN", 21.0245, 105.8412),
                        machinePlace(8564175, "H\u00E0 N\u1ED9i", "Ninh Binh", "Vietnam", "VN", 20.4737, 106.0229)},
            .state = WeatherSearch::State::results(),
            .editing = true,
            .highlighted = 0});
    settings("weather-panel-settings-search-nomatch", deferred(std::nullopt, noPlace),
             WeatherSearchSnapshot{.query = "Atlantis",
                                   .results = {},
                                   .state = WeatherSearch::State::empty(),
                                   .editing = false,
                                   .highlighted = std::nullopt});
    // The same failed search with the computer offline, and with a connection that reaches no service.
    const WeatherSearchSnapshot unreached{.query = "London",
                                          .results = {},
                                          .state = WeatherSearch::State::failed(WeatherError::offline()),
                                          .editing = false,
                                          .highlighted = std::nullopt};
    settings("weather-panel-settings-search-offline", deferred(std::nullopt, noPlace, withoutNetwork), unreached);
    settings("weather-panel-settings-search-unreachable", deferred(std::nullopt, noPlace), unreached);
    settings("weather-panel-settings-place",
             deferred(Standard{C::partlyCloudy, Sun::day, hanoi}, {}, withMenuBarWeather));
    settings(
        "weather-panel-settings-place-long",
        deferred(Standard{C::partlyCloudy, Sun::day,
                          machinePlace(2988507, "Paris", "\u00CEle-de-France Region", "France", "FR", 48.8534, 2.3488)},
                 {}, withMenuBarWeather));
    return scenes;
}

} // namespace qelvane
