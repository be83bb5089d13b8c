#include "UI/Snapshots/SettingsScenes.h"

#include "Model/AppModel.h"
#include "Model/ShellStatus.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Stack.h"
#include "Model/Overview/LayoutStore.h"
#include "UI/Screens/Common/PanelBackground.h"
#include "UI/Screens/Settings/SettingsScreen.h"
#include "UI/Screens/Settings/SettingsWeatherSection.h"

#include <functional>
#include <memory>

namespace qelvane {

namespace {

// The model of the render in progress; the next render of the scene replaces it.
struct SceneModel {
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model;
};

WeatherLocation place(std::int64_t id, std::string name, std::string region, std::string country, std::string code,
                      double latitude, double longitude, std::string zone)
{
    WeatherLocation p;
    p.id = id;
    p.name = std::move(name);
    p.region = std::move(region);
    p.country = std::move(country);
    p.countryCode = std::move(code);
    p.latitude = latitude;
    p.longitude = longitude;
    p.timezone = std::move(zone);
    return p;
}

WeatherLocation hanoi() { return place(1581130, "Hanoi", "Hanoi", "Vietnam", "VN", 21.02, 105.84, "Asia/Bangkok"); }

// Hanoi's report with light rain now, as the place row's chip shows it.
WeatherReport hanoiReport(Date now)
{
    WeatherReport report;
    report.location = hanoi();
    report.fetchedAt = now.addingSeconds(-600);
    report.utcOffsetSeconds = 7 * 3600;
    report.current.time = now.addingSeconds(-600);
    report.current.temperatureC = 27.4;
    report.current.code = 61;
    report.current.isDay = true;
    return report;
}

struct WeatherScene {
    const char* name;
    std::optional<WeatherSearchSnapshot> search;
    bool withPlace;
    bool online = true;
};

} // namespace

std::vector<SnapshotScene> SettingsScenes::scenes(const SnapshotContext& context)
{
    std::vector<SnapshotScene> scenes;
    for (SnapshotScene& scene : weatherScenes(context))
        scenes.push_back(std::move(scene));
    return scenes;
}

std::vector<SnapshotScene> SettingsScenes::weatherScenes(const SnapshotContext& context)
{
    const std::vector<WeatherLocation> found{
        place(2643743, "London", "England", "United Kingdom", "GB", 51.51, -0.13, "Europe/London"),
        place(6058560, "London", "Ontario", "Canada", "CA", 42.98, -81.23, "America/Toronto"),
        place(4517009, "London", "Ohio", "United States", "US", 39.89, -83.45, "America/New_York"),
        place(2643741, "City of London", "England", "United Kingdom", "gb", 51.51, -0.09, "Europe/London"),
    };
    const std::vector<WeatherScene> list{
        {"settings-weather-place", std::nullopt, true},
        {"settings-weather-editing",
         WeatherSearchSnapshot{.query = "London",
                               .results = found,
                               .state = WeatherSearch::State::results(),
                               .editing = true,
                               .highlighted = 1},
         true},
        {"settings-weather-offline",
         WeatherSearchSnapshot{.query = "Reykjav\u00EDk",
                               .results = {},
                               .state = WeatherSearch::State::failed(WeatherError::offline()),
                               .editing = false,
                               .highlighted = std::nullopt},
         false, false},
        // Connected, but the service is out of reach.
        {"settings-weather-unreachable",
         WeatherSearchSnapshot{.query = "Reykjav\u00EDk",
                               .results = {},
                               .state = WeatherSearch::State::failed(WeatherError::offline()),
                               .editing = false,
                               .highlighted = std::nullopt},
         false, true},
    };
    std::vector<SnapshotScene> scenes;
    const MetricsFixture fixture = context.fixture;
    for (const WeatherScene& scene : list) {
        auto held = std::make_shared<SceneModel>();
        scenes.push_back(
            SnapshotScene::view(scene.name, std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                                [scene, held, fixture](SnapshotAppearance) {
                                    held->model.reset();
                                    held->model = AppModel::snapshot(fixture, held->loop, {});
                                    AppModel& model = *held->model;
                                    if (!scene.online) {
                                        MetricsSnapshot sample = model.metrics().snapshot();
                                        sample.network.online = false;
                                        model.metrics().apply(std::move(sample), MetricKinds::network, true);
                                    }
                                    WeatherSettings& weather = model.settings().weather;
                                    if (scene.withPlace) {
                                        weather.location.set(hanoi());
                                        weather.showInHeader.set(true);
                                        model.weather().stage().report().set(hanoiReport(MetricsFixtures::referenceDate()));
                                    } else {
                                        weather.location.set(std::nullopt);
                                    }
                                    return views::View(SettingsWeatherSection{})
                                        .padding(views::EdgeInsets{12, 12, 12, 12})
                                        .frame(352, std::nullopt)
                                        .background(PanelBackground{})
                                        .environment<AppModelKey>(&model)
                                        .environment<WeatherSearchSnapshotKey>(scene.search)
                                        // The report's time in both appearances, so both show its conditions.
                                        .environment<views::DisplayDateKey>(MetricsFixtures::referenceDate());
                                }));
    }
    return scenes;
}

} // namespace qelvane
