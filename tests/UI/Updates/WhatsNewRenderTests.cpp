#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "Toolkit/Views/Stack.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/PanelBackground.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Updates/WhatsNewViews.h"
#include "../PanelRootHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qelvane {
namespace whats_new_render_test {

WhatsNew sampleWhatsNew()
{
    WhatsNew whatsNew;
    whatsNew.version = "0.2.0";
    whatsNew.notes.version = "0.2.0";
    whatsNew.notes.date = "2026-12-14";
    whatsNew.notes.intro = {"A **faster** runner and a calmer tray, with notes that *wrap* across lines as they need."};
    whatsNew.notes.sections = {
        {std::string("New"),
         {"The tray mascot naps when your computer rests.", "Run `qelvane --snapshot` to see every screen.",
          "Read [the guide](https://example.org) for the rest.", "5 * 3 fish is still fifteen fish."}},
        {std::string("Fixed"),
         {"The footer no longer flickers.", "Weather keeps its place after a restart.",
          "A lone **mark stays as written.", "One more line to fill the card.",
          "And another, so the last ones fade out at the bottom edge."}},
    };
    return whatsNew;
}

// The header pill and the open sheet, both appearances, into build/ui/whats-new-*.png for review; a
// capture of each holds still (two renders are the same picture).
TEST(WhatsNewRenderTest, WritesThePillAndTheSheet)
{
    gfx::ensureGuiApplication();
    uitest::PanelHarness h;
    const auto folder = std::filesystem::path(QELVANE_BUILD_DIR) / "ui";
    std::filesystem::create_directories(folder);
    const SnapshotEnvironment environment{.isSnapshot = true, .displayDate = MetricsFixtures::referenceDate()};
    AppModel* model = h.model.get();

    const SnapshotScene pill = SnapshotScene::view(
        "whats-new-pill", SnapshotSize{376, 56}, {SnapshotAppearance::light, SnapshotAppearance::dark},
        [](SnapshotAppearance) {
            return views::View(WhatsNewPill{.whatsNew = sampleWhatsNew(), .mascotName = "Mochi"})
                .padding(views::EdgeInsets{17, 12, 17, 12})
                .frame(views::View::Flex{.maxWidth = views::kInfinity,
                                         .maxHeight = views::kInfinity,
                                         .alignment = views::Alignment::leading()})
                .background(PanelBackground{});
        });
    const SnapshotScene sheet = SnapshotScene::view(
        "whats-new-sheet", SnapshotSize{376, 560}, {SnapshotAppearance::light, SnapshotAppearance::dark},
        [model](SnapshotAppearance) {
            model->updates().setWhatsNew(sampleWhatsNew());
            model->updates().openWhatsNew();
            return views::View(PanelRootView{}).environment<AppModelKey>(model);
        });
    for (const SnapshotScene& scene : {pill, sheet}) {
        const auto light = views::renderViewScene(scene, SnapshotAppearance::light, environment);
        const auto dark = views::renderViewScene(scene, SnapshotAppearance::dark, environment);
        const auto again = views::renderViewScene(scene, SnapshotAppearance::light, environment);
        ASSERT_TRUE(light && dark && again) << scene.name;
        EXPECT_EQ(light->widthPx(), 752) << scene.name;
        EXPECT_FALSE(light->pixelsEqual(*dark)) << scene.name;
        EXPECT_TRUE(light->pixelsEqual(*again)) << scene.name;
        EXPECT_TRUE(light->writePng(folder / (scene.name + "-light.png")));
        EXPECT_TRUE(dark->writePng(folder / (scene.name + "-dark.png")));
    }
    // Closing runs the seen action and drops the content.
    int seen = 0;
    model->updates().setOnWhatsNewSeen([&] { ++seen; });
    model->updates().finishWhatsNew();
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(model->updates().whatsNew());
    EXPECT_FALSE(model->updates().showingWhatsNew());
}

// What the header places: only while content waits, named after the mascot in the tray; its click opens
// the sheet.
TEST(WhatsNewRenderTest, TheHeaderPillOpensTheSheet)
{
    uitest::PanelHarness h;
    EXPECT_FALSE(WhatsNewPill::forHeader(*h.model, false));
    h.model->updates().setWhatsNew(sampleWhatsNew());
    const std::optional<views::View> pill = WhatsNewPill::forHeader(*h.model, false);
    ASSERT_TRUE(pill);
    h.mountIdeal(*pill, h.env());
    const std::string name = WhatsNewPill::displayName(h.model->mascot().equipped());
    EXPECT_NE(h.text(name + " got an upgrade"), nullptr);
    // Live it enters after 0.75 s; until then it is invisible and takes no clicks. Its entrance starts with
    // the first frame after that and has settled half a second on.
    h.pass(std::chrono::milliseconds(800));
    h.pass(std::chrono::milliseconds(500));
    h.clickIn(h.host->root()->frame());
    h.pass(std::chrono::milliseconds(500));
    EXPECT_TRUE(h.model->updates().showingWhatsNew());
    EXPECT_EQ(WhatsNewPill::displayName(MascotID{std::string("sea otter")}), "Sea Otter");
}

} // namespace whats_new_render_test
} // namespace qelvane
