/*
 * Renders the "cards-buttons" scene, found by name in the master list, once in light and once in
 * dark. A second test asks the shared symbol registry for the icons the sheet relies on.
 */
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "UI/Snapshots/CardsButtonsSheet.h"
#include "UI/Snapshots/UISnapshots.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qelvane {
namespace {

TEST(CardsButtonsSheetTest, RendersInBothAppearances)
{
    gfx::ensureGuiApplication();
    const std::vector<SnapshotScene> scenes = UISnapshots::scenes();
    const auto scene = std::find_if(scenes.begin(), scenes.end(),
                                    [](const auto& s) { return s.name == "cards-buttons"; });
    // Fatal on purpose: the iterator is dereferenced right after, which would be undefined at
    // end().
    ASSERT_NE(scene, scenes.end());
    EXPECT_EQ(scene->appearances,
              (std::vector<SnapshotAppearance>{SnapshotAppearance::light, SnapshotAppearance::dark}));
    for (SnapshotAppearance appearance : {SnapshotAppearance::light, SnapshotAppearance::dark}) {
        const auto image = views::renderViewScene(*scene, appearance, {.isSnapshot = true, .displayDate = {}});
        ASSERT_TRUE(image);
        // The image holds two pixels per point, hence the factor 2.
        EXPECT_EQ(image->widthPx(), int(CardsButtonsSheet::width * 2));
        EXPECT_GT(image->heightPx(), 1600);
    }
}

TEST(CardsButtonsSheetTest, EverySymbolOfTheSheetIsDrawn)
{
    // The expectation is not fatal and prints the name, so one run reports each absent symbol.
    for (const char* name : {"gearshape.fill", "sun.max.fill", "moon.fill", "pawprint.fill", "fish.fill"})
        EXPECT_TRUE(gfx::SymbolRegistry::shared().contains(name)) << name;
}

} // namespace
} // namespace qelvane
