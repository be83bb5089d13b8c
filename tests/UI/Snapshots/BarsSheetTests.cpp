/*
 * Finds the scene named bars in the snapshot list and renders it in light and dark, checking the
 * size, a background pixel near the corner and that the two differ.
 */
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "UI/Snapshots/BarsSheet.h"
#include "UI/Snapshots/UISnapshots.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qelvane {
namespace {

TEST(BarsSheetTest, RendersInBothAppearances)
{
    gfx::ensureGuiApplication();
    const std::vector<SnapshotScene> scenes = UISnapshots::scenes();
    const auto scene = std::find_if(scenes.begin(), scenes.end(), [](const auto& s) { return s.name == "bars"; });
    // Stops here when no scene has the name, as the end iterator must not be dereferenced below.
    ASSERT_NE(scene, scenes.end());
    EXPECT_EQ(scene->appearances,
              (std::vector<SnapshotAppearance>{SnapshotAppearance::light, SnapshotAppearance::dark}));
    const auto light = views::renderViewScene(*scene, SnapshotAppearance::light,
                                              {.isSnapshot = true, .displayDate = {}});
    const auto dark = views::renderViewScene(*scene, SnapshotAppearance::dark, {.isSnapshot = true, .displayDate = {}});
    ASSERT_TRUE(light && dark);
    // The renderer draws two pixels for each point of sheet width.
    EXPECT_EQ(light->widthPx(), int(BarsSheet::width * 2));
    EXPECT_EQ(dark->widthPx(), int(BarsSheet::width * 2));
    EXPECT_GT(light->heightPx(), 1000);
    // Compared as exact premultiplied bytes with full alpha, so the background must be opaque.
    EXPECT_EQ(light->premultipliedPixel(4, 4), (gfx::Rgba8{0xEE, 0xF0, 0xF7, 0xFF}));
    EXPECT_EQ(dark->premultipliedPixel(4, 4), (gfx::Rgba8{0x23, 0x26, 0x3A, 0xFF}));
    EXPECT_FALSE(light->pixelsEqual(*dark));
}

} // namespace
} // namespace qelvane
