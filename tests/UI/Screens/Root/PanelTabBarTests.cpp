/*
 * Checks the tab bar's shop badge, its clicks, keyboard and screen reader access, and the frames
 * it records for layout checks. The badge rules are static functions over a shop model, so they
 * run on snapshots with no view. The other tests mount the bar with a select callback that only
 * records the tab, which means the selection itself stays on the Overview throughout. LayoutQA
 * keeps its frames in state shared across tests, so the test that reads them clears them before
 * and after.
 */
#include "UI/PanelRootHarness.h"

#include "Core/Runtime/ShellLog.h"
#include "Shop/Debug/ShopDemo.h"
#include "Shop/Model/Catalog.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "UI/Screens/Root/PanelTabBar.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using uitest::PanelHarness;

// The cheapest Fish price among mascots `owned` leaves.
std::int64_t cheapestUnowned(const std::set<MascotID>& owned)
{
    // Stays at the maximum when no unowned mascot has a Fish price; callers must check for that
    // before doing arithmetic on it.
    std::int64_t cheapest = std::numeric_limits<std::int64_t>::max();
    for (const CatalogItem& item : Catalog::all()) {
        // Items priced in another way give a null pointer here and are passed over.
        if (const auto* fish = std::get_if<Price::Fish>(&item.price.value); fish && !owned.contains(item.id))
            cheapest = std::min(cheapest, fish->amount);
    }
    return cheapest;
}

struct ShopCase {
    const char* what;
    std::int64_t balanceOffset; // from the cheapest unowned price
    // The stored check-in day as seen from the model's own today.
    enum class CheckIn { absent, earlier, today, later } checkIn;
    bool notice;
    bool affordable;
    bool badge;
};

TEST(PanelTabBarTest, ShopBadgeRules)
{
    using C = ShopCase::CheckIn;
    // The price limit is inclusive: if the cheapest were 50, a balance of 50 would earn the badge
    // and 49 would not. The rows that sit one Fish below rule out affordability, so their badge
    // can come only from the check-in or the notice.
    const std::vector<ShopCase> cases{
        {"balance at the cheapest price", 0, C::today, false, true, true},
        {"one Fish less", -1, C::today, false, false, false},
        {"never checked in", -1, C::absent, false, false, true},
        {"checked in on an earlier day", -1, C::earlier, false, false, true},
        {"a later stored day (clock went back)", -1, C::later, false, false, false},
        {"a notice", -1, C::today, true, false, true},
    };
    for (const ShopCase& c : cases) {
        VirtualMainLoop loop;
        const Date reference = MetricsFixtures::referenceDate();
        ShopState state = ShopDemos::state(ShopDemo::midGame, reference, Calendar::current());
        std::vector<ShopNoticeKind> notices;
        if (c.notice)
            notices.push_back(ShopNoticeKind{ShopNoticeKind::RestoredFromBackup{"shop.json.broken"}});
        // The model is built twice. This first one supplies today's key and the owned mascots,
        // from which the case's day and balance are worked out.
        auto model = AppModel::snapshot(MetricsFixture::normal, loop, {}, state, notices);
        Shop& shop = model->shop();
        // Taken from the model's own day logic, not from the reference date, so it matches what
        // the badge compares against.
        const std::string today = shop.economy().days().dayKey(shop.economy().days().trustedNow());
        const std::int64_t price = cheapestUnowned(shop.inventory().owned());
        // Guards the sum below; it also fails if the demo shop owns every mascot with a Fish
        // price.
        ASSERT_LT(price, std::numeric_limits<std::int64_t>::max());
        shop.wallet().setBalance(price + c.balanceOffset);
        // The streak is read from the save; write the case's day into a fresh model.
        switch (c.checkIn) {
        case C::absent: state.streak.lastCheckInDay.reset(); break;
        // This day and the later one lie far from today on either side, so the cases do not depend
        // on when the tests run.
        case C::earlier: state.streak.lastCheckInDay = "2000-01-01"; break;
        case C::today: state.streak.lastCheckInDay = today; break;
        case C::later: state.streak.lastCheckInDay = "2999-12-31"; break;
        }
        // The reference `shop` belongs to the model replaced here, so everything below asks the
        // new model for its shop.
        model = AppModel::snapshot(MetricsFixture::normal, loop, {}, state, notices);
        // The new model starts from the saved state again, so the balance has to be set once more.
        model->shop().wallet().setBalance(price + c.balanceOffset);
        EXPECT_EQ(PanelTabBar::hasAffordableMascot(model->shop()), c.affordable) << c.what;
        EXPECT_EQ(PanelTabBar::shopBadge(model->shop()), c.badge) << c.what;
    }
}

TEST(PanelTabBarTest, ClicksSelectAndBounceOnlyUnselectedTabs)
{
    PanelHarness h;
    std::vector<PanelTab> picked;
    h.mountAt(PanelTabBar{.select = [&picked](PanelTab t) { picked.push_back(t); }}, {376, 44}, h.env());
    views::Node* shop = h.text("Shop");
    views::Node* overview = h.text("Overview");
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(overview, nullptr);
    // The Overview is already selected, yet its click is still reported; the bar leaves it to the
    // callback to decide what that means.
    h.clickIn(overview->windowFrame());
    h.clickIn(shop->windowFrame());
    EXPECT_EQ(picked, (std::vector<PanelTab>{PanelTab::overview, PanelTab::shop}));

    TabItem::Local local;
    int calls = 0;
    views::Action<> count = [&calls] { ++calls; };
    // The second argument says whether the tab is selected. Both calls run the action, but only
    // the unselected one adds a bounce, hence two calls and one bounce.
    TabItem::click(local, true, count);
    EXPECT_EQ(local.bounce.peek(), 0);
    TabItem::click(local, false, count);
    EXPECT_EQ(local.bounce.peek(), 1);
    EXPECT_EQ(calls, 2);
}

// Tab reaches every tab button in order, Return or Space opens it, and each tooltip names its Ctrl+digit.
TEST(PanelTabBarTest, TheKeyboardReachesEveryTabAndTooltipsNameTheirShortcuts)
{
    PanelHarness h;
    std::vector<PanelTab> picked;
    h.mountAt(PanelTabBar{.select = [&picked](PanelTab t) { picked.push_back(t); }}, {376, 44}, h.env());
    const auto key = [&](int code, int modifiers = 0) {
        views::InputEvent e;
        e.kind = views::InputEvent::Kind::keyDown;
        e.key = code;
        e.modifiers = modifiers;
        h.host->handle(e);
        // Focus and selection are read straight after each key, so the tree must have settled.
        h.settle();
    };
    constexpr int kTab = 0x01000001, kReturn = 0x01000004, kSpace = 0x20;
    // The order of this list is the expected focus order, one Tab press for each entry.
    const std::vector<std::pair<PanelTab, std::string>> tabs{{PanelTab::overview, "Overview (Ctrl+1)"},
                                                             {PanelTab::processes, "Processes (Ctrl+2)"},
                                                             {PanelTab::shop, "Shop (Ctrl+3)"},
                                                             {PanelTab::settings, "Settings (Ctrl+4)"}};
    for (const auto& [tab, help] : tabs) {
        key(kTab);
        const views::Node* focused = h.host->find(h.host->focusedNode());
        ASSERT_NE(focused, nullptr) << help;
        EXPECT_EQ(h.host->helpAt(uitest::FormHarness::centre(focused->presentedWindowFrame())), help);
        // The Shop is opened with Space and the others with Return, so a single walk covers both
        // keys.
        key(tab == PanelTab::shop ? kSpace : kReturn);
        // Must stop the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(picked.empty()) << help;
        EXPECT_EQ(picked.back(), tab) << help;
    }
    // Exactly one pick for each tab: moving the focus with Tab selects nothing by itself.
    EXPECT_EQ(picked.size(), 4u);
}

TEST(PanelTabBarTest, AssistiveTechnologyReadsPageTabsThatSwitchWhenPressed)
{
    namespace T = views::AccessibilityTraits;
    PanelHarness h;
    std::vector<PanelTab> picked;
    h.mountAt(PanelTabBar{.select = [&picked](PanelTab t) { picked.push_back(t); }}, {376, 44}, h.env());
    // Read once for the whole loop. Only the top level is searched, so the tabs may not be nested
    // inside another element.
    const std::vector<views::SemanticElement> tree = views::semanticsOf(*h.host);
    const std::vector<std::pair<std::string, PanelTab>> tabs{{"Overview", PanelTab::overview},
                                                             {"Processes", PanelTab::processes},
                                                             {"Shop", PanelTab::shop},
                                                             {"Settings", PanelTab::settings}};
    for (const auto& [name, tab] : tabs) {
        const auto it = std::find_if(tree.begin(), tree.end(), [&](const auto& e) { return e.label == name; });
        ASSERT_NE(it, tree.end()) << name;
        EXPECT_TRUE(it->traits & T::isTab) << name;
        EXPECT_EQ((it->traits & T::isSelected) != 0, tab == PanelTab::overview) << name;
        ASSERT_TRUE(it->press) << name << " has no press action";
        // Cleared so that the comparison below proves one press reports one tab and no other.
        picked.clear();
        it->press();
        EXPECT_EQ(picked, std::vector<PanelTab>{tab}) << name;
    }
}

TEST(PanelTabBarTest, FrameIdsOnlyWithTheLogOn)
{
    LayoutQA::clear();
    {
        PanelHarness h;
        h.mountAt(PanelTabBar{}, {376, 44}, h.env());
        // Logging may already be on for the whole run, in which case frames are expected and this
        // half proves nothing.
        if (!ShellLog::enabled()) {
            EXPECT_TRUE(LayoutQA::frames().empty());
        }
    }
    // The log has to be on before the bar is mounted, or no frames are recorded for it.
    uitest::CapturedShellLog log;
    ScopedLogSink scope(log);
    PanelHarness h;
    h.mountAt(PanelTabBar{}, {376, 44}, h.env());
    for (const char* id : {"tab.overview", "tab.processes", "tab.shop", "tab.settings"})
        EXPECT_TRUE(LayoutQA::frames().contains(id)) << id;
    EXPECT_LT(LayoutQA::frames().at("tab.overview").x, LayoutQA::frames().at("tab.settings").x);
    LayoutQA::clear();
}

} // namespace
} // namespace qelvane
