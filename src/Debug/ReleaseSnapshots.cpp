#include "Debug/ReleaseSnapshots.h"

#include "Debug/UpdateSheets.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Platform/Views/EnvironmentKeys.h"

namespace qelvane {

std::vector<SnapshotScene> ReleaseSnapshots::scenes(const SnapshotContext&)
{
    const std::vector<SnapshotAppearance> both{SnapshotAppearance::light, SnapshotAppearance::dark};
    std::vector<SnapshotScene> scenes;
    scenes.push_back(SnapshotScene::view("release-settings-updates", SnapshotSize{376, 2160}, both, [](SnapshotAppearance) {
        const Date now = MetricsFixtures::referenceDate();
        return UpdatesSheet::make(now).environment<views::DisplayDateKey>(now);
    }));
    scenes.push_back(SnapshotScene::view("release-update-cues", SnapshotSize{376, 452}, both, [](SnapshotAppearance) {
        const Date now = MetricsFixtures::referenceDate();
        return UpdateCuesSheet::make(now).environment<views::DisplayDateKey>(now);
    }));
    return scenes;
}

} // namespace qelvane
