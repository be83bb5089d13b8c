/*
 * Takes the "history-chart" scene from the master list and renders it as view content in light and
 * dark, checking the width exactly and the height against a lower bound.
 */
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "UI/Snapshots/HistoryChartSheet.h"
#include "UI/Snapshots/UISnapshots.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qelvane {
namespace {

TEST(HistoryChartSheetTest, RendersInBothAppearancesThroughTheSnapshotRunner)
{
    gfx::ensureGuiApplication();
    const std::vector<SnapshotScene> scenes = UISnapshots::scenes();
    const auto scene = std::find_if(scenes.begin(), scenes.end(),
                                    [](const auto& s) { return s.name == "history-chart"; });
    ASSERT_NE(scene, scenes.end());
    EXPECT_EQ(scene->appearances,
              (std::vector<SnapshotAppearance>{SnapshotAppearance::light, SnapshotAppearance::dark}));
    EXPECT_TRUE(scene->isView());
    // Walks the scene's own list, which the expectation above has compared with light and dark, so
    // the render covers what the scene declares.
    for (const SnapshotAppearance appearance : scene->appearances) {
        const auto image = views::renderViewScene(*scene, appearance, {.isSnapshot = true, .displayDate = {}});
        ASSERT_TRUE(image);
        EXPECT_EQ(image->widthPx(), int(HistoryChartSheet::width * 2));
        EXPECT_GT(image->heightPx(), 1500);
    }
}

} // namespace
} // namespace qelvane
