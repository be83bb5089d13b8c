#include "PanelRootHarness.h"

#include "UI/Screens/Common/PanelBackground.h"
#include "UI/Screens/Details/CPUDetail.h"
#include "UI/Screens/Overview/CPUCard.h"
#include "UI/Screens/QelReport/QelReportCard.h"
#include "UI/Screens/QelReport/QelReportDetail.h"
#include "UI/Screens/Weather/WeatherDetail.h"
#include "UI/Screens/Root/PanelFooter.h"
#include "UI/Screens/Root/PanelPages.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Root/PanelTabBar.h"
#include "UI/Screens/Processes/ProcessesScreen.h"
#include "UI/Screens/Root/StandInPages.h"
#include "UI/Screens/Updates/WhatsNewViews.h"
#include "UI/Screens/Onboarding/OnboardingView.h"
#include "Shop/Model/Catalog.h"

#include <gtest/gtest.h>

#include <functional>

#include <optional>
#include <thread>

#include <cmath>

namespace qelvane {
namespace {

using uitest::CapturedShellLog;
using uitest::PanelHarness;

struct HeightCase {
    double header;
    std::string key;
    double page;
    double sent;
    std::string line;
};

TEST(PanelHeightRuleTest, TotalsAreRoundedAndLogged)
{
    const std::vector<HeightCase> cases{
        {128, "overview", 340, 556, "panel height 556 page overview 340"},
        {56, "detail.cpu", 401.6, 546, "panel height 546 page detail.cpu 402"},
        {56, "processes", 100.5, 245, "panel height 245 page processes 101"},
    };
    for (const HeightCase& c : cases) {
        CapturedShellLog log;
        ScopedLogSink scope(log);
        PanelHeightRule rule;
        EXPECT_TRUE(rule.report(c.key, c.page));
        EXPECT_EQ(rule.evaluate(c.header, c.key, false), c.sent) << c.key;
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line}) << c.key;
    }
}

TEST(PanelHeightRuleTest, SendsOnlyWhenTheWatchedSumChanges)
{
    CapturedShellLog log;
    ScopedLogSink scope(log);
    PanelHeightRule rule;
    // No height known yet, then a page of 0 and a negative one: nothing.
    EXPECT_EQ(rule.evaluate(128, "overview", false), std::nullopt);
    rule.report("overview", 0);
    EXPECT_EQ(rule.evaluate(128, "overview", false), std::nullopt);
    rule.report("overview", -3);
    EXPECT_EQ(rule.evaluate(128, "overview", false), std::nullopt);

    EXPECT_TRUE(rule.report("overview", 340));
    EXPECT_EQ(rule.evaluate(128, "overview", false), 556);
    // The same report changes nothing and the same sum sends nothing.
    EXPECT_FALSE(rule.report("overview", 340));
    EXPECT_EQ(rule.evaluate(128, "overview", false), std::nullopt);
    // Editing makes the chrome compact: the header allowance drops and the height is sent again.
    EXPECT_EQ(rule.evaluate(56, "overview", false), 484);
    // A page whose sum equals the last one sends nothing.
    rule.report("shop", 340 - 72);
    EXPECT_EQ(rule.evaluate(128, "shop", false), std::nullopt);
    EXPECT_EQ(log.lines.size(), 2U);
}

TEST(PanelHeightRuleTest, CapturesSendAndLogNothing)
{
    CapturedShellLog log;
    ScopedLogSink scope(log);
    PanelHeightRule rule;
    rule.report("overview", 340);
    EXPECT_EQ(rule.evaluate(128, "overview", true), std::nullopt);
    EXPECT_TRUE(log.lines.empty());
}

TEST(PanelPagesTest, PageKeysAndCompactChrome)
{
    struct Case {
        PanelTab tab;
        std::optional<MetricDetail> detail;
        bool editing;
        std::string key;
        bool compact;
    };
    const std::vector<Case> cases{
        {PanelTab::overview, std::nullopt, false, "overview", false},
        {PanelTab::overview, MetricDetail::cpu, false, "detail.cpu", true},
        {PanelTab::overview, MetricDetail::qelReport, false, "detail.qelreport", true},
        {PanelTab::overview, std::nullopt, true, "overview", true},
        {PanelTab::processes, std::nullopt, false, "processes", true},
        // A detail left set under another tab does not change the key, and the chrome stays compact.
        {PanelTab::processes, MetricDetail::memory, false, "processes", true},
        {PanelTab::shop, std::nullopt, false, "shop", false},
        {PanelTab::settings, std::nullopt, false, "settings", true},
    };
    for (const Case& c : cases) {
        PanelNavigation nav;
        nav.tab.set(c.tab);
        nav.detail.set(c.detail);
        nav.editingLayout.set(c.editing);
        EXPECT_EQ(PanelRootView::pageKey(nav), c.key);
        EXPECT_EQ(PanelPages::isCompactChrome(nav), c.compact) << c.key;
    }
}

TEST(PanelPagesTest, SelectRules)
{
    PanelNavigation nav;
    nav.detail.set(MetricDetail::memory);
    // Overview while a detail is open returns to the grid; again does nothing.
    PanelRootView::select(nav, PanelTab::overview, false);
    EXPECT_EQ(nav.tab.peek(), PanelTab::overview);
    EXPECT_EQ(nav.detail.peek(), std::nullopt);
    const double direction = nav.tabDirection.peek();
    PanelRootView::select(nav, PanelTab::overview, false);
    EXPECT_EQ(nav.tabDirection.peek(), direction);

    // Another tab while a detail is open leaves it behind and ends editing.
    nav.detail.set(MetricDetail::cpu);
    nav.editingLayout.set(true);
    PanelRootView::select(nav, PanelTab::shop, true);
    EXPECT_EQ(nav.tab.peek(), PanelTab::shop);
    EXPECT_EQ(nav.detail.peek(), std::nullopt);
    EXPECT_FALSE(nav.editingLayout.peek());
    PanelRootView::select(nav, PanelTab::processes, false);
    EXPECT_EQ(nav.tabDirection.peek(), -1);
}

TEST(PanelPagesTest, ScrollEdges)
{
    // Scrolled by half a point the hairline stays hidden; by 2 points it shows.
    EXPECT_FALSE(ScrollEdges::of({0, -0.5, 352, 240}, 300).top);
    EXPECT_TRUE(ScrollEdges::of({0, -2, 352, 240}, 300).top);
    // The footer strip's top is 32 pt above the viewport's bottom; more than 1 pt beyond it counts.
    EXPECT_FALSE(ScrollEdges::of({0, 0, 352, 269}, 300).bottom);
    EXPECT_TRUE(ScrollEdges::of({0, 0, 352, 269.5}, 300).bottom);
}

TEST(PanelRootViewTest, LivePanelSendsEachPagesHeightThroughTheLoop)
{
    CapturedShellLog log;
    ScopedLogSink scope(log);
    PanelHarness h;
    h.nav().tab.set(PanelTab::processes);
    h.mountAt(PanelRootView{}, {376, 600}, h.env());
    h.pass(std::chrono::milliseconds(1));
    // The compact header, the tab bar, the page with its 12 pt padding and the footer.
    const double page = h.component<ProcessesScreen>()->frame().height;
    const double total = std::round(56 + 44 + page + 12 + 32);
    EXPECT_GT(page, 100);
    EXPECT_EQ(h.heights, std::vector<double>{total});
    EXPECT_EQ(log.lines.back(),
              "panel height " + std::to_string(static_cast<int>(total)) + " page processes " +
                  std::to_string(static_cast<int>(std::round(page))));

    // Shop: full header. Back to Processes: its stored height is used at once.
    PanelRootView::select(h.nav(), PanelTab::shop, false);
    h.pass(std::chrono::milliseconds(1));
    PanelRootView::select(h.nav(), PanelTab::processes, false);
    h.pass(std::chrono::milliseconds(1));
    h.pass(std::chrono::milliseconds(1)); // the send is posted by the update
    ASSERT_EQ(h.heights.size(), 3u);
    EXPECT_EQ(h.heights[0], total);
    EXPECT_EQ(h.heights[2], total);
    // The Shop's total is the full header, the tab bar, its page, the bottom padding and the footer.
    const auto shop = std::ranges::find_if(
        log.lines, [](const std::string& l) { return l.find(" page shop ") != std::string::npos; });
    ASSERT_NE(shop, log.lines.end());
    const double shopPage = std::stod(shop->substr(shop->rfind(' ') + 1));
    EXPECT_EQ(h.heights[1], 128 + 44 + shopPage + 12 + 32) << *shop;
}

TEST(PanelRootViewTest, OpeningEndsLayoutEditingAndTheEntranceLastsItsTime)
{
    PanelHarness h;
    h.nav().editingLayout.set(true);
    h.mountAt(PanelRootView{}, {376, 600}, h.env());
    EXPECT_FALSE(h.nav().editingLayout.peek());
    auto& local = h.local<PanelRootView>();
    const Duration start = h.loop.now();
    h.advanceTo(start, 0.85);
    EXPECT_FALSE(local.entrancePlayed.peek());
    h.advanceTo(start, 0.95);
    EXPECT_TRUE(local.entrancePlayed.peek());
}

TEST(PanelRootViewTest, CapturesShowThePanelAndSendNothing)
{
    PanelHarness h(false);
    h.nav().tab.set(PanelTab::processes);
    h.mountIdeal(PanelRootView{}, h.env(true));
    h.pass(std::chrono::milliseconds(1));
    EXPECT_TRUE(h.heights.empty());
    EXPECT_NE(h.component<PanelTabBar>(), nullptr);
    EXPECT_EQ(h.component<OnboardingView>(), nullptr);
    // Processes is compact: 56 + 44 + the page with its 12 pt padding + the footer.
    EXPECT_DOUBLE_EQ(h.host->root()->frame().height,
                     56 + 44 + h.component<ProcessesScreen>()->frame().height + 12 + 32);
}

TEST(PanelRootViewTest, SnapshotViewportClipsThePageAboveTheFooter)
{
    PanelHarness h;
    h.nav().tab.set(PanelTab::processes);
    h.mountIdeal(views::View(PanelRootView{}).environment<SnapshotViewportKey>(SnapshotViewport{300, 120, true}),
                 h.env(true));
    // 56 + 44 + a 332 pt clipped frame.
    EXPECT_DOUBLE_EQ(h.host->root()->frame().height, 56 + 44 + 332);
    views::Node* footer = h.component<PanelFooter>();
    ASSERT_NE(footer, nullptr);
    // In its look for content below: the frost is there.
    EXPECT_NE(h.component<FooterFrost>(), nullptr);
    EXPECT_DOUBLE_EQ(footer->windowFrame().y + footer->windowFrame().height, 56 + 44 + 332);
}

TEST(PanelRootViewTest, OnboardingSendsItsOwnHeightUnloggedUntilDone)
{
    CapturedShellLog log;
    ScopedLogSink scope(log);
    std::vector<double> heights;
    int none = 0;
    uitest::RecordingActions actions(&heights, &none, &none);
    PanelRootView::sendOnboardingHeight(actions, 480.4);
    EXPECT_EQ(heights, std::vector<double>{480});

    PanelHarness h(false);
    h.mountAt(PanelRootView{}, {376, 600}, h.env());
    EXPECT_NE(h.component<OnboardingView>(), nullptr);
    EXPECT_EQ(h.component<PanelTabBar>(), nullptr);
    ASSERT_EQ(h.heights.size(), 1U);
    EXPECT_EQ(h.heights[0], std::round(h.component<OnboardingView>()->frame().height));
    EXPECT_TRUE(log.lines.empty());

    // "Let's go" on the last page: the outro, then the tabs.
    views::Node* next = h.text("Next");
    ASSERT_NE(next, nullptr);
    h.clickIn(next->windowFrame());
    h.pass(std::chrono::seconds(1));
    h.clickIn(h.text("Next")->windowFrame());
    h.pass(std::chrono::seconds(1));
    views::Node* go = h.text("Let's go");
    ASSERT_NE(go, nullptr);
    h.clickIn(go->windowFrame());
    h.pass(std::chrono::milliseconds(100));
    EXPECT_FALSE(h.model->settings().general.hasCompletedOnboarding.peek());
    EXPECT_TRUE(h.model->shop().economy().activity().welcomeGiftGranted());
    h.pass(std::chrono::seconds(2));
    EXPECT_TRUE(h.model->settings().general.hasCompletedOnboarding.peek());
    EXPECT_TRUE(h.model->shop().economy().activity().welcomeGiftGranted());
    EXPECT_NE(h.component<PanelTabBar>(), nullptr);
}

// The welcome replayed from Settings: once it is done the panel asks again for the page's height (the same
// one it had before the welcome), instead of keeping the welcome's.
TEST(PanelRootViewTest, AWelcomeReplayedFromSettingsGivesBackThePagesHeight)
{
    PanelHarness h;
    h.nav().tab.set(PanelTab::settings);
    h.mountAt(PanelRootView{}, {376, 1600}, h.env());
    h.pass(std::chrono::milliseconds(1));
    h.pass(std::chrono::milliseconds(1));
    ASSERT_FALSE(h.heights.empty());
    const double settings = h.heights.back();

    h.model->settings().general.hasCompletedOnboarding.set(false);
    h.pass(std::chrono::milliseconds(1));
    ASSERT_NE(h.component<OnboardingView>(), nullptr);
    const double welcome = h.heights.back();
    ASSERT_LT(welcome, settings);
    h.size = views::Size{376, welcome}; // the window follows the welcome
    h.settle();

    h.model->settings().general.hasCompletedOnboarding.set(true);
    h.pass(std::chrono::milliseconds(1));
    h.pass(std::chrono::milliseconds(1));
    ASSERT_NE(h.component<PanelTabBar>(), nullptr);
    EXPECT_EQ(h.heights.back(), settings) << "the page's height is asked for again";
}

} // namespace
} // namespace qelvane

namespace qelvane {
namespace {

TEST(PanelRootViewTest, WhatsNewShowsOverThePanelUntilClosed)
{
    uitest::PanelHarness h;
    int seen = 0;
    h.model->updates().setOnWhatsNewSeen([&] { ++seen; });
    h.model->updates().setWhatsNew(WhatsNew{"1.2", ReleaseNotes::fallback("1.2")});
    h.model->updates().openWhatsNew();
    h.mountAt(PanelRootView{}, {376, 600}, h.env());
    ASSERT_NE(h.component<WhatsNewSheet>(), nullptr);
    EXPECT_NE(h.text("What's new in 1.2"), nullptr);
    // Named after the mascot in the tray, by its catalogue name.
    const std::string name = Catalog::item(h.model->mascot().equipped())->name;
    EXPECT_NE(h.text(name + " got an upgrade"), nullptr);
    // Once the notes have been measured (off the main thread, however long a busy machine takes) the card
    // settles: the button is clicked where it then stands.
    views::Node* nice = nullptr;
    std::optional<views::Rect> last;
    for (int i = 0; i < 50; ++i) {
        h.pass(std::chrono::seconds(1));
        nice = h.text("Nice!");
        if (nice && last == nice->windowFrame())
            break;
        last = nice ? std::optional(nice->windowFrame()) : std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(nice, nullptr);
    h.clickIn(nice->windowFrame());
    h.pass(std::chrono::seconds(1));
    EXPECT_FALSE(h.model->updates().showingWhatsNew());
    EXPECT_EQ(h.model->updates().whatsNew(), std::nullopt);
    EXPECT_EQ(h.component<WhatsNewSheet>(), nullptr);
    EXPECT_EQ(seen, 1);
}

TEST(PanelRootViewTest, AClickBesideTheWhatsNewCardClosesItToo)
{
    uitest::PanelHarness h;
    h.model->updates().setWhatsNew(WhatsNew{"1.2", ReleaseNotes::fallback("1.2")});
    h.model->updates().openWhatsNew();
    h.mountAt(PanelRootView{}, {376, 600}, h.env());
    ASSERT_NE(h.component<WhatsNewSheet>(), nullptr);
    // The dim layer shows 14 pt beside the card.
    h.clickIn(views::Rect{2, 300, 8, 8});
    h.pass(std::chrono::seconds(1));
    EXPECT_FALSE(h.model->updates().showingWhatsNew());
    EXPECT_EQ(h.component<WhatsNewSheet>(), nullptr);
}

} // namespace
} // namespace qelvane

namespace qelvane {

// The page area after a page change: the Overview back from a detail where it was left, all else at the top.
TEST(PanelRootScroll, TheOverviewComesBackFromADetailWhereItWasLeft)
{
    struct Step {
        std::string from, to;
        double offsetNow;
        double expected;
    };
    const std::vector<Step> walk = {
        {"overview/overview", "overview/detail.cpu", 420, 0}, // the detail starts at its top
        {"overview/detail.cpu", "overview/overview", 35, 420}, // back where the Overview was left
        {"overview/overview", "overview/detail.heat", 0, 0},
        {"overview/detail.heat", "overview/overview", 0, 0}, // left at its top, back at its top
        {"overview/overview", "overview/detail.disk", 260, 0},
        {"overview/detail.disk", "shop/shop", 0, 0}, // another tab starts at its top
        {"shop/shop", "overview/overview", 0, 0}, // and the Overview after it too
    };
    double kept = 0;
    for (const Step& s : walk)
        EXPECT_DOUBLE_EQ(PanelRootView::offsetAfterChange(s.from, s.to, s.offsetNow, kept), s.expected)
            << s.from << " to " << s.to;
}

// The grid and the detail pages name no other screen: the Overview tab hands them every screen's cards
// and detail bodies, so mounted with nothing but the model it still shows them.
TEST(OverviewTabTest, HandsEveryScreensCardsAndDetailBodiesDown)
{
    PanelHarness h;
    h.mountAt(views::View(OverviewTab{}), {352, 900},
              views::Env().with<AppModelKey>(h.model.get()).with<views::IsSnapshotKey>(true));
    EXPECT_NE(h.component<CPUCard>(), nullptr);
    EXPECT_NE(h.component<QelReportCard>(), nullptr);

    struct Case {
        MetricDetail detail;
        std::function<bool(const PanelHarness&)> shown;
    };
    const std::vector<Case> cases{
        {MetricDetail::cpu, [](const PanelHarness& p) { return p.component<CPUDetail>() != nullptr; }},
        {MetricDetail::weather, [](const PanelHarness& p) { return p.component<WeatherDetail>() != nullptr; }},
        {MetricDetail::qelReport, [](const PanelHarness& p) { return p.component<QelReportDetail>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.detail)));
        h.nav().detail.set(c.detail);
        h.settle();
        EXPECT_TRUE(c.shown(h));
    }
}

} // namespace qelvane
