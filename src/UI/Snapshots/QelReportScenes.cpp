#include "UI/Snapshots/QelReportScenes.h"

#include "App/Model/AppModel.h"
#include "Platform/Views/EnvironmentKeys.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Root/PanelRootView.h"

namespace qelvane {

using namespace views;

std::vector<SnapshotScene> QelReportScenes::scenes(AppModel& model)
{
    const std::vector<SnapshotAppearance> both{SnapshotAppearance::light, SnapshotAppearance::dark};
    std::vector<SnapshotScene> scenes;
    scenes.push_back(SnapshotScene::view("panel-detail-qelreport", std::nullopt, both, [&model](SnapshotAppearance) {
        PanelNavigation& nav = model.navigation();
        nav.show(PanelTab::overview);
        nav.detail.set(MetricDetail::qelReport);
        nav.editingLayout.set(false);
        return View(PanelRootView{}).environment<AppModelKey>(&model).environment<SnapshotViewportKey>(std::nullopt);
    }));
    return scenes;
}

} // namespace qelvane
