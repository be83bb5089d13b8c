/*
 * Exercises the panel footer both as plain logic and as a mounted view. The pure functions take
 * navigation, update state and numbers and return which parts show and what they say, so the first
 * tests call them without a window. The later ones mount the footer in a fresh PanelHarness, find
 * parts by label, click them and read the result back from navigation, counters or the log. Time
 * comes from a virtual loop or a manual clock, so nothing waits. A setting changed after mounting
 * has to be followed by a pass, settle or update before the tree is read again.
 */
#include "UI/PanelRootHarness.h"

#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/DesignSystem/Components/QelButton.h"
#include "Model/Overview/LayoutStore.h"
#include "UI/Screens/Processes/ProcessesScreen.h"
#include "UI/Screens/Root/PanelFooter.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using uitest::CapturedShellLog;
using uitest::PanelHarness;

TEST(PanelFooterTest, TheFiveFaces)
{
    struct Case {
        const char* what;
        PanelTab tab;
        std::optional<MetricDetail> detail;
        bool editing;
        bool pill;
        // The three flags read editing, Customize, pill, in that order.
        PanelFooter::Face face;
        FooterReadout::Texts texts;
    };
    // Load figures print with two decimals, so 1.5 becomes "1.50" and 2 becomes "2.00".
    const std::vector<double> load{1.5, 0.25, 2};
    const FooterReadout::Texts all{"Up 1h 1m", {"Load", "1.50", "0.25", "2.00"}};
    // A pill costs the readout space: over a detail the load keeps only its one-minute figure, and
    // on the grid, where Customize is there too, the load goes entirely.
    const FooterReadout::Texts oneMinute{"Up 1h 1m", {"Load", "1.50"}};
    const FooterReadout::Texts uptimeOnly{"Up 1h 1m", {}};
    const std::vector<Case> cases{
        {"grid", PanelTab::overview, std::nullopt, false, false, {false, true, false}, all},
        {"other tab", PanelTab::shop, std::nullopt, false, false, {false, false, false}, all},
        {"pill on the grid", PanelTab::overview, std::nullopt, false, true, {false, true, true}, uptimeOnly},
        {"pill over a detail", PanelTab::overview, MetricDetail::cpu, false, true, {false, false, true}, oneMinute},
        {"editing", PanelTab::overview, std::nullopt, true, false, {true, true, false}, all},
    };
    for (const Case& c : cases) {
        PanelNavigation nav;
        nav.tab.set(c.tab);
        nav.detail.set(c.detail);
        nav.editingLayout.set(c.editing);
        UpdateStatus updates(AppInfo{});
        // It takes both events to raise the pill: the first supplies the version, the second the
        // wish for attention.
        if (c.pill) {
            updates.apply(UpdateEvent::found("2.0"));
            updates.apply(UpdateEvent::of(UpdateEvent::Kind::scheduledUpdateNotShown));
        }
        const PanelFooter::Face face = PanelFooter::face(nav, updates);
        EXPECT_EQ(face, c.face) << c.what;
        // 3660 seconds is one hour and one minute, hence "Up 1h 1m". The two flags are derived
        // from the face as it came back, so a wrong face shows up in the texts as well.
        EXPECT_EQ(FooterReadout::texts(3660, load, face.showsPill, face.showsPill && face.showsCustomize), c.texts)
            << c.what;
    }
    // Attention without a version shows no pill.
    UpdateStatus attention(AppInfo{});
    // The same second event as in the pill cases, but with no version found before it.
    attention.apply(UpdateEvent::of(UpdateEvent::Kind::scheduledUpdateNotShown));
    EXPECT_FALSE(PanelFooter::face(PanelNavigation{}, attention).showsPill);
}

TEST(PanelFooterTest, MissingNumbersHideTheirParts)
{
    // Zero and negative uptimes give no text at all, rather than something like "Up 0m".
    EXPECT_EQ(FooterReadout::texts(0, {1, 2, 3}, false, false).uptime, std::nullopt);
    EXPECT_EQ(FooterReadout::texts(-5, {1, 2, 3}, false, false).uptime, std::nullopt);
    // The load needs exactly three numbers; two or four leave its list empty instead of being
    // padded or cut. The uptime of 60 is valid, so only the load is at fault here.
    EXPECT_TRUE(FooterReadout::texts(60, {1, 2}, false, false).load.empty());
    EXPECT_TRUE(FooterReadout::texts(60, {1, 2, 3, 4}, false, false).load.empty());
}

TEST(PanelFooterTest, CustomizeCollapsesAwayFromTheGrid)
{
    PanelHarness h;
    h.mountAt(PanelFooter{}, {376, 32}, h.env());
    const auto edit = h.element("Customize the Overview");
    ASSERT_TRUE(edit.has_value());
    EXPECT_GT(edit->width, 0);
    // Its place is kept to compare with after Customize has collapsed.
    const auto monitor = h.element("Open System Monitor");
    ASSERT_TRUE(monitor.has_value());
    h.clickIn(*edit);
    EXPECT_TRUE(h.nav().editingLayout.peek());

    // The click above started editing, which has its own bar, so editing must end before the tab
    // change can be judged alone.
    h.nav().editingLayout.set(false);
    h.nav().tab.set(PanelTab::processes);
    // Gives the collapse time to finish; positions read earlier could still be on their way.
    h.pass(std::chrono::seconds(1));
    // Still in the tree, but with no label and no clicks; the buttons keep to the trailing edge.
    EXPECT_FALSE(h.element("Customize the Overview").has_value());
    const auto moved = h.element("Open System Monitor");
    ASSERT_TRUE(moved.has_value());
    EXPECT_DOUBLE_EQ(moved->x, monitor->x);
    int buttons = 0;
    h.find(*h.host->root(), [&buttons](const views::Node& n) {
        // The visitor returns false for each node so that the search never stops early and the
        // whole tree is counted. The total of three includes the collapsed Customize button.
        buttons += dynamic_cast<const views::ComponentDesc<QelButton>*>(&n.desc()) != nullptr;
        return false;
    });
    EXPECT_EQ(buttons, 3);
    // The old frame has to serve here, because the collapsed button can no longer be looked up by
    // its label.
    h.click({edit->x + edit->width / 2, edit->y + edit->height / 2});
    EXPECT_FALSE(h.nav().editingLayout.peek());
}

TEST(PanelFooterTest, WithoutASystemMonitorItsButtonsAreGreyedOutAndSaySo)
{
    struct Case {
        const char* what;
        views::View screen;
        views::Size size;
        bool found;
    };
    const Case cases[] = {
        {"footer, found", PanelFooter{}, {376, 32}, true},
        {"footer, none", PanelFooter{}, {376, 32}, false},
        {"processes, found", ProcessesScreen{}, {380, 500}, true},
        {"processes, none", ProcessesScreen{}, {380, 500}, false},
    };
    for (const Case& c : cases) {
        PanelHarness h;
        // Set before mounting, so the view is built with this answer from the start.
        h.actions->monitorFound = c.found;
        h.mountAt(c.screen, c.size, h.env());
        const auto button = h.element("Open System Monitor");
        // The button must be there in both cases: a missing monitor disables it but does not
        // remove it.
        ASSERT_TRUE(button) << c.what;
        h.clickIn(*button);
        EXPECT_EQ(h.monitors, c.found ? 1 : 0) << c.what;
        const auto help = h.host->helpAt(uitest::FormHarness::centre(*button));
        // One comparison covers both directions: the explanation must appear when no monitor was
        // found and must not appear when one was.
        EXPECT_EQ(help == std::optional<std::string>(AppActions::kNoSystemMonitorHelp), !c.found) << c.what;
    }
}

TEST(PanelFooterTest, ResetAsksFirstAndForgetsTheQuestionAfterThreeSeconds)
{
    // Declared before the scope that points at it, so it is destroyed after the sink has been
    // taken down.
    CapturedShellLog log;
    ScopedLogSink scope(log);
    PanelHarness h;
    // One hidden card is enough to make the layout differ from the default, which is what canReset
    // reports.
    h.model->settings().monitoring.hiddenCards.set({"gpu"});
    LayoutStore store(h.model->settings());
    ASSERT_TRUE(store.canReset());

    ResetConfirmation confirmation;
    int resets = 0;
    const auto reset = [&] {
        ++resets;
        store.reset();
    };
    // The first click only raises the question and starts its timer on the virtual loop; the reset
    // action is not run.
    confirmation.click(&h.loop, reset, false);
    EXPECT_TRUE(confirmation.confirming());
    EXPECT_EQ(resets, 0);
    h.loop.advanceBy(durationFromSeconds(2.9));
    EXPECT_TRUE(confirmation.confirming());
    // 2.9 and 0.2 seconds make 3.1, just past the limit, so the question lapses without a reset.
    h.loop.advanceBy(durationFromSeconds(0.2));
    EXPECT_FALSE(confirmation.confirming());
    EXPECT_EQ(resets, 0);

    // Two clicks within the three seconds reset; the question's timer is gone with it.
    confirmation.click(&h.loop, reset, false);
    h.loop.advanceBy(durationFromSeconds(1));
    // Only one second has passed since the question, so this click counts as the answer, runs the
    // action and ends the confirmation.
    confirmation.click(&h.loop, reset, false);
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(confirmation.confirming());
    // The store is back at the default, so a further reset has nothing to do and the hidden card
    // is visible again.
    EXPECT_FALSE(store.canReset());
    EXPECT_TRUE(h.model->settings().monitoring.hiddenCards.peek().empty());
}

TEST(PanelFooterTest, EditBarResetIsDisabledAtTheDefaultAndDoneEndsEditing)
{
    CapturedShellLog log;
    ScopedLogSink scope(log);
    PanelHarness h;
    h.nav().editingLayout.set(true);
    h.mountAt(PanelFooter{}, {376, 32}, h.env());
    views::Node* reset = h.text("Reset layout");
    ASSERT_NE(reset, nullptr);
    // A fresh harness holds the default layout, so the button is shown but disabled.
    h.clickIn(reset->windowFrame());
    EXPECT_NE(h.text("Reset layout"), nullptr); // nothing to reset: the click does nothing
    EXPECT_EQ(h.text("Reset to default?"), nullptr);

    views::Node* done = h.text("Done");
    ASSERT_NE(done, nullptr);
    h.clickIn(done->windowFrame());
    EXPECT_FALSE(h.nav().editingLayout.peek());

    PanelFooter::beginEditing(h.nav(), true);
    EXPECT_TRUE(h.nav().editingLayout.peek());
    // Other parts may log too, so only the layout lines are collected. Setting the observable
    // directly at the start wrote none, which is why the first line expected is the end of
    // editing.
    std::vector<std::string> edits;
    for (const auto& line : log.lines)
        if (line.starts_with("layout edit"))
            edits.push_back(line);
    EXPECT_EQ(edits, (std::vector<std::string>{"layout edit end (done)", "layout edit begin (footer)"}));
}

// The reset button as a screen reader has it: dimmed and without a press while there is nothing to reset.
TEST(PanelFooterTest, ResetWithNothingToResetIsDisabledForAssistiveTechnology)
{
    const auto resetElement = [](PanelHarness& h) -> std::optional<views::SemanticElement> {
        std::optional<views::SemanticElement> found;
        // A named std::function, because a lambda cannot call itself directly and the elements are
        // nested to an unknown depth.
        const std::function<void(const std::vector<views::SemanticElement>&)> walk =
            [&](const std::vector<views::SemanticElement>& elements) {
                for (const auto& e : elements) {
                    // The first match in document order is kept, though the walk still visits the
                    // rest.
                    if (!found && e.label == "Reset layout")
                        found = e;
                    walk(e.children);
                }
            };
        walk(views::semanticsOf(*h.host));
        return found;
    };
    for (const bool changed : {false, true}) {
        PanelHarness h;
        if (changed)
            h.model->settings().monitoring.hiddenCards.set({"gpu"});
        h.nav().editingLayout.set(true);
        h.mountAt(PanelFooter{}, {376, 32}, h.env());
        const auto reset = resetElement(h);
        ASSERT_TRUE(reset) << changed;
        EXPECT_TRUE(reset->traits & views::AccessibilityTraits::isButton) << changed;
        // The enabled flag and the press action must agree: a disabled button offers no action
        // that could be called.
        EXPECT_EQ(reset->enabled, changed);
        EXPECT_EQ(bool(reset->press), changed);
        if (changed) {
            reset->press();
            // The label changes only once the view has been rebuilt, so the tree is read again
            // after settling. By then the question has replaced "Reset layout".
            h.settle();
            EXPECT_TRUE(resetElement(h) == std::nullopt) << "the press asks first, as a click does";
        }
    }
}

TEST(PanelFooterTest, StatusButtonsReachTheActions)
{
    PanelHarness h;
    h.mountAt(PanelFooter{}, {376, 32}, h.env());
    // Both frames are looked up before either click, so the second does not depend on what the
    // first changed.
    const auto quit = h.element("Quit Qelvane");
    const auto monitor = h.element("Open System Monitor");
    ASSERT_TRUE(quit.has_value());
    ASSERT_TRUE(monitor.has_value());
    h.clickIn(*monitor);
    h.clickIn(*quit);
    EXPECT_EQ(h.monitors, 1);
    EXPECT_EQ(h.quits, 1);
}

} // namespace
} // namespace qelvane

namespace qelvane {
namespace {

// Feeds the footer's scrolledUnder flag from an observable, so a test can flip it on a mounted
// view. Equality compares the pointer, not the value behind it; the change arrives through get()
// in the body.
struct FrostProbe {
    // Not owned, and read without a check, so it must be set and must outlive the mounted view.
    const Observable<bool>* under = nullptr;
    bool operator==(const FrostProbe&) const = default;
    views::View body(views::Ctx&) const { return views::View(PanelFooter{.scrolledUnder = under->get()}); }
};

} // namespace

TEST(PanelFooterTest, TheFrostFadesInOverTheWholeFooter)
{
    uitest::PanelHarness h;
    Observable<bool> under{false};
    h.mountAt(FrostProbe{&under}, {376, 32}, h.env());
    auto clock = std::make_shared<views::ManualAnimationClock>(5);
    // The clock is swapped in before the flag flips, so that the fade starts at exactly 5.
    h.host->setClock(clock);
    under.set(true);
    // This update starts the fade at time 5. Without it the clock would already stand at 5.1 when
    // the fade began.
    h.host->update(views::Size{376, 32});
    clock->setTime(5.1); // half-way through the fade
    const auto image = views::ImageRenderer::render(*h.host, views::Proposal::of({376, 32}), 2);
    ASSERT_TRUE(image);
    const auto alphaAt = [&](double x, double y) {
        // Points become pixels at scale 2, and rows are flipped: the image is 64 pixels high, so y
        // 28 reads row 64 - 1 - 56 = 7.
        return image->pixel(int(x * 2), image->heightPx() - 1 - int(y * 2)).a;
    };
    // Below the readout, left, middle and right of it, clear of the panel's rounded corners.
    for (double x : {40.0, 188.0, 250.0, 330.0}) {
        // Both bounds matter: near 0 the fade has not begun at this spot, near 1 it jumped
        // straight to its end.
        EXPECT_GT(alphaAt(x, 28), 0.2) << "at " << x;
        EXPECT_LT(alphaAt(x, 28), 0.8) << "at " << x;
    }
}

} // namespace qelvane
