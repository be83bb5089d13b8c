/*
 * Renders the sample weather scenes off screen, once light and once dark, and compares the two
 * images before saving them as PNG files. The scenes come from the harness's model and a fixed
 * reference date rather than from the current day.
 */
#include "Metrics/Providers/MetricsFixture.h"
#include "PanelRootHarness.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "UI/Snapshots/SettingsScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace qelvane {
namespace {

// Renders the weather section's scenes in both appearances to build/ui/settings-weather-*.png for review.
TEST(SettingsWeatherScenesTest, WritesTheWeatherSectionInBothAppearances)
{
    gfx::ensureGuiApplication();
    uitest::PanelHarness h;
    const std::vector<SnapshotScene> scenes = SettingsScenes::weatherScenes({*h.model, MetricsFixture::normal});
    // The count is asserted first because `scenes[0]` and `scenes[1]` are indexed further down; a
    // shorter list ends the test here.
    ASSERT_EQ(scenes.size(), 4u);
    const auto folder = std::filesystem::path(QELVANE_BUILD_DIR) / "ui";
    std::filesystem::create_directories(folder);
    const SnapshotEnvironment environment{.isSnapshot = true, .displayDate = MetricsFixtures::referenceDate()};
    for (const SnapshotScene& scene : scenes) {
        const auto light = views::renderViewScene(scene, SnapshotAppearance::light, environment);
        const auto dark = views::renderViewScene(scene, SnapshotAppearance::dark, environment);
        ASSERT_TRUE(light && dark) << scene.name;
        EXPECT_EQ(light->widthPx(), dark->widthPx()) << scene.name;
        EXPECT_EQ(light->heightPx(), dark->heightPx()) << scene.name;
        // Equal sizes with different pixels: the appearance may recolour a scene but not change
        // its layout.
        EXPECT_FALSE(light->pixelsEqual(*dark)) << scene.name;
        EXPECT_TRUE(light->writePng(folder / (scene.name + "-light.png")));
        EXPECT_TRUE(dark->writePng(folder / (scene.name + "-dark.png")));
    }
    // Changing the place lists four places and is taller than the place row alone.
    const auto place = views::renderViewScene(scenes[0], SnapshotAppearance::light, environment);
    const auto editing = views::renderViewScene(scenes[1], SnapshotAppearance::light, environment);
    ASSERT_TRUE(place && editing);
    // The margin is 4 * 36 = 144 pixels, so a taller field without its list of places would not
    // pass.
    EXPECT_GT(editing->heightPx(), place->heightPx() + 4 * 36);
}

} // namespace
} // namespace qelvane
