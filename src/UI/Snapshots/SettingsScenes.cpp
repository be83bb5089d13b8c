#include "UI/Snapshots/SettingsScenes.h"

#include "App/Model/AppModel.h"
#include "App/Model/ShellStatus.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Settings/SettingsScreen.h"

#include <functional>
#include <memory>

namespace qelvane {

namespace {

struct SettingsScene {
    const char* name;
    bool expanded;
    std::function<void(AppModel&)> configure;
};

// The model of the render in progress; the next render of the scene replaces it.
struct SceneModel {
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model;
};

} // namespace

std::vector<SnapshotScene> SettingsScenes::scenes(const SnapshotContext& context)
{
    const std::vector<SettingsScene> list{
        {"panel-settings", false, [](AppModel&) {}},
        {"panel-settings-expanded", true,
         [](AppModel& model) {
             model.settings().menuBar.speedSource.set(LoadSource::busiest);
             model.settings().notifications.highCPU.set(true);
             model.settings().notifications.batteryLow.set(true);
         }},
        {"panel-settings-notifications-blocked", true,
         [](AppModel& model) {
             model.settings().notifications.highCPU.set(true);
             model.shell().notifications.set(NotificationPermission::denied);
         }},
    };
    std::vector<SnapshotScene> scenes;
    const MetricsFixture fixture = context.fixture;
    for (const SettingsScene& scene : list) {
        auto held = std::make_shared<SceneModel>();
        scenes.push_back(SnapshotScene::view(scene.name, std::nullopt, {SnapshotAppearance::light, SnapshotAppearance::dark},
                                             [scene, held, fixture](SnapshotAppearance) {
                                                 held->model.reset();
                                                 held->model = AppModel::snapshot(fixture, held->loop, {});
                                                 AppModel& model = *held->model;
                                                 model.settings().general.hasCompletedOnboarding.set(true);
                                                 scene.configure(model);
                                                 model.navigation().show(PanelTab::settings);
                                                 return views::View(PanelRootView{})
                                                     .environment<AppModelKey>(&model)
                                                     .environment<SettingsExpandAllKey>(scene.expanded);
                                             }));
    }
    return scenes;
}

} // namespace qelvane
