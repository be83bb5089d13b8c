/*
 * Renders the sky painter sheet for a fixed model in both appearances, requires that they differ
 * and that a repeated render matches pixel for pixel, and writes both as PNG files to the ui
 * folder of the build directory.
 */
#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "UI/Snapshots/SkyScenes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qelvane {
namespace {

TEST(SkyPainterSheetTest, WritesTheSheetInBothAppearances)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    const auto light = SkyScenes::painterSheet(model.get(), false);
    const auto dark = SkyScenes::painterSheet(model.get(), true);
    ASSERT_TRUE(light && dark);
    EXPECT_FALSE(light->pixelsEqual(*dark));
    const auto again = SkyScenes::painterSheet(model.get(), false);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->pixelsEqual(*light));
    const auto folder = std::filesystem::path(QELVANE_BUILD_DIR) / "ui";
    // Creates the folder if it is absent, so that the writes have somewhere to go; an existing one
    // is no error.
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(light->writePng(folder / "sky-painter-sheet.png"));
    EXPECT_TRUE(dark->writePng(folder / "sky-painter-sheet-dark.png"));
}

} // namespace
} // namespace qelvane
