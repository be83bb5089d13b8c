/*
 * Mounts the Processes page in a test panel and reads it back through the labels it gives a screen
 * reader. A live page gets its search from a QA switch or from typed keys, and the tests then ask
 * the metrics store whether every process is wanted. A captured page gets its query and toast
 * through the environment instead and leaves the store alone. The keyboard tests fetch the page's
 * model from the mounted page, so mounting comes first, and they let the host settle after input
 * before they check the result.
 */
#include "UI/PanelRootHarness.h"

#include "UI/Screens/Processes/ProcessRowView.h"
#include "UI/Screens/Processes/ProcessesModel.h"
#include "UI/Screens/Processes/ProcessesScreen.h"
#include "Toolkit/Views/Semantics.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qelvane {
namespace {

using uitest::PanelHarness;

// The Processes page while `shown` holds, else nothing: the page comes and goes inside one host.
struct ShownPage {
    Observable<bool>* shown;
    // The defaulted comparison looks at the pointer, not at the flag behind it: two pages watching
    // the same flag are equal whether it holds true or false. A change of the flag therefore has
    // to reach the host through the observable.
    bool operator==(const ShownPage&) const = default;
    // The flag is read inside body, so setting it to false and settling swaps the page for an
    // empty view without a new mount.
    views::View body(views::Ctx&) const { return shown->get() ? views::View(ProcessesScreen{}) : views::View(); }
};

TEST(ProcessesScreen, ASeededSearchAsksForEveryProcessWhileShown)
{
    PanelHarness h;
    QaSwitches qa;
    // The query is in place before the mount, so the page starts out searching and needs no
    // typing.
    qa.set(ProcessesScreen::queryVariable, "firefox");
    h.model->setQaSwitches(qa);
    Observable<bool> shown{true};
    h.mountAt(ShownPage{&shown}, views::Size{380, 500}, h.env());
    EXPECT_TRUE(h.model->metrics().wantsAllProcesses());
    EXPECT_TRUE(h.element("Search processes")) << "the live page has the text field";
    shown.set(false);
    h.settle();
    // The wish for the full list ends with the page, although the QA switch still holds its query.
    EXPECT_FALSE(h.model->metrics().wantsAllProcesses());
}

TEST(ProcessesScreen, BrowsingDoesNotAskForEveryProcess)
{
    PanelHarness h;
    // No query is seeded here, which is the one difference from the live page of the test above,
    // so the ordinary list has to do.
    h.mountAt(ProcessesScreen{}, views::Size{380, 500}, h.env());
    EXPECT_FALSE(h.model->metrics().wantsAllProcesses());
    EXPECT_TRUE(h.element("code, 18%")) << "the fixture's busiest process";
}

TEST(ProcessesScreen, ASceneStateIsShownAndTheStoreIsLeftAlone)
{
    PanelHarness h;
    ProcessesSnapshotState state;
    state.query = "firefox";
    state.toast = ProcessesToast{"Quit slack", false, 1};
    // The state travels in the environment and the host gets the capture environment. Both are
    // needed to show a query without a live search behind it.
    h.mountAt(views::View(ProcessesScreen{}).environment<ProcessesSnapshotStateKey>(state), views::Size{380, 500},
              h.env(true));
    // A live page with this same query would make this true. A capture must not, or taking a
    // picture would change what the store collects.
    EXPECT_FALSE(h.model->metrics().wantsAllProcesses());
    EXPECT_TRUE(h.element("firefox")) << "the query as plain text";
    EXPECT_TRUE(h.element("Quit slack"));
    EXPECT_TRUE(h.element("1 match"));
}

TEST(ProcessesScreen, AStillRunningToastIsShownWholeBesideTheMonitorButton)
{
    // The first name has 8 characters and the second 19, so only the first takes the width check
    // below. The longer one may be drawn narrower, but its label must still be complete.
    for (const std::string name : {"qvignore", "Firefox Web Browser"}) {
        SCOPED_TRACE(name);
        const ProcessesToast toast{ProcessesModel::stillRunningText(name), true, 1};
        uitest::PanelHarness alone;
        // The toast alone at its ideal size is the yardstick: it gives the full label and the
        // width the toast takes when nothing presses on it.
        alone.mountIdeal(ProcessesScreen::toastView(toast), alone.env(true));
        const auto whole = views::semanticsOf(*alone.host);
        ASSERT_FALSE(whole.empty());
        PanelHarness h;
        ProcessesSnapshotState state;
        state.toast = toast;
        h.mountAt(views::View(ProcessesScreen{}).environment<ProcessesSnapshotStateKey>(state), views::Size{376, 500},
                  h.env(true));
        // Looking the toast up by the label measured above keeps its wording out of the test, and
        // a label that had been shortened would not be found.
        const auto shown = h.element(whole.front().label);
        ASSERT_TRUE(shown) << whole.front().label;
        if (name.size() <= 8) {
            // Half a point of difference between the two layouts is let through.
            EXPECT_GE(shown->width + 0.5, whole.front().frame.width) << "cut short";
        }
        EXPECT_TRUE(h.element("Open System Monitor"));
    }
}

TEST(ProcessesScreen, WhileAToastShowsTheMonitorButtonKeepsItsSymbolsAndNothingIsCut)
{
    const ProcessesToast toast{ProcessesModel::stillRunningText("sleep"), true, 1};
    uitest::PanelHarness alone;
    alone.mountIdeal(ProcessesScreen::toastView(toast), alone.env(true));
    const auto whole = views::semanticsOf(*alone.host);
    ASSERT_FALSE(whole.empty());

    PanelHarness h;
    ProcessesSnapshotState state;
    state.toast = toast;
    const double width = 376;
    h.mountAt(views::View(ProcessesScreen{}).environment<ProcessesSnapshotStateKey>(state), views::Size{width, 500},
              h.env(true));
    const auto shown = h.element(whole.front().label);
    ASSERT_TRUE(shown);
    // The same yardstick as in the test above, now with a five-letter name: the toast in the page
    // must be as wide as the toast alone, within half a point.
    EXPECT_GE(shown->width + 0.5, whole.front().frame.width) << "the toast is cut short";
    const auto button = h.element("Open System Monitor");
    ASSERT_TRUE(button) << "the button keeps its name for the screen reader";
    // These two checks bound the row from left to right: the toast ends before the button starts,
    // and the button ends within the 376 points of the panel. Without them two whole elements
    // could still overlap or run off the side.
    EXPECT_LE(shown->x + shown->width, button->x + 0.5);
    EXPECT_LE(button->x + button->width, width + 0.5);
    // Its title is not drawn (cut) beside the toast.
    EXPECT_EQ(h.text("Open System Monitor"), nullptr);

    // Without a toast the button reads its name in full again.
    PanelHarness plain;
    plain.mountAt(views::View(ProcessesScreen{}).environment<ProcessesSnapshotStateKey>(ProcessesSnapshotState{}),
                  views::Size{width, 500}, plain.env(true));
    // text() looks for drawn text while element() looks for the spoken label. That is why the
    // button above could be found by its name while its title was not drawn.
    EXPECT_NE(plain.text("Open System Monitor"), nullptr);
}

TEST(ProcessesScreen, TheFooterOpensTheSystemMonitor)
{
    PanelHarness h;
    h.mountAt(ProcessesScreen{}, views::Size{380, 500}, h.env());
    const auto button = h.element("Open System Monitor");
    ASSERT_TRUE(button);
    // The click goes to the frame the label lookup returned, so it also shows that the named
    // element is the one that reacts.
    h.clickIn(*button);
    EXPECT_EQ(h.monitors, 1);
}

} // namespace
} // namespace qelvane

namespace qelvane {
namespace {

TEST(ProcessesScreenWindow, RowsNearTheWindowAreBuilt)
{
    struct Case {
        std::size_t count;
        int chunk;
        std::size_t first, last;
    };
    // The numbers fit chunks of 16 rows, from (chunk - 1) * 16 up to (chunk + 4) * 16, both held
    // within 0 and the count. Chunk 10 gives 144 and 224; chunk 75 gives 1184 and 1264, which is
    // cut to 1204. A negative chunk counts as 0: for -1 the sum would end at 48, but 64 is
    // expected.
    const std::vector<Case> cases{
        {1204, 0, 0, 64}, // the top: a window's worth and more
        {1204, 1, 0, 80}, // a stretch before the window's stretch stays built
        {1204, 10, 144, 224},    {1204, 75, 1184, 1204}, // the end
        {1204, 500, 1204, 1204}, // beyond the end (the list shrank): nothing
        {70, -1, 0, 64},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessesScreen::windowRange(c.count, c.chunk), std::make_pair(c.first, c.last))
            << c.count << " " << c.chunk;
}

TEST(ProcessesScreenWindow, ALongLiveListBuildsOnlyRowsNearTheWindowAndCapturesBuildThemAll)
{
    for (bool capture : {false, true}) {
        uitest::PanelHarness h;
        MetricsSnapshot sample = h.model->metrics().snapshot();
        // The full list is optional in a snapshot, so it has to be created before rows can be
        // added to it.
        sample.processes.all.emplace();
        for (int i = 0; i < 300; ++i) {
            ProcessRow row;
            row.pid = 5000 + i;
            row.name = "worker-" + std::to_string(i);
            row.cpuPercent = 1;
            sample.processes.all->push_back(row);
        }
        // The sample carries the ordinary list and the full one, so both kinds are named when it
        // is applied.
        h.model->metrics().apply(std::move(sample), MetricKinds::processes | MetricKinds::allProcesses, false);
        ProcessesSnapshotState state;
        state.query = "worker";
        views::View page = capture ? views::View(ProcessesScreen{}).environment<ProcessesSnapshotStateKey>(state)
                                   : views::View(ProcessesScreen{});
        // The captured page has its query in the state above. The live page needs the same word
        // through the QA switch, set before the mount, so that both search for the same 300 rows.
        if (!capture) {
            QaSwitches qa;
            qa.set(ProcessesScreen::queryVariable, "worker");
            h.model->setQaSwitches(qa);
        }
        h.mountIdeal(page.frame(380, std::nullopt), h.env(capture)); // laid out whole, from the top
        std::size_t rows = 0;
        // A std::function rather than auto, because the lambda calls itself to walk down the tree.
        const std::function<void(views::Node&)> count = [&](views::Node& n) {
            // A row is recognised by the component type of its description, so wrappers and the
            // parts inside a row are not counted.
            if (dynamic_cast<const views::ComponentDesc<ProcessRowView>*>(&n.desc()))
                ++rows;
            for (const auto& c : n.children())
                count(*c);
        };
        count(*h.host->root());
        // 64 is what windowRange gives for 300 rows at chunk 0. A capture cannot scroll to build
        // the rest later, so it has all 300.
        EXPECT_EQ(rows, capture ? 300u : 64u) << capture;
        // The match count comes from the whole result and not from the rows built, so it reads 300
        // in the live case too.
        EXPECT_TRUE(h.element("300 matches"));
    }
}

} // namespace
} // namespace qelvane

namespace qelvane {
namespace {

TEST(ProcessesScreen, ClickingTheSearchBoxAndTypingSearches)
{
    uitest::PanelHarness h;
    h.mountAt(ProcessesScreen{}, views::Size{352, 460}, h.env());
    const auto field = h.element("Search processes");
    ASSERT_TRUE(field);
    // The click gives the field the focus; the key events below name no target and go to whatever
    // has it.
    h.clickIn(*field);
    // One event for each letter with a settle after it, so the query grows as F, Fi, Fir and the
    // page is laid out in between.
    for (const char* s : {"F", "i", "r"}) {
        views::InputEvent e;
        e.kind = views::InputEvent::Kind::keyDown;
        e.text = s;
        h.host->handle(e);
        h.settle();
    }
    EXPECT_EQ(h.local<ProcessesScreen>().parts->model->query().peek(), "Fir");
    EXPECT_TRUE(h.element("1 match"));
    EXPECT_TRUE(h.model->metrics().wantsAllProcesses());
    // Looked up only now, while there is a query to clear.
    const auto clear = h.element("Clear search");
    ASSERT_TRUE(clear);
    h.clickIn(*clear);
    EXPECT_EQ(h.local<ProcessesScreen>().parts->model->query().peek(), "");
    // An emptied query puts the page back to browsing, which drops the wish for the full list.
    EXPECT_FALSE(h.model->metrics().wantsAllProcesses());
}

} // namespace
} // namespace qelvane

#include "Toolkit/Views/ProbeWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace qelvane {
namespace {

// The panel's window: counts the keys that reach it.
struct KeyTarget : QWidget {
    // Presses and releases both count, so a key that goes down and up adds two.
    int keys = 0;
    bool event(QEvent* e) override
    {
        // A key that is taken before delivery does not get here, so a count that stays the same
        // means it was swallowed. What does arrive is still handed on to QWidget.
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
            ++keys;
        return QWidget::event(e);
    }
};

TEST(ProcessesScreen, TheKeyMonitorTakesEscapeOnlyFromAConfirmationAndFollowsAlt)
{
    // Key monitors watch widgets, which need the widget application WidgetApplicationEnvironment.cpp makes.
    ASSERT_TRUE(views::ensureWidgetApplication());
    uitest::PanelHarness h;
    Observable<bool> shown{true};
    h.mountAt(ShownPage{&shown}, views::Size{380, 500}, h.env());
    // This refers into the mounted page, so it is used only while the page is shown. After the
    // page has left, the test looks at panel.keys alone.
    ProcessesModel& model = *h.local<ProcessesScreen>().parts->model;
    KeyTarget panel;
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack. The settle lets the page react to what its monitor saw.
    const auto send = [&](int key, Qt::KeyboardModifiers modifiers, QEvent::Type type = QEvent::KeyPress) {
        QKeyEvent e(type, key, modifiers);
        QCoreApplication::sendEvent(&panel, &e);
        h.settle();
    };

    send(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(panel.keys, 1) << "no confirmation: Escape reaches the panel";
    // Opens a confirmation for process id 474, the state in which Escape belongs to the page.
    model.ask(474);
    send(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(panel.keys, 1) << "swallowed";
    EXPECT_EQ(model.live().confirming, std::nullopt);

    send(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(model.live().optionDown);
    EXPECT_EQ(panel.keys, 2) << "modifier changes pass on";
    send(Qt::Key_Alt, Qt::NoModifier, QEvent::KeyRelease);
    EXPECT_FALSE(model.live().optionDown);

    shown.set(false); // the page leaves: its monitor goes with it
    h.settle();
    send(Qt::Key_Alt, Qt::AltModifier);
    // The four are the first Escape, Alt down, Alt up and this last Alt down. The Escape that
    // closed the confirmation is missing from the count because it was swallowed.
    EXPECT_EQ(panel.keys, 4);
}

} // namespace
} // namespace qelvane

namespace qelvane {
namespace {

// The keyboard through a confirmation: Return on a row's quit control opens it with the focus on its
// default button (Quit; Force quit while Alt is held), and Escape or Cancel gives the focus back to the
// row's quit control, so the next Tab goes on from the row and not from the header.
TEST(ProcessesScreen, TheConfirmationTakesTheFocusOnItsDefaultButtonAndGivesItBackToTheRow)
{
    ASSERT_TRUE(views::ensureWidgetApplication());
    for (const char* closer : {"Escape", "Cancel"}) {
        uitest::PanelHarness h;
        h.mountAt(ProcessesScreen{}, views::Size{380, 500}, h.env());
        ProcessesModel& model = *h.local<ProcessesScreen>().parts->model;
        // Sends keys straight to the view host, without a Qt event. Tab and Return move and use
        // the focus this way, while Escape below takes the route through Qt.
        const auto key = [&](int code) {
            views::InputEvent e;
            e.kind = views::InputEvent::Kind::keyDown;
            e.key = code;
            h.host->handle(e);
            h.settle();
        };
        // With nothing focused this gives an empty rectangle, whose zero width matches neither the
        // search for a row's control nor the frame of a visible button.
        const auto focused = [&]() -> views::Rect {
            const views::Node* n = h.host->find(h.host->focusedNode());
            return n ? n->presentedWindowFrame() : views::Rect{};
        };
        const auto near = [](const views::Rect& a, const views::Rect& b) {
            return std::abs(a.x - b.x) < 1 && std::abs(a.y - b.y) < 1 && std::abs(a.width - b.width) < 1 &&
                std::abs(a.height - b.height) < 1;
        };
        // Tab to the first row's quit control: a narrow stop below the search box.
        views::Rect control;
        // Stops at the first match or after 20 Tabs, so a page without such a stop fails the check
        // below and does not loop forever. A match is wider than 10 and narrower than 24 points
        // and lies below y 60.
        for (int i = 0; i < 20 && control.width == 0; ++i) {
            key(Qt::Key_Tab);
            if (focused().width > 10 && focused().width < 24 && focused().y > 60)
                control = focused();
        }
        ASSERT_GT(control.width, 0) << closer << ": Tab reaches a row's quit control";
        key(Qt::Key_Return);
        // Frames are compared next, so the change to the confirmation gets a second to finish
        // first.
        h.pass(std::chrono::seconds(1)); // the quit control has gone
        ASSERT_TRUE(model.live().confirming) << closer;
        const auto quit = h.element("Quit");
        ASSERT_TRUE(quit) << closer;
        EXPECT_TRUE(near(focused(), *quit)) << closer << ": the focus is on Quit, the default button";

        if (std::string(closer) == "Escape") {
            // This widget has no tie to the host. Only the page's key monitor can carry the Escape
            // from here to the model.
            QWidget panel;
            QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&panel, &e); // through the page's key monitor
            h.settle();
        } else {
            const auto cancel = h.element("Cancel");
            ASSERT_TRUE(cancel);
            h.clickIn(*cancel);
        }
        h.pass(std::chrono::seconds(1)); // and the buttons
        EXPECT_FALSE(model.live().confirming) << closer;
        EXPECT_TRUE(near(focused(), control)) << closer << ": the focus is back on the row's quit control";
        key(Qt::Key_Tab);
        // The next stop must be level with the row or below it, with a point to spare. Starting
        // over from the header would give a smaller y and fail.
        EXPECT_GT(focused().y, control.y - 1) << closer << ": Tab goes on from the row";
    }
}

// With Alt held the confirmation opens with the focus on Force quit, the button Return presses then.
TEST(ProcessesScreen, WithAltHeldTheConfirmationFocusesForceQuit)
{
    uitest::PanelHarness h;
    h.mountAt(ProcessesScreen{}, views::Size{380, 500}, h.env());
    ProcessesModel& model = *h.local<ProcessesScreen>().parts->model;
    // Alt is set on the model directly, so this test needs neither Qt key events nor the widget
    // application.
    model.handleKey({.kind = ProcessesModel::KeyEvent::Kind::modifiersChanged, .alt = true});
    h.settle();
    // A copy held by name, so the iterator into its rows stays valid while ask() and settle()
    // change the model.
    const ProcessesModel::Page page = model.page();
    const auto row = std::find_if(page.shown.begin(), page.shown.end(), [](const ProcessRow& r) { return r.canQuit; });
    ASSERT_NE(row, page.shown.end());
    model.ask(row->pid, row->startTicks);
    h.settle();
    const auto force = h.element("Force quit");
    ASSERT_TRUE(force);
    // The focused node is compared with the button by place, since the label lookup gives a frame
    // and not a node.
    const views::Node* n = h.host->find(h.host->focusedNode());
    ASSERT_TRUE(n);
    EXPECT_NEAR(n->presentedWindowFrame().x, force->x, 1);
    EXPECT_NEAR(n->presentedWindowFrame().width, force->width, 1);
}

} // namespace
} // namespace qelvane
