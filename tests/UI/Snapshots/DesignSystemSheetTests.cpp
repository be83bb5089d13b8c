/*
 * Finds the "design-system" scene in the master list, renders it in light and dark, and compares a
 * pixel near the corner with the background colour expected for that appearance.
 */
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "UI/Snapshots/DesignSystemSheet.h"
#include "UI/Snapshots/UISnapshots.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qelvane {
namespace {

TEST(DesignSystemSheetTest, RendersInBothAppearancesOnTheSnapshotMaterial)
{
    gfx::ensureGuiApplication();
    const std::vector<SnapshotScene> scenes = UISnapshots::scenes();
    const auto scene = std::find_if(scenes.begin(), scenes.end(),
                                    [](const auto& s) { return s.name == "design-system"; });
    ASSERT_NE(scene, scenes.end());
    EXPECT_EQ(scene->appearances,
              (std::vector<SnapshotAppearance>{SnapshotAppearance::light, SnapshotAppearance::dark}));
    EXPECT_TRUE(scene->isView());

    // Pairs each appearance with its background colour, so a render that ignored the appearance
    // would fail one of the two cases.
    struct Case {
        SnapshotAppearance appearance;
        gfx::Rgba8 material;
    };
    for (const Case& c : {Case{SnapshotAppearance::light, {0xEE, 0xF0, 0xF7, 0xFF}},
                          Case{SnapshotAppearance::dark, {0x23, 0x26, 0x3A, 0xFF}}}) {
        const auto image = views::renderViewScene(*scene, c.appearance, {.isSnapshot = true, .displayDate = {}});
        ASSERT_TRUE(image);
        EXPECT_EQ(image->widthPx(), int(DesignSystemSheet::width * 2));
        EXPECT_GT(image->heightPx(), 2000);
        // The expected colours have alpha 0xFF, so premultiplied and plain bytes are the same and
        // can be compared exactly.
        EXPECT_EQ(image->premultipliedPixel(4, 4), c.material);
    }
}

} // namespace
} // namespace qelvane
