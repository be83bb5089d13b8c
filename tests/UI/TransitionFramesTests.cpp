#include "TransitionFrameProbe.h"

#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/Screens/Details/DetailScreen.h"
#include "UI/Screens/Header/HeaderShopPlate.h"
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

// The header's left block on a tab switch and on another previewed mascot: the greeting or the plate, one
// plate or the other, never two drawn over each other in a frame.
TEST(TransitionFramesTest, TheHeaderShowsOneGreetingOrPlateInEveryFrame)
{
    gfx::ensureGuiApplication();
    TransitionProbe p;
    const auto greeting = [](const std::string& s) {
        for (const char* phrase : {"Good morning", "Good afternoon", "Good evening", "Up late"})
            if (s.rfind(phrase, 0) == 0)
                return true;
        return false;
    };
    const auto plate = [](std::string title) {
        return [title = std::move(title)](const std::string& s) { return s == title; };
    };
    const std::string runner = HeaderShopPlate::title(p.model->shop().inventory().equipped());
    const std::string shiba = HeaderShopPlate::title("shiba");
    struct Step {
        std::string name;
        std::function<void()> change;
        std::function<bool(const std::string&)> before, after;
    };
    const std::vector<Step> steps{
        {"to the Shop", [&] { PanelRootView::select(p.nav(), PanelTab::shop, false); }, greeting, plate(runner)},
        {"another mascot", [&] { p.nav().shopPreview.set(MascotID("shiba")); }, plate(runner), plate(shiba)},
        {"back to the Overview", [&] { PanelRootView::select(p.nav(), PanelTab::overview, false); }, plate(shiba),
         greeting},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(p.drawsText(step.before)) << step.name;
        p.change(step.change);
        bool arrived = false;
        for (int f = 0; f <= 30; ++f) {
            p.at(f / 60.0);
            const bool old = p.drawsText(step.before), now = p.drawsText(step.after);
            if (old && now)
                p.keep(p.frame(), "header-both-" + std::to_string(f));
            EXPECT_FALSE(old && now) << step.name << ": both drawn in frame " << f;
            arrived = arrived || now;
        }
        EXPECT_TRUE(arrived) << step.name;
        p.run(1);
        EXPECT_FALSE(p.drawsText(step.before)) << step.name;
    }
}

// Finishing the welcome: the panel's tabs and cards come in over the panel's background, and the welcome's
// words are gone from every frame they are in; none shows through a card.
TEST(TransitionFramesTest, TheWelcomeHandsOverToTheTabsWithoutShowingThroughThem)
{
    gfx::ensureGuiApplication();
    TransitionProbe p(false);
    const auto welcome = [](const std::string& s) { return s == "Welcome to Qelvane"; };
    const auto tabs = [](const std::string& s) { return s == "Overview" || s == "Processes"; };
    ASSERT_TRUE(p.drawsText(welcome));
    p.change([&] { p.model->settings().general.hasCompletedOnboarding.set(true); }, Theme::Motion::smooth());
    bool tabsIn = false;
    for (int f = 0; f <= 40; ++f) {
        p.at(f / 60.0);
        const bool old = p.drawsText(welcome), now = p.drawsText(tabs);
        if (f % 4 == 0)
            p.keep(p.frame(), "welcome-to-tabs-" + std::to_string(f));
        EXPECT_FALSE(old && now) << "the welcome under the tabs in frame " << f;
        tabsIn = tabsIn || now;
    }
    EXPECT_TRUE(tabsIn);
    p.run(1.5);
    EXPECT_TRUE(p.drawsText(tabs));
    EXPECT_FALSE(p.drawsText(welcome));
}

} // namespace transition_frames_test

