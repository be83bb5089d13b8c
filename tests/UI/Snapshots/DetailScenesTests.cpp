/*
 * Covers the "diemap" scene twice: its entry in the scene list, then its rendering in light and
 * dark. The second test also writes both images as PNG files into the build folder.
 */
#include "UI/PanelRootHarness.h"

#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "UI/Snapshots/DetailScenes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qelvane {
namespace {

TEST(DetailScenesTest, TheDieMapSheetInBothAppearances)
{
    // The detail pages themselves are panel scenes of the master catalogue (PanelScenesTests).
    const std::vector<SnapshotScene> scenes = DetailScenes::scenes();
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].name, "diemap");
    EXPECT_EQ(scenes[0].appearances,
              (std::vector<SnapshotAppearance>{SnapshotAppearance::light, SnapshotAppearance::dark}));
}

TEST(DetailScenesTest, WritesTheDieMapSheetInBothAppearances)
{
    gfx::ensureGuiApplication();
    const SnapshotScene scene = DetailScenes::dieMapSheet();
    const auto light = views::renderViewScene(scene, SnapshotAppearance::light,
                                              {.isSnapshot = true, .displayDate = {}});
    const auto dark = views::renderViewScene(scene, SnapshotAppearance::dark, {.isSnapshot = true, .displayDate = {}});
    // Both results are dereferenced below, so a failed render has to stop the test here.
    ASSERT_TRUE(light && dark);
    EXPECT_EQ(light->widthPx(), int(DieMapSheet::width * 2));
    // Identical pixels would mean the appearance never reached the drawing.
    EXPECT_FALSE(light->pixelsEqual(*dark));
    const auto folder = std::filesystem::path(QELVANE_BUILD_DIR) / "ui";
    // An existing folder is no error for create_directories, so the test can run again in the same
    // build folder.
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(light->writePng(folder / "diemap-light.png"));
    EXPECT_TRUE(dark->writePng(folder / "diemap-dark.png"));
}

} // namespace
} // namespace qelvane
