#include "PanelRootHarness.h"

#include "UI/Screens/Overview/OverviewScreen.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Settings/SettingsAbout.h"
#include "UI/Screens/Settings/SettingsScreen.h"
#include "UI/Screens/Shop/ShopEarnView.h"
#include "UI/Screens/Shop/ShopMascotsGrid.h"
#include "UI/Screens/Shop/ShopScreen.h"
#include "UI/Screens/Weather/WeatherDetail.h"

#include <gtest/gtest.h>

#include <chrono>

namespace qelvane::uitest {
namespace panel_scroll_test {

using namespace std::chrono_literals;

// The panel at its largest window, 640 pt: pages taller than that scroll inside it.
constexpr views::Size kWindow{376, 640};

struct Panel : PanelHarness {
    Panel(PanelTab tab)
    {
        nav().show(tab);
        mountAt(PanelRootView{}, kWindow, env());
        pass(1s);
    }
    views::ScrollController& scroll() { return local<PanelRootView>().scroll; }
    // One notch of a mouse wheel (three 20 pt lines) at a window point; true when a view took it.
    bool notch(views::Point at, double lines = 3)
    {
        views::InputEvent e;
        e.kind = views::InputEvent::Kind::wheel;
        e.position = at;
        e.wheelDelta = {0, 20 * lines};
        const bool took = host->handle(e);
        pass(16ms);
        return took;
    }
    // Notches until the page stops moving, at most `most`.
    int notchesToEnd(views::Point at, int most = 80, double lines = 3)
    {
        int n = 0;
        while (n < most && notch(at, lines))
            ++n;
        return n;
    }
    // The bottom of what the page shows above the footer, in window points.
    double visibleBottom() { return scroll().viewportFrame().maxY() - 32; }
};

TEST(PanelScroll, EveryTallPageScrollsToItsLastRowFromAGapBesideItsContent)
{
    struct Case {
        const char* name;
        PanelTab tab;
        std::function<void(Panel&)> setUp;
        std::function<views::Node*(Panel&)> last;
    };
    const std::vector<Case> cases = {
        {"overview", PanelTab::overview, {}, [](Panel& p) { return p.component<OverviewScreen>(); }},
        {"settings", PanelTab::settings, {}, [](Panel& p) { return p.component<SettingsAbout>(); }},
        {"shop mascots", PanelTab::shop, {}, [](Panel& p) { return p.component<ShopMascotsGrid>(); }},
        {"shop earn", PanelTab::shop,
         [](Panel& p) {
             p.local<ShopScreen>().segment.set(ShopSegment::earn);
             p.pass(1s);
         },
         [](Panel& p) { return p.component<ShopEarnView>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p(c.tab);
        if (c.setUp)
            c.setUp(p);
        ASSERT_GT(p.scroll().maxOffset(), 0) << "taller than the window";
        views::Node* last = c.last(p);
        ASSERT_NE(last, nullptr);
        ASSERT_GT(last->windowFrame().maxY(), p.visibleBottom());
        // In the 12 pt margin beside the page: no view is drawn there.
        const views::Point gap{5, p.scroll().viewportFrame().y + 200};
        ASSERT_EQ(p.host->hitTest(gap) ? p.host->hitTest(gap)->desc().spokenText() : std::nullopt, std::nullopt);
        const int notches = p.notchesToEnd(gap);
        EXPECT_LT(notches, 80);
        EXPECT_EQ(p.scroll().offset(), p.scroll().maxOffset());
        last = c.last(p);
        EXPECT_LE(last->windowFrame().maxY(), p.visibleBottom() + 0.5) << "its last row above the footer";
        // And back to the top.
        p.notchesToEnd(gap, 80, -3);
        EXPECT_EQ(p.scroll().offset(), 0);
    }
}

TEST(PanelScroll, AMascotsPageShowsItsWholeActionRowAboveTheFooter)
{
    // Pebble (250 Fish) is affordable with the mid-game balance, Stardust (2,000) is not: its page is
    // taller by the rows that count what is missing.
    for (const char* id : {"penguin", "unicorn"}) {
        SCOPED_TRACE(id);
        Panel p(PanelTab::shop);
        ShopScreen::open(*p.model, p.local<ShopScreen>(), MascotID(id));
        p.pass(2s);
        const double top = p.scroll().viewportFrame().y;
        const auto shown = [&] {
            views::Node* tryOn = p.text("Try on");
            views::Node* page = p.keyed("detail." + std::string(id));
            ASSERT_NE(tryOn, nullptr);
            ASSERT_NE(page, nullptr);
            // The row's buttons are 12 pt inside the bottom of the page's panel.
            EXPECT_LE(page->windowFrame().maxY() - 12, p.visibleBottom() + 0.5) << "the action row above the footer";
            EXPECT_LT(tryOn->windowFrame().maxY(), page->windowFrame().maxY());
            EXPECT_GE(page->windowFrame().y, top - 0.5) << "its top row below the tab bar";
        };
        shown();
        // Scrolled to its end and back, from the margin beside it.
        const views::Point gap{5, top + 200};
        p.notchesToEnd(gap);
        EXPECT_EQ(p.scroll().offset(), p.scroll().maxOffset());
        EXPECT_LE(p.text("Try on")->windowFrame().maxY(), p.visibleBottom());
        p.notchesToEnd(gap, 80, -3);
        EXPECT_EQ(p.scroll().offset(), 0);
    }
}

TEST(PanelScroll, ChooseACityLandsOnTheWeatherSettings)
{
    Panel p(PanelTab::overview);
    p.nav().detail.set(MetricDetail::weather);
    p.pass(1s);
    WeatherDetail::chooseCity(*p.model);
    p.pass(1s);
    ASSERT_EQ(p.nav().tab.peek(), PanelTab::settings);
    views::Node* weather = p.keyed(SettingsScreen::weatherKey);
    ASSERT_NE(weather, nullptr);
    const views::Rect viewport = p.scroll().viewportFrame();
    EXPECT_GT(p.scroll().offset(), 0);
    EXPECT_NEAR(weather->windowFrame().y, viewport.y, 1) << "the section at the top of the page";
    EXPECT_FALSE(p.nav().scrollTarget.peek());

    // Another way to Settings starts at the top.
    p.nav().show(PanelTab::overview);
    p.pass(1s);
    p.nav().show(PanelTab::settings);
    p.pass(1s);
    EXPECT_EQ(p.scroll().offset(), 0);
}

// Without a city, "Choose a city" lands with the city search focused: typing starts at once.
TEST(PanelScroll, ChooseACityFocusesTheCitySearch)
{
    Panel p(PanelTab::overview);
    p.model->settings().weather.location.set(std::nullopt);
    p.nav().detail.set(MetricDetail::weather);
    p.pass(1s);
    WeatherDetail::chooseCity(*p.model);
    p.pass(1s);
    ASSERT_EQ(p.nav().tab.peek(), PanelTab::settings);
    const views::Node* focused = p.host->find(p.host->focusedNode());
    ASSERT_NE(focused, nullptr) << "something has the focus";
    // The focused view is the search field: the widest control of the weather section, one line high.
    const views::Rect at = focused->windowFrame();
    views::Node* weather = p.keyed(SettingsScreen::weatherKey);
    ASSERT_NE(weather, nullptr);
    const views::Rect section = weather->windowFrame();
    EXPECT_TRUE(at.y >= section.y && at.y + at.height <= section.y + section.height && at.width > section.width / 2)
        << "focused at " << at.x << "," << at.y << " " << at.width << "x" << at.height;
}

// A disclosure section opened at the bottom of the page scrolls into sight: its last row above the footer,
// its header still below the tab bar.
TEST(PanelScroll, OpeningTheNotificationsOrAdvancedSectionBringsItIntoSight)
{
    const struct {
        const char* key;
        const char* lastRow;
    } cases[] = {{SettingsScreen::notificationsKey, "Streak reminder"}, {SettingsScreen::advancedKey, "Process rows"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Panel p(PanelTab::settings);
        views::Node* section = p.keyed(c.key);
        ASSERT_NE(section, nullptr);
        // Scrolled as a user would until the header shows just above the footer.
        const views::Rect viewport = p.scroll().viewportFrame();
        const double headerTop = section->windowFrame().y + p.scroll().offset();
        p.scroll().setOffset(headerTop - viewport.y - (viewport.height - 32) + 50);
        p.pass(100ms);
        section = p.keyed(c.key);
        const views::Rect header{section->windowFrame().x, section->windowFrame().y, section->windowFrame().width, 40};
        ASSERT_LE(header.maxY(), p.visibleBottom() + 0.5);
        p.clickIn(header);
        p.pass(1s);
        const views::Node* last = p.text(c.lastRow);
        ASSERT_NE(last, nullptr) << "the section opened";
        EXPECT_LE(last->windowFrame().maxY(), p.visibleBottom() + 0.5) << "its last row above the footer";
        EXPECT_GE(p.keyed(c.key)->windowFrame().y, viewport.y - 0.5) << "its header below the tab bar";
    }
}

} // namespace panel_scroll_test
} // namespace qelvane::uitest
