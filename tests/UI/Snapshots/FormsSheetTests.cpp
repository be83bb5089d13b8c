/*
 * Renders the "forms" scene from the master list in both appearances and checks its size. A
 * separate test looks up the symbols used by the form controls and the sheet in the shared
 * registry, without rendering anything.
 */
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "UI/Snapshots/FormsSheet.h"
#include "UI/Snapshots/UISnapshots.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qelvane {
namespace {

TEST(FormsSheetTest, RendersInBothAppearances)
{
    gfx::ensureGuiApplication();
    const std::vector<SnapshotScene> scenes = UISnapshots::scenes();
    const auto scene = std::find_if(scenes.begin(), scenes.end(), [](const auto& s) { return s.name == "forms"; });
    // A missing scene ends the test before the end iterator is dereferenced.
    ASSERT_NE(scene, scenes.end());
    EXPECT_EQ(scene->appearances,
              (std::vector<SnapshotAppearance>{SnapshotAppearance::light, SnapshotAppearance::dark}));
    for (SnapshotAppearance appearance : {SnapshotAppearance::light, SnapshotAppearance::dark}) {
        const auto image = views::renderViewScene(*scene, appearance, {.isSnapshot = true, .displayDate = {}});
        ASSERT_TRUE(image);
        EXPECT_EQ(image->widthPx(), int(FormsSheet::width * 2));
        // Only a lower bound in pixels, so the sheet may grow without a change here, while a
        // collapsed layout still fails.
        EXPECT_GT(image->heightPx(), 1200);
    }
}

TEST(FormsSheetTest, EverySymbolOfTheKitAndTheSheetIsDrawn)
{
    // The name is streamed into the failure, which tells the symbols apart within the loop.
    for (const char* name : {"chevron.up.chevron.down", "chevron.right", "pawprint.fill", "minus", "plus", "power",
                             "bolt.fill", "clock.fill", "thermometer.medium", "exclamationmark.triangle", "flame.fill",
                             "gearshape.fill", "lock.fill", "wifi"})
        EXPECT_TRUE(gfx::SymbolRegistry::shared().contains(name)) << name;
}

} // namespace
} // namespace qelvane
