#include "../PanelRootHarness.h"

#include "Platform/Graphics/HeadlessGui.h"
#include "Platform/Views/SnapshotSceneRenderer.h"
#include "UI/Snapshots/DetailScenes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qelvane {
namespace {

TEST(DetailScenesTest, TheDetailPagesAndTheDieMapSheet)
{
    uitest::PanelHarness h;
    std::vector<std::string> got;
    for (const SnapshotScene& scene : DetailScenes::scenes(*h.model)) {
        got.push_back(scene.name);
        EXPECT_EQ(scene.appearances, (std::vector<SnapshotAppearance>{SnapshotAppearance::light, SnapshotAppearance::dark}));
    }
    const std::vector<std::string> expected{"panel-detail",          "panel-detail-cpu",         "panel-detail-memory",
                                            "panel-detail-gpu",      "panel-detail-cpu-stress", "panel-detail-memory-stress",
                                            "diemap"};
    EXPECT_EQ(got, expected);
}

TEST(DetailScenesTest, WritesTheDieMapSheetInBothAppearances)
{
    gfx::ensureGuiApplication();
    const SnapshotScene scene = DetailScenes::dieMapSheet();
    const auto light = views::renderViewScene(scene, SnapshotAppearance::light, {.isSnapshot = true, .displayDate = {}});
    const auto dark = views::renderViewScene(scene, SnapshotAppearance::dark, {.isSnapshot = true, .displayDate = {}});
    ASSERT_TRUE(light && dark);
    EXPECT_EQ(light->widthPx(), int(DieMapSheet::width * 2));
    EXPECT_FALSE(light->pixelsEqual(*dark));
    const auto folder = std::filesystem::path(QELVANE_BUILD_DIR) / "ui";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(light->writePng(folder / "diemap-light.png"));
    EXPECT_TRUE(dark->writePng(folder / "diemap-dark.png"));
}

} // namespace
} // namespace qelvane
