#include "UI/Snapshots/WeatherScenes.h"

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/Screens/Common/PanelBackground.h"
#include "UI/Screens/Weather/WeatherChip.h"
#include "UI/Screens/Weather/WeatherDetail.h"
#include "UI/Snapshots/CardScenes.h"
#include "Toolkit/Views/Stack.h"
#include "Weather/Snapshots/WeatherFixtures.h"

#include <functional>
#include <memory>

namespace qelvane {

using namespace views;

namespace {

const std::vector<SnapshotAppearance> kWeatherBoth{SnapshotAppearance::light, SnapshotAppearance::dark};

// How a scene stages the weather store.
using WeatherStage = std::function<void(AppModel&, Date)>;

// A model of the scene's own, made on its first render and kept with the scene.
struct WeatherSceneModel {
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model;
    WeatherSceneModel() : model(AppModel::snapshot(MetricsFixture::normal, loop, {})) {}
};

View weatherDetailPage(AppModel& model, Date date, std::optional<double> reveal)
{
    PanelNavigation& nav = model.navigation();
    nav.show(PanelTab::overview);
    nav.detail.set(MetricDetail::weather);
    nav.editingLayout.set(false);
    View page = View(PanelRootView{})
                    .environment<AppModelKey>(&model)
                    .environment<SnapshotViewportKey>(std::nullopt)
                    .environment<DisplayDateKey>(date);
    if (reveal)
        page = page.environment<WeatherRevealOverrideKey>(reveal);
    return page;
}

SnapshotScene weatherDetailScene(const std::string& name, WeatherStage stage,
                                 std::optional<double> reveal = std::nullopt)
{
    auto made = std::make_shared<std::unique_ptr<WeatherSceneModel>>();
    return SnapshotScene::view(name, std::nullopt, kWeatherBoth, [made, stage, reveal](SnapshotAppearance) {
        const Date date = MetricsFixtures::referenceDate();
        if (!*made) {
            *made = std::make_unique<WeatherSceneModel>();
            stage(*(*made)->model, date);
        }
        return weatherDetailPage(*(*made)->model, date, reveal);
    });
}

void weatherScenePlaceOnly(AppModel& model) { model.settings().weather.location.set(WeatherFixtures::london()); }

void weatherSceneWithForecast(AppModel& model, Date date, double fetchedAgo)
{
    weatherScenePlaceOnly(model);
    model.weather().stage().report().set(WeatherFixtures::report(WeatherCondition::partlyCloudy, WeatherFixtures::Sun::day,
                                                         date, WeatherFixtures::london(), std::nullopt, 14,
                                                         fetchedAgo));
}

} // namespace

std::vector<SnapshotScene> WeatherScenes::scenes(AppModel&)
{
    std::vector<SnapshotScene> scenes;
    scenes.push_back(weatherDetailScene("panel-detail-weather-noplace", [](AppModel&, Date) {}));
    scenes.push_back(weatherDetailScene("panel-detail-weather-checking", [](AppModel& m, Date) {
        weatherScenePlaceOnly(m);
        m.weather().stage().status().set(WeatherStore::Status::loading());
    }));
    scenes.push_back(weatherDetailScene("panel-detail-weather-offline", [](AppModel& m, Date) {
        weatherScenePlaceOnly(m);
        m.weather().stage().status().set(WeatherStore::Status::failed(WeatherError::offline()));
    }));
    scenes.push_back(weatherDetailScene("panel-detail-weather-error", [](AppModel& m, Date) {
        weatherScenePlaceOnly(m);
        m.weather().stage().status().set(WeatherStore::Status::failed(WeatherError::server(503)));
    }));
    scenes.push_back(weatherDetailScene("panel-detail-weather-ready",
                                        [](AppModel& m, Date d) { weatherSceneWithForecast(m, d, 300); }));
    scenes.push_back(weatherDetailScene("panel-detail-weather-updated",
                                        [](AppModel& m, Date d) { weatherSceneWithForecast(m, d, 7200); }));
    scenes.push_back(weatherDetailScene("panel-detail-weather-offline-banner", [](AppModel& m, Date d) {
        weatherSceneWithForecast(m, d, 2400);
        m.weather().stage().status().set(WeatherStore::Status::failed(WeatherError::offline()));
    }));
    scenes.push_back(weatherDetailScene("panel-detail-weather-error-banner", [](AppModel& m, Date d) {
        weatherSceneWithForecast(m, d, 2400);
        m.weather().stage().status().set(WeatherStore::Status::failed(WeatherError::server(503)));
        m.weather().stage().nextRefresh().set(d.addingSeconds(150));
    }));
    scenes.push_back(weatherDetailScene(
        "panel-detail-weather-reveal", [](AppModel& m, Date d) { weatherSceneWithForecast(m, d, 300); }, 0.5));
    return scenes;
}

std::vector<WeatherScenes::CardState> WeatherScenes::cardStates(Date date)
{
    const auto failing = [](WeatherError error) {
        return [error](AppModel& m) {
            weatherScenePlaceOnly(m);
            m.weather().stage().status().set(WeatherStore::Status::failed(error));
        };
    };
    return {
        {"noplace", [](AppModel&) {}},
        {"loading",
         [](AppModel& m) {
             weatherScenePlaceOnly(m);
             m.weather().stage().status().set(WeatherStore::Status::loading());
         }},
        {"offline", failing(WeatherError::offline())},
        {"error", failing(WeatherError::server(503))},
        {"ready", [date](AppModel& m) { weatherSceneWithForecast(m, date, 300); }},
        {"stale", [date](AppModel& m) { weatherSceneWithForecast(m, date, 3 * 3600); }},
        {"noconditions",
         [date](AppModel& m) {
             weatherScenePlaceOnly(m);
             m.weather().stage().report().set(WeatherFixtures::report(WeatherCondition::rain, WeatherFixtures::Sun::day,
                                                              date.addingSeconds(-2 * 86400), WeatherFixtures::london(),
                                                              std::nullopt, 14, 0));
         }},
    };
}

View WeatherScenes::chipSheet()
{
    using Badge = WeatherChipModel::Badge;
    const std::vector<WeatherChipModel> models{
        {"cloud.sun.fill", "21°", "London", std::nullopt, "Partly cloudy, 21°C in London"},
        {"cloud.rain.fill", "14°", "London", Badge::stale("3h"), "Rain, 14°C in London, updated 3 h ago"},
        {"cloud.sun.fill", "21°", "London", Badge::offline(), "Partly cloudy, 21°C in London, offline"},
        {"cloud.sun.fill", "21°", "London", Badge::error(), "Partly cloudy, 21°C in London"},
        {"cloud", std::nullopt, "London", Badge::loading(), "Weather in London, loading"},
        {"icloud.slash", std::nullopt, "London", Badge::offline(), "Weather in London, unavailable"},
        {"sun.max.fill", "33°", "Llanfairpwllgwyngyll-gogerychwyrndrobwll", std::nullopt,
         "Sunny, 33°C in Llanfairpwll"},
    };
    Children rows;
    for (std::size_t i = 0; i < models.size(); ++i)
        rows.add(
            HStack(VAlign::center, 12, {WeatherChip{models[i], false, {}}, WeatherChip{models[i], true, {}}, Spacer(0)})
                .id(static_cast<int>(i)));
    return VStack(HAlign::leading, 10, std::move(rows))
        .padding(16)
        .frame(360, std::nullopt, Alignment::topLeading())
        .background(PanelBackground{});
}

} // namespace qelvane
