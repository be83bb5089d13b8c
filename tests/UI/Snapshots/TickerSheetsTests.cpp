/*
 * Renders the two ticker sheets from the UI catalogue and checks them by their pixels. The first
 * test goes through both sheets in both appearances and looks at width and background colour. The
 * second counts coloured pixels in the last column of one sheet to show that the static and the
 * live ticker cover the same place.
 */
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "UI/Snapshots/TickerSheets.h"
#include "UI/Snapshots/UISnapshots.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qelvane {
namespace {

// Finds a scene by name, or returns null. The pointer leads into the given vector, so the caller
// has to keep that vector alive and unchanged.
const SnapshotScene* scene(const std::vector<SnapshotScene>& scenes, const std::string& name)
{
    const auto it = std::find_if(scenes.begin(), scenes.end(), [&](const auto& s) { return s.name == name; });
    return it == scenes.end() ? nullptr : &*it;
}

TEST(TickerSheetsTest, BothSheetsRenderInBothAppearancesOnTheSnapshotMaterial)
{
    gfx::ensureGuiApplication();
    const std::vector<SnapshotScene> scenes = UISnapshots::scenes();
    struct Case {
        const char* name;
        double width;
    };
    for (const Case& c :
         {Case{"ticker-film", TickerFilmSheet::width}, Case{"ticker-static-live", TickerStaticLiveSheet::width}}) {
        const SnapshotScene* s = scene(scenes, c.name);
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->appearances,
                  (std::vector<SnapshotAppearance>{SnapshotAppearance::light, SnapshotAppearance::dark}));
        for (const auto& [appearance, material] :
             {std::pair{SnapshotAppearance::light, gfx::Rgba8{0xEE, 0xF0, 0xF7, 0xFF}},
              std::pair{SnapshotAppearance::dark, gfx::Rgba8{0x23, 0x26, 0x3A, 0xFF}}}) {
            const auto image = views::renderViewScene(*s, appearance, {.isSnapshot = true, .displayDate = {}});
            ASSERT_TRUE(image) << c.name;
            EXPECT_EQ(image->widthPx(), int(c.width * 2)) << c.name;
            // The pixel near the corner is outside the sheet's content, so it shows the background
            // material alone.
            EXPECT_EQ(image->premultipliedPixel(4, 4), material) << c.name;
        }
    }
}

// In the last column the static ticker is drawn in red and the live one over it in blue: where they
// coincide no red is left over.
TEST(TickerSheetsTest, TheOverlaidColumnShowsNoStaticInkBesideTheLive)
{
    gfx::ensureGuiApplication();
    const std::vector<SnapshotScene> scenes = UISnapshots::scenes(); // the scene found lives in it
    const SnapshotScene* s = scene(scenes, "ticker-static-live");
    ASSERT_TRUE(s);
    const auto image = views::renderViewScene(*s, SnapshotAppearance::light, {.isSnapshot = true, .displayDate = {}});
    ASSERT_TRUE(image);
    int red = 0, blue = 0;
    // The column starts 480 points from the left, which is pixel 960 at two pixels per point.
    for (int y = 0; y < image->heightPx(); ++y)
        for (int x = 2 * 480; x < image->widthPx(); ++x) {
            const gfx::Color c = image->pixel(x, y);
            // Each comparison adds 0 or 1. The margin of 0.25 leaves out greys and faint edge
            // pixels, whose red and blue are nearly equal.
            red += c.r - c.b > 0.25;
            blue += c.b - c.r > 0.25;
        }
    // This shows that the column was really drawn; an empty one would pass the red check as well.
    // The limit of 20 for red leaves room for a few stray edge pixels.
    EXPECT_GT(blue, 5000);
    EXPECT_LT(red, 20);
}

} // namespace
} // namespace qelvane
