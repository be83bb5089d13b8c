/*
 * Draws the spark-liquid scene from the UI catalogue in light and dark and checks its size, its
 * background and that it comes out the same twice. The scene is looked up by name, so the test
 * also covers its entry in the catalogue.
 */
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "UI/Snapshots/SparkLiquidSheet.h"
#include "UI/Snapshots/UISnapshots.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qelvane {
namespace {

TEST(SparkLiquidSheetTest, RendersInBothAppearances)
{
    gfx::ensureGuiApplication();
    const std::vector<SnapshotScene> scenes = UISnapshots::scenes();
    const auto scene = std::find_if(scenes.begin(), scenes.end(),
                                    [](const auto& s) { return s.name == "spark-liquid"; });
    ASSERT_NE(scene, scenes.end());
    EXPECT_EQ(scene->appearances,
              (std::vector<SnapshotAppearance>{SnapshotAppearance::light, SnapshotAppearance::dark}));
    const auto light = views::renderViewScene(*scene, SnapshotAppearance::light,
                                              {.isSnapshot = true, .displayDate = {}});
    const auto dark = views::renderViewScene(*scene, SnapshotAppearance::dark, {.isSnapshot = true, .displayDate = {}});
    ASSERT_TRUE(light && dark);
    // Two pixels are drawn for each point of the sheet's width.
    EXPECT_EQ(light->widthPx(), int(SparkLiquidSheet::width * 2));
    EXPECT_GT(light->heightPx(), 1200);
    // A pixel close to the corner lies outside the content and shows the bare background, opaque
    // and different in each appearance.
    EXPECT_EQ(light->premultipliedPixel(4, 4), (gfx::Rgba8{0xEE, 0xF0, 0xF7, 0xFF}));
    EXPECT_EQ(dark->premultipliedPixel(4, 4), (gfx::Rgba8{0x23, 0x26, 0x3A, 0xFF}));
    // Fixed media times and a fixed emitter seed: the same picture every time.
    const auto again = views::renderViewScene(*scene, SnapshotAppearance::light,
                                              {.isSnapshot = true, .displayDate = {}});
    ASSERT_TRUE(again);
    // Anything in the scene that followed the real clock or an unseeded random source would make
    // this second picture differ.
    EXPECT_TRUE(again->pixelsEqual(*light));
}

} // namespace
} // namespace qelvane
