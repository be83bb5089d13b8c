#include "TransitionFrameProbe.h"

#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/Screens/Details/DetailScreen.h"
#include "UI/Screens/Shop/ShopScreen.h"

#include <gtest/gtest.h>

namespace transition_frames_test {

using namespace qelvane;
using namespace qelvane::uitest;

// Opening a card and going back: the title glides from the card's header to the detail's title row (and
// back) as one title; no frame shows the card's and the detail's titles at once.
TEST(TransitionFramesTest, ACardAndItsDetailShowOneTitleInEveryFrame)
{
    gfx::ensureGuiApplication();
    for (const MetricDetail detail : {MetricDetail::cpu, MetricDetail::heat}) {
        const std::string key(rawValue(detail));
        SCOPED_TRACE(key);
        TransitionProbe p;
        for (const bool open : {true, false}) {
            p.change([&] { p.nav().detail.set(open ? std::optional(detail) : std::nullopt); }, Theme::Motion::hero());
            for (const double t : {0.0, 0.033, 0.067, 0.1, 0.133, 0.167}) {
                p.at(t);
                p.keep(p.frame(), std::string(open ? "open-" : "back-") + key + "-" + std::to_string(int(t * 1000)));
                EXPECT_EQ(p.shownEnds("title." + key), 1) << (open ? "opening" : "going back") << " at " << t;
            }
            p.run(1.5);
        }
    }
}

// A mascot's page growing out of its card: the name and "the Shiba" stand side by side on their baseline in
// every frame, never drawn over each other while the page is on its way.
TEST(TransitionFramesTest, TheMascotPagesTitleReadsWholeInEveryFrameOfItsMorph)
{
    gfx::ensureGuiApplication();
    TransitionProbe p;
    p.change([&] { PanelRootView::select(p.nav(), PanelTab::shop, false); });
    p.run(1.5);
    p.change([&] { ShopScreen::open(*p.model, p.local<ShopScreen>(), "shiba"); });
    for (const double t : {0.0, 0.05, 0.1, 0.2, 0.3, 0.45}) {
        p.at(t);
        p.keep(p.frame(), "open-dova-" + std::to_string(int(t * 1000)));
        const views::Node* name = p.text("Dova");
        const views::Node* species = p.text("the Shiba");
        ASSERT_TRUE(name && species) << t;
        const views::Rect n = name->presentedWindowFrame(), s = species->presentedWindowFrame();
        EXPECT_GE(s.x, n.x + n.width + 3) << "\"the Shiba\" clear of the name at " << t;
        EXPECT_NEAR(s.x, species->windowFrame().x, 0.5) << "the species where the row puts it at " << t;
    }
}

} // namespace transition_frames_test

