#include "UI/Snapshots/ProcessesScenes.h"

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Processes/ProcessesSnapshotState.h"
#include "UI/Screens/Root/PanelRootView.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace qelvane {

namespace {

const std::vector<SnapshotAppearance> kBoth{SnapshotAppearance::light, SnapshotAppearance::dark};

// A model of its own for a scene, on a loop of its own; nothing is started.
struct OwnModel {
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model;

    explicit OwnModel(MetricsFixture fixture) : model(AppModel::snapshot(fixture, loop, {})) {}
};

// Made on the scene's first render and kept with the scene (the views drawn keep reading it); listing the
// scenes makes none.
struct ModelSlot {
    MetricsFixture fixture;
    std::function<void(AppModel&)> prepare;
    std::shared_ptr<std::unique_ptr<OwnModel>> made = std::make_shared<std::unique_ptr<OwnModel>>();

    AppModel& get() const
    {
        if (!*made) {
            *made = std::make_unique<OwnModel>(fixture);
            if (prepare)
                prepare(*(*made)->model);
        }
        return *(*made)->model;
    }
};

views::View processesPage(AppModel& model, std::optional<ProcessesSnapshotState> state,
                          std::optional<SnapshotViewport> viewport = std::nullopt)
{
    PanelNavigation& nav = model.navigation();
    nav.show(PanelTab::processes);
    nav.detail.set(std::nullopt);
    nav.editingLayout.set(false);
    return views::View(PanelRootView{})
        .environment<AppModelKey>(&model)
        .environment<ProcessesSnapshotStateKey>(std::move(state))
        .environment<SnapshotViewportKey>(viewport);
}

} // namespace

std::vector<SnapshotScene> ProcessesScenes::scenes(AppModel& model)
{
    std::vector<SnapshotScene> scenes;
    scenes.push_back(SnapshotScene::view("panel-viewport", std::nullopt, kBoth, [&model](SnapshotAppearance) {
        return processesPage(model, std::nullopt, SnapshotViewport{.height = 120, .offset = 60, .moreBelow = true});
    }));
    return scenes;
}

} // namespace qelvane
