#include "UI/Snapshots/QelReportScenes.h"

#include "App/Model/AppModel.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Platform/Views/EnvironmentKeys.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/QelReport/QelReportShareCard.h"
#include "UI/Screens/Root/PanelRootView.h"

namespace qelvane {

using namespace views;

std::vector<SnapshotScene> QelReportScenes::scenes(AppModel& model)
{
    const std::vector<SnapshotAppearance> both{SnapshotAppearance::light, SnapshotAppearance::dark};
    std::vector<SnapshotScene> scenes;
    scenes.push_back(SnapshotScene::view("qelreport-share", std::nullopt, both, [&model](SnapshotAppearance appearance) {
        const QelReport report = QelReport::make(model.shop(), model.clock().now());
        // The reference afternoon in light, the same day's 23:00 in dark.
        const Date date = appearance == SnapshotAppearance::dark ? MetricsFixtures::referenceDate().addingSeconds(30'600)
                                                                 : MetricsFixtures::referenceDate();
        return View(QelReportShareCard{report, date}).padding(12).environment<AppModelKey>(&model);
    }));
    return scenes;
}

} // namespace qelvane
