#include "PanelRootHarness.h"
#include "Platform/Views/SnapshotSceneRenderer.h"
#include "UI/Snapshots/OverviewScenes.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

TEST(OverviewScenesTest, TheScenesInOrderWithTheirAppearances)
{
    uitest::PanelHarness h;
    const std::vector<SnapshotScene> scenes = OverviewScenes::scenes(*h.model);
    std::vector<std::string> listed;
    for (const SnapshotScene& s : scenes)
        listed.push_back(s.name + (s.appearances.size() == 2 ? " LD" : s.appearances[0] == SnapshotAppearance::light ? " L" : " D"));
    EXPECT_EQ(listed, (std::vector<std::string>{
                          "panel-overview LD", "panel-overview-stress LD", "panel-overview-hot LD", "panel-overview-panic LD",
                          "panel-overview-idle LD", "panel-overview-lowBattery LD", "panel-overview-offline LD",
                          "panel-overview-desktop LD", "panel-overview-custom LD", "panel-overview-gaps LD",
                          "panel-overview-edit LD", "panel-overview-edit-selected L", "panel-overview-edit-reducemotion L",
                          "panel-overview-edit-tray LD", "panel-overview-edit-custom L", "panel-overview-edit-gaps LD",
                          "panel-overview-edit-landed LD", "panel-overview-edit-desktop-tray L", "panel-overview-short LD",
                          "panel-overview-short-scrolled L", "panel-overview-short-bottom D"}));
}

TEST(OverviewScenesTest, AnEditSceneRendersThePageAtTheSameSizeInBothAppearances)
{
    uitest::PanelHarness h;
    const std::vector<SnapshotScene> scenes = OverviewScenes::scenes(*h.model);
    const auto scene = std::ranges::find(scenes, std::string("panel-overview-edit"), &SnapshotScene::name);
    ASSERT_NE(scene, scenes.end());
    const auto light = views::renderViewScene(*scene, SnapshotAppearance::light, {.isSnapshot = true, .displayDate = {}});
    const auto dark = views::renderViewScene(*scene, SnapshotAppearance::dark, {.isSnapshot = true, .displayDate = {}});
    ASSERT_TRUE(light && dark);
    EXPECT_EQ(light->widthPx(), 752);
    EXPECT_EQ(light->heightPx(), dark->heightPx());
    EXPECT_GT(light->heightPx(), 1200) << "the whole grid, the hint and the tray";
}

} // namespace
} // namespace qelvane
