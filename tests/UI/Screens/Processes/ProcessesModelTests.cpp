/*
 * Drives ProcessesModel through a ModelHarness that supplies the process list and the quitter as
 * fakes, records motions and posted events, and moves time only when a test calls advance. A test
 * puts rows into the fake metrics, calls the model as a view would, then reads the result in one
 * of two ways: page() gives what is drawn, live() the state kept between draws. The quit tests
 * also seed the quitter's processes, because a quit depends on three things agreeing: the row, the
 * open confirmation and the process that holds the pid at that moment.
 */
#include "UI/Processes/ProcessesFakes.h"

#include "Core/Runtime/Log.h"
#include "UI/Screens/Common/ProcessRowText.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace processes_model_test {

using namespace processestest;
using Motion = ProcessesModel::Motion;

// CPU and memory both fall as i grows, for counts up to 1001, so such a list is already sorted for
// either mode. For example, row 2 is pid 102, "proc2", with CPU 48 and memory 998.
std::vector<ProcessRow> numbered(int count, int32_t firstPid = 100)
{
    std::vector<ProcessRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(row(firstPid + i, "proc" + std::to_string(i), 50.0 - i, static_cast<uint64_t>(1000 - i)));
    return rows;
}

// Reduces a page obtained with an explicit state to its order, so that a whole order can be
// compared in one expectation.
std::vector<int32_t> pidsOf(const std::vector<ProcessRow>& rows)
{
    std::vector<int32_t> pids;
    for (const ProcessRow& r : rows)
        pids.push_back(r.pid);
    return pids;
}

// --- The page ---

TEST(ProcessesPage, BeforeTheFirstSampleTheListWaits)
{
    ModelHarness h;
    const ProcessesModel::Page page = h.model->page();
    EXPECT_EQ(page.title, "Using the most CPU");
    EXPECT_TRUE(page.shown.empty());
    EXPECT_EQ(page.emptyText, "No processes yet. Hang on a second.");
    EXPECT_EQ(page.listButton, std::nullopt);
    EXPECT_EQ(page.state.toast, std::nullopt);
    EXPECT_EQ(page.count, "") << "no total count: the right side stays empty";
    // With no rows the bar scale is 1, not the tiny floor that a list of idle rows gets.
    EXPECT_EQ(page.maxValue, 1.0);
}

TEST(ProcessesPage, TitlesCountsAndEmptyTexts)
{
    struct Case {
        int rows;
        std::string query;
        bool byMemory;
        std::string title;
        std::size_t shown;
        std::string emptyText;
    };
    // The empty text is compared only where no row is shown, so the texts in the other cases are
    // not checked. "proc1" matches one row here because three rows give only proc0 to proc2.
    const std::vector<Case> cases{
        {3, "", false, "Using the most CPU", 3, "No processes yet. Hang on a second."},
        {3, "", true, "Using the most memory", 3, "No processes yet. Hang on a second."},
        {3, "zzz", false, "0 matches", 0, "No processes match \u201Czzz\u201D."},
        {3, "proc1", false, "1 match", 1, ""},
        {1204, "proc", false, "1,204 matches", 1204, ""}, // a search is never cut at the list length
        {1204, "proc", true, "1,204 matches", 1204, ""},
    };
    for (const Case& c : cases) {
        ModelHarness h;
        // The top lists hold at most 8 rows while the full list holds every one, so the 1,204
        // shown rows can only come from searching the full list.
        h.list.metrics.all = numbered(c.rows);
        h.list.metrics.topCPU = h.list.metrics.topMemory = numbered(std::min(c.rows, 8));
        h.list.metrics.totalCount = c.rows;
        h.model->query().set(c.query);
        h.model->byMemory().set(c.byMemory);
        const ProcessesModel::Page page = h.model->page();
        EXPECT_EQ(page.title, c.title) << c.query;
        EXPECT_EQ(page.shown.size(), c.shown) << c.query;
        if (c.shown == 0) {
            EXPECT_EQ(page.emptyText, c.emptyText);
        }
        // The count is the total number of processes and ignores the query: "zzz" has 0 matches
        // and still reads "3 processes".
        EXPECT_EQ(page.count, c.rows == 1204 ? "1,204 processes" : "3 processes");
        if (!c.query.empty()) {
            EXPECT_EQ(page.listButton, std::nullopt) << "no list-length button while searching";
        }
    }
}

// The raw query is not empty, so the page takes its search form with a match count and no length
// button. The trimmed query is empty, so the rows come from the top list: 25 of them, not the 300
// of the full list.
TEST(ProcessesPage, ASpacesOnlyQueryShowsTheTopListUncutWithItsCount)
{
    ModelHarness h("  \t ");
    h.list.metrics.topCPU = numbered(25);
    h.list.metrics.all = numbered(300);
    const ProcessesModel::Page page = h.model->page();
    EXPECT_EQ(page.shown.size(), 25u);
    EXPECT_EQ(page.title, "25 matches");
    EXPECT_EQ(page.listButton, std::nullopt);
    EXPECT_EQ(h.list.searches, 0) << "the trimmed query is empty: the top list, not a search";
    h.model->appeared();
    h.model->queryChanged("", "  \t ");
    // Both the old and the new query trim to nothing, so neither a request nor a withdrawal is
    // sent.
    EXPECT_TRUE(h.list.wants.empty()) << "the full list is not requested";
}

TEST(ProcessesPage, TheListLengthCutsTheTopListAndTheButtonLengthensIt)
{
    struct Case {
        int rows;
        std::int64_t length;
        bool showAll;
        std::size_t shown;
        std::optional<std::string> button;
    };
    // The button counts the rows left out: 25 rows at length 8 leave 17. When the list is no
    // longer than the length, as with 8 or 5 rows at length 8, there is nothing to unfold and no
    // button, even with everything shown.
    const std::vector<Case> cases{
        {25, 8, false, 8, "Show 17 more"}, {25, 8, true, 25, "Show top 8"},
        {8, 8, false, 8, std::nullopt},    {5, 8, true, 5, std::nullopt},
        {25, 0, false, 0, "Show 25 more"}, {25, -3, false, 0, "Show 25 more"}, // a negative stored length counts as 0
        {25, -3, true, 25, "Show top 0"},
    };
    for (const Case& c : cases) {
        ModelHarness h;
        h.length = c.length;
        h.list.metrics.topCPU = numbered(c.rows);
        // A new model starts with the list cut, so one toggle shows it all.
        if (c.showAll)
            h.model->toggleShowAll();
        const ProcessesModel::Page page = h.model->page();
        EXPECT_EQ(page.shown.size(), c.shown) << c.rows << " " << c.length;
        EXPECT_EQ(page.listButton, c.button) << c.rows << " " << c.length;
        // The cut applies to the shown rows only; the page's rows keep the whole result, which the
        // bars are scaled by.
        EXPECT_EQ(page.rows.size(), static_cast<std::size_t>(c.rows));
    }
}

// The harness's own list length applies here, which is why the second toggle returns to 8 rows.
TEST(ProcessesPage, ShowMoreTogglesWithTheSmoothMotion)
{
    ModelHarness h;
    h.list.metrics.topCPU = numbered(25);
    h.model->toggleShowAll();
    EXPECT_EQ(h.model->page().shown.size(), 25u);
    EXPECT_EQ(h.motions.back(), Motion::smooth);
    h.model->toggleShowAll();
    EXPECT_EQ(h.model->page().shown.size(), 8u);
}

// Sorting by memory has to be stable. The 900s, pids 2 and 4, come before the 500s, pids 1 and 3,
// and each pair stays in the order the search gave. Pid 5 has the most memory but does not match
// "app", so it never appears.
TEST(ProcessesPage, MemoryOrderedSearchKeepsTheSearchOrderForEqualMemory)
{
    ModelHarness h("app");
    h.list.metrics.all = std::vector<ProcessRow>{row(1, "app-a", 9, 500), row(2, "app-b", 8, 900),
                                                 row(3, "app-c", 7, 500), row(4, "app-d", 6, 900),
                                                 row(5, "other", 5, 9999)};
    EXPECT_EQ(h.shownPids(), (std::vector<int32_t>{1, 2, 3, 4})) << "CPU mode keeps the search's order";
    h.model->setByMemory(true);
    EXPECT_EQ(h.shownPids(), (std::vector<int32_t>{2, 4, 1, 3}));
}

// While the pointer is inside, rows still present keep their frozen places, ended ones drop out
// and new ones go to the end. Frozen 1, 2, 3 against the new sample 3, 4, 2 gives 2, 3 and then 4.
// Without this, a row could move away just as the user clicks it.
TEST(ProcessesPage, TheFrozenOrderHoldsRowsUnderThePointerUntilItLeaves)
{
    ModelHarness h;
    h.list.metrics.topCPU = {row(1, "a", 30, 1), row(2, "b", 20, 1), row(3, "c", 10, 1)};
    h.model->listHover(true, h.shownPids());
    // A new sample: c rises to the top, d appears, a is gone.
    h.list.metrics.topCPU = {row(3, "c", 90, 1), row(4, "d", 50, 1), row(2, "b", 20, 1)};
    EXPECT_EQ(h.shownPids(), (std::vector<int32_t>{2, 3, 4}));
    h.model->listHover(true, {99}); // still inside: the order taken first stays
    EXPECT_EQ(h.shownPids(), (std::vector<int32_t>{2, 3, 4}));
    // Leaving discards the frozen order, so the list takes the sample's own order again.
    h.model->listHover(false, {});
    EXPECT_EQ(h.shownPids(), (std::vector<int32_t>{3, 4, 2}));
}

TEST(ProcessesPage, SwitchingTheSortDropsTheFrozenOrderAndTheConfirmation)
{
    ModelHarness h;
    h.list.metrics.topCPU = {row(1, "a", 30, 1), row(2, "b", 20, 2)};
    h.list.metrics.topMemory = {row(2, "b", 20, 2), row(1, "a", 30, 1)};
    h.model->listHover(true, h.shownPids());
    h.model->ask(1);
    // The switch writes the value itself; the page re-sorts at once even before the change is seen.
    h.model->byMemory().set(true);
    // The frozen order is still 1, 2 here, yet the page gives 2, 1: an order taken under one sort
    // is not applied under the other.
    EXPECT_EQ(h.shownPids(), (std::vector<int32_t>{2, 1}));
    // Reacts to a sort value that was written elsewhere, and clears both the frozen order and the
    // open confirmation.
    h.model->sortChanged();
    EXPECT_EQ(h.model->frozenOrder(), std::nullopt);
    EXPECT_EQ(h.model->live().confirming, std::nullopt);
    h.model->ask(1);
    h.model->listHover(true, h.shownPids());
    // Switching through the model needs no separate sortChanged call from the test; both are
    // cleared by the time it returns.
    h.model->setByMemory(false);
    EXPECT_EQ(h.model->frozenOrder(), std::nullopt);
    EXPECT_EQ(h.model->live().confirming, std::nullopt);
}

// Passing a state to page() renders that state in place of the live one. The frozen order 2, 1
// belongs to live use, so the rows stay in the sample's order 1, 2.
TEST(ProcessesPage, ASnapshotStateIsRenderedAsGivenAndIgnoresTheFrozenOrder)
{
    ModelHarness h;
    h.list.metrics.topCPU = {row(1, "a", 30, 1), row(2, "b", 20, 1)};
    h.model->listHover(true, {2, 1});
    ProcessesSnapshotState state;
    state.hovered = 2;
    state.confirming = 1;
    const ProcessesModel::Page page = h.model->page(state);
    EXPECT_EQ(page.state, state);
    EXPECT_EQ(pidsOf(page.shown), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(h.model->live(), ProcessesSnapshotState{}) << "the scene's state is only read";
    EXPECT_TRUE(h.list.wants.empty());
}

// With length 1 only the first row is shown, but the second can still be measured against the
// maximum: 10 / 40 = 0.25.
TEST(ProcessesPage, BarsScaleToTheLargestRowOfTheWholeResult)
{
    ModelHarness h;
    h.length = 1;
    h.list.metrics.topCPU = {row(1, "a", 40, 1), row(2, "b", 10, 1)};
    ProcessesModel::Page page = h.model->page();
    EXPECT_EQ(page.maxValue, 40);
    EXPECT_DOUBLE_EQ(page.share(page.rows[1]), 0.25);
    h.list.metrics.topCPU = {row(1, "a", 0, 1)};
    page = h.model->page();
    // The floor applies when the largest value is 0, so the share is 0 / 0.0001 = 0 rather than 0
    // / 0, which is not a number.
    EXPECT_DOUBLE_EQ(page.maxValue, 0.0001) << "raised so an idle list divides by something";
    EXPECT_EQ(page.share(page.rows[0]), 0);
}

// --- The quit flow ---

struct QuitFlow : ::testing::Test {
    ModelHarness h;
    ProcessRow firefox = row(474, "Firefox", 12, 100);
    QuitFlow()
    {
        // The row and the fake process must carry the same start time, 7. If they differed, the
        // quitter would treat the row's process as gone and the deliveries tested below would
        // fail.
        firefox.startTicks = 7;
        h.list.metrics.topCPU = {row(400, "Blender", 20, 1), firefox};
        h.quitter.processes[474] = FakeQuitter::started(7);
    }
    // Returns a copy of the toast as it is now, so a test can keep an earlier one and compare it
    // with a later one.
    std::optional<ProcessesToast> toast() const { return h.model->live().toast; }
};

TEST_F(QuitFlow, ADeliveredQuitHidesTheRowPostsOneEventAndClearsItsToast)
{
    h.model->ask(474);
    EXPECT_EQ(h.model->live().confirming, 474);
    h.model->quit(firefox, false);
    EXPECT_EQ(h.model->live().confirming, std::nullopt);
    EXPECT_EQ(h.shownPids(), (std::vector<int32_t>{400}));
    ASSERT_TRUE(toast());
    EXPECT_EQ(toast()->text, "Quit Firefox");
    EXPECT_FALSE(toast()->failed);
    ASSERT_EQ(h.posted.size(), 1u);
    EXPECT_EQ(h.posted[0], AppEvent::processQuit("Firefox", false));
    // A toast lives 2.4 s: it is still there at 2.3 s and gone at 2.5 s.
    h.advance(2.3);
    EXPECT_TRUE(toast());
    h.advance(0.2);
    EXPECT_FALSE(toast());
    EXPECT_EQ(h.motions.back(), Motion::smooth);
    // Now 3.5 s after the quit, past the re-check at 3 s. That check found the process ended, so
    // it brought back neither the row nor a toast.
    h.advance(1);
    EXPECT_FALSE(toast()) << "gone for good: no still-running toast";
    EXPECT_EQ(h.posted.size(), 1u);
}

TEST_F(QuitFlow, OutcomesAndTheirToasts)
{
    struct Case {
        std::string name;
        bool force;
        std::optional<ProcessQuitter::Result> answer;
        std::string text;
        bool failed;
        std::optional<AppEvent> event;
    };
    // A case without an answer leaves the fake to deliver the signal. The two failures share one
    // text; what changes it is the force flag, since Force quit can only be suggested to someone
    // who has not just tried it.
    const std::vector<Case> cases{
        {"Firefox", false, std::nullopt, "Quit Firefox", false, AppEvent::processQuit("Firefox", false)},
        {"Firefox", true, std::nullopt, "Force quit Firefox", false, AppEvent::processQuit("Firefox", true)},
        {"Google Chrome Helper (Renderer)", false, std::nullopt, "Quit Chrome (Renderer)", false,
         AppEvent::processQuit("Google Chrome Helper (Renderer)", false)},
        {"Firefox", false, ProcessQuitter::Result::failed, "Firefox didn't quit. Try Force quit.", true, std::nullopt},
        {"Firefox", false, ProcessQuitter::Result::gone, "Firefox didn't quit. Try Force quit.", true, std::nullopt},
        {"Firefox", true, ProcessQuitter::Result::failed, "Firefox couldn't be quit.", true, std::nullopt},
        {"Firefox", true, ProcessQuitter::Result::gone, "Firefox couldn't be quit.", true, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case gets its own harness, so posted events, motions and hidden rows do not carry
        // over from the case before.
        ModelHarness fresh;
        ProcessRow r = row(474, c.name, 12, 100);
        fresh.list.metrics.topCPU = {r};
        // Indexing the map also creates the process. Without an entry for the pid, a row that has
        // no start time would be answered as gone before the quitter is called.
        fresh.quitter.processes[474].answer = c.answer;
        fresh.model->ask(474);
        fresh.model->quit(r, c.force);
        const auto shown = fresh.model->live().toast;
        ASSERT_TRUE(shown) << c.text;
        EXPECT_EQ(shown->text, c.text);
        EXPECT_EQ(shown->failed, c.failed);
        EXPECT_EQ(fresh.shownPids().size(), c.event ? 0u : 1u) << c.text << ": a failed quit leaves the row";
        if (c.event) {
            ASSERT_EQ(fresh.posted.size(), 1u);
            EXPECT_EQ(fresh.posted[0], *c.event) << "the raw name, not the display name";
        } else {
            EXPECT_TRUE(fresh.posted.empty());
        }
        EXPECT_EQ(fresh.motions.back(), Motion::outcome);
    }
}

// The signal counts as delivered, so the row is hidden at once. The re-check at 2.9 + 0.1 = 3 s
// finds the same process alive, shows the row again and posts a failure toast, which then gets its
// own 2.4 s, until 5.4 s.
TEST_F(QuitFlow, AProcessIgnoringTheSignalComesBackStillRunning)
{
    h.quitter.processes[474].ignoresTerm = true;
    h.model->quit(firefox, false);
    EXPECT_EQ(h.shownPids(), (std::vector<int32_t>{400}));
    h.advance(2.9);
    EXPECT_EQ(h.shownPids(), (std::vector<int32_t>{400}));
    h.advance(0.1);
    EXPECT_EQ(h.shownPids(), (std::vector<int32_t>{400, 474}));
    ASSERT_TRUE(toast());
    EXPECT_EQ(toast()->text, "Firefox is still running.");
    EXPECT_TRUE(toast()->failed);
    h.advance(2.3);
    EXPECT_TRUE(toast());
    h.advance(0.1);
    EXPECT_FALSE(toast());
}

// Counted from the first quit, its timer is due at 2.4 s and the second toast's at 3.4 s. The
// checks fall at 2.45, 3.35 and 3.45 s. The first timer must clear the toast only if it is still
// the one it was started for.
TEST_F(QuitFlow, TwoQuitsASecondApartEachToastLivesItsOwnTime)
{
    ProcessRow blender = row(400, "Blender", 20, 1);
    // Gives Blender a live process without a start time to match, since its row has none either.
    h.quitter.processes[400] = {};
    h.model->quit(firefox, false);
    const ProcessesToast first = *toast();
    h.advance(1);
    h.model->quit(blender, false);
    const ProcessesToast second = *toast();
    EXPECT_NE(first, second);
    EXPECT_EQ(second.text, "Quit Blender");
    h.advance(1.45); // the first toast's timer: a different toast is shown now
    EXPECT_EQ(toast(), second);
    h.advance(0.9);
    EXPECT_EQ(toast(), second);
    h.advance(0.1); // 2.4 s after the second
    EXPECT_EQ(toast(), std::nullopt);
}

// The texts are equal, so only the id tells the toasts apart. At 2.5 s the first timer has fired,
// while the second toast is due to stay until 3.4 s; comparing by text would remove it too early.
TEST_F(QuitFlow, ASameTextToastIsStillANewToast)
{
    h.quitter.processes[474].answer = ProcessQuitter::Result::failed;
    h.model->quit(firefox, false);
    const ProcessesToast first = *toast();
    h.advance(1);
    h.model->quit(firefox, false);
    EXPECT_EQ(toast()->text, first.text);
    EXPECT_NE(toast()->id, first.id);
    h.advance(1.5);
    EXPECT_TRUE(toast()) << "the first timer leaves the second toast";
}

// The return value says whether the model used the key. Escape is used only while a confirmation
// is open, so a second Escape goes on to the panel.
TEST_F(QuitFlow, EscapeClosesAConfirmationAndOtherwisePassesOn)
{
    const ProcessesModel::KeyEvent escape{ProcessesModel::KeyEvent::Kind::keyDown, true, false};
    EXPECT_FALSE(h.model->handleKey(escape)) << "no confirmation: the panel handles Escape";
    h.model->ask(474);
    EXPECT_TRUE(h.model->handleKey(escape));
    EXPECT_EQ(h.model->live().confirming, std::nullopt);
    EXPECT_EQ(h.motions.back(), Motion::snappy);
    EXPECT_FALSE(h.model->handleKey(escape));
    const ProcessesModel::KeyEvent letter{ProcessesModel::KeyEvent::Kind::keyDown, false, false};
    h.model->ask(474);
    EXPECT_FALSE(h.model->handleKey(letter));
    EXPECT_EQ(h.model->live().confirming, 474);
}

// A modifier change is recorded but reported as unused, so others can still react to it. Only that
// kind of event updates the flag; an ordinary key press leaves it as it was.
TEST_F(QuitFlow, AltHeldAndReleased)
{
    using Kind = ProcessesModel::KeyEvent::Kind;
    EXPECT_FALSE(h.model->handleKey({Kind::modifiersChanged, false, true}));
    EXPECT_TRUE(h.model->live().optionDown);
    EXPECT_FALSE(h.model->handleKey({Kind::keyDown, false, true})) << "a key with Alt held changes nothing";
    EXPECT_TRUE(h.model->live().optionDown);
    h.model->handleKey({Kind::modifiersChanged, false, false});
    EXPECT_FALSE(h.model->live().optionDown);
}

// When the pointer moves between rows, the new row's enter can arrive before the old row's exit.
// An exit therefore clears the hover only if it names the row hovered now: the exit from 400
// leaves 474 in place.
TEST_F(QuitFlow, ALateHoverExitNeverClearsTheRowHoveredNow)
{
    h.model->hover(400, true);
    h.model->hover(474, true);
    h.model->hover(400, false);
    EXPECT_EQ(h.model->live().hovered, 474);
    EXPECT_EQ(h.motions.back(), Motion::hoverOut);
    h.model->hover(474, false);
    EXPECT_EQ(h.model->live().hovered, std::nullopt);
}

// There is a single confirmation, so asking for another row replaces the open one without a cancel
// in between.
TEST_F(QuitFlow, AskingAnotherRowMovesTheConfirmationAndCancelCloses)
{
    h.model->ask(400);
    h.model->ask(474);
    EXPECT_EQ(h.model->live().confirming, 474);
    EXPECT_EQ(h.motions.back(), Motion::confirmation);
    h.model->cancel();
    EXPECT_EQ(h.model->live().confirming, std::nullopt);
}

// The model is destroyed with its toast and re-check timers still pending, so their callbacks must
// not touch it. The test passes by getting through the advance without a crash.
TEST_F(QuitFlow, TimersWriteNothingOnceThePageIsGone)
{
    h.quitter.processes[474].ignoresTerm = true;
    h.model->quit(firefox, false);
    h.model.reset();
    h.advance(10); // the 2.4 s and 3 s timers fire into nothing
    SUCCEED();
}

// --- The full list while searching ---

TEST(ProcessesWantsAll, OnAppearQueryChangeAndDisappear)
{
    // The page opens with a query already in place, so appearing alone has to request the full
    // list, and disappearing has to withdraw that request.
    ModelHarness seeded("firefox");
    seeded.model->appeared();
    EXPECT_EQ(seeded.list.wants, (std::vector<bool>{true}));
    seeded.model->disappeared();
    EXPECT_EQ(seeded.list.wants, (std::vector<bool>{true, false}));

    ModelHarness h;
    h.model->appeared();
    EXPECT_TRUE(h.list.wants.empty()) << "plain browsing does not raise it";
    h.model->queryChanged("", "s");
    h.model->queryChanged("s", "sa");
    h.model->queryChanged("sa", "sa "); // same trimmed text: nothing
    h.model->queryChanged("sa ", "");
    // Each change of the trimmed text to something non-empty sends the request again, so "s" and
    // "sa" give two trues, and clearing the query gives the false.
    EXPECT_EQ(h.list.wants, (std::vector<bool>{true, true, false}));
}

// --- Mended: the process quit is the one sampled ---

TEST(ProcessesQuitTarget, TheRowsStartTimeGoesWithTheQuit)
{
    ModelHarness h;
    ProcessRow r = row(474, "Firefox", 1, 1);
    r.startTicks = 7;
    // The pid now names a later process: nothing of it may be signalled.
    h.quitter.processes[474] = FakeQuitter::started(9);
    h.model->quit(r, true);
    // The request still reaches the quitter, carrying pid 474 with start 7. The quitter compares
    // that with the running process's start 9 and refuses, which is why one call is recorded and
    // nothing is signalled.
    ASSERT_EQ(h.quitter.calls.size(), 1u);
    EXPECT_EQ(h.quitter.calls[0], (FakeQuitter::Call{{474, 7}, true}));
    EXPECT_EQ(h.model->live().toast->text, "Firefox couldn't be quit.");
    EXPECT_TRUE(h.quitter.processes[474].running);
    EXPECT_TRUE(h.posted.empty());
}

// The confirmation belongs to the process it was opened for; the pid is taken over while it is open.
struct ReusedPid : ::testing::Test {
    ModelHarness h;
    ProcessRow first = row(474, "sleep", 1, 1), later = row(474, "sleep", 1, 1);
    // Keep the order of lines, sink and scoped. The sink refers to lines and scoped is built from
    // the sink, so each must be constructed after, and destroyed before, the one it uses.
    std::vector<LogEntry> lines;
    struct Sink final : LogSink {
        std::vector<LogEntry>& lines;
        explicit Sink(std::vector<LogEntry>& l) : lines(l) {}
        void write(const LogEntry& entry) override { lines.push_back(entry); }
    } sink{lines};
    ScopedLogSink scoped{sink};
    ReusedPid()
    {
        first.startTicks = 7;
        later.startTicks = 9;
        h.list.metrics.topCPU = {row(400, "Blender", 20, 1), first};
        h.quitter.processes[474] = FakeQuitter::started(7);
        // The start time ties the confirmation to the process that began at 7, not merely to pid
        // 474.
        h.model->ask(474, 7);
        // The process ends and a later one, matching the same search, takes its pid.
        h.quitter.processes[474] = FakeQuitter::started(9);
    }
    // Replaces the listed row for pid 474 with the later process, start 9; until a test calls
    // this, the list still shows the first one.
    void resample() { h.list.metrics.topCPU = {row(400, "Blender", 20, 1), later}; }
    std::vector<std::string> quitLines() const
    {
        // Searching backwards from position 0 can match only at the very start, so this keeps the
        // messages that begin with the prefix and drops other log output.
        std::vector<std::string> found;
        for (const LogEntry& e : lines)
            if (e.message.rfind("process quit ", 0) == 0)
                found.push_back(e.message);
        return found;
    }
};

// Before the new sample the listed row still has start 7, so the confirmation stands. Afterwards
// the row has start 9, and page() leaves the confirmation out of what it returns.
TEST_F(ReusedPid, TheRefreshedListClosesTheConfirmation)
{
    EXPECT_EQ(h.model->page().state.confirming, 474);
    resample();
    const ProcessesModel::Page page = h.model->page();
    EXPECT_EQ(page.state.confirming, std::nullopt) << "never shown on the newcomer's row";
    // The page only hides the outdated confirmation; this call is what clears it from the live
    // state. Advancing by 0 lets work that is already due run before the state is read.
    h.model->closeIfReplaced(page);
    h.advance(0);
    EXPECT_EQ(h.model->live().confirming, std::nullopt);
    h.model->handleKey({.kind = ProcessesModel::KeyEvent::Kind::keyDown, .escape = true});
    EXPECT_TRUE(h.quitter.calls.empty());
}

// The confirmation is for start 7 and the row for start 9. The model sees the mismatch itself and
// refuses before calling the quitter, for either signal.
TEST_F(ReusedPid, AQuitFromTheNewcomersRowSignalsNothing)
{
    resample();
    for (const bool force : {true, false}) {
        h.model->ask(474, 7); // as a button drawn before the refresh would
        h.model->quit(later, force);
        EXPECT_TRUE(h.quitter.calls.empty());
        EXPECT_TRUE(h.quitter.processes[474].running);
        EXPECT_TRUE(h.model->live().toast->failed);
        EXPECT_TRUE(h.posted.empty());
    }
    // "not sent" marks a refusal by the model, unlike "gone", which is the quitter's answer. The
    // loop forces first, so SIGKILL comes before SIGTERM.
    EXPECT_EQ(quitLines(), (std::vector<std::string>{"process quit pid 474 start 9 SIGKILL not sent",
                                                     "process quit pid 474 start 9 SIGTERM not sent"}));
}

// Row and confirmation agree on start 7, so the model has no reason to refuse and the quitter is
// called. It is the quitter that finds start 9 under the pid and answers that the process is gone.
TEST_F(ReusedPid, AQuitBeforeTheRefreshAsksForTheFirstProcessAndFindsItGone)
{
    h.model->quit(first, true);
    ASSERT_EQ(h.quitter.calls.size(), 1u);
    EXPECT_EQ(h.quitter.calls[0], (FakeQuitter::Call{{474, 7}, true}));
    EXPECT_TRUE(h.quitter.processes[474].running);
    EXPECT_EQ(h.model->live().toast->text, "sleep couldn't be quit.");
    EXPECT_EQ(quitLines(), (std::vector<std::string>{"process quit pid 474 start 7 SIGKILL gone"}));
}

// Confirmation, row and running process all have start 9, so the signal is delivered.
TEST_F(ReusedPid, TheNewcomerCanBeQuitOnceAskedForItself)
{
    resample();
    h.model->ask(474, 9);
    EXPECT_EQ(h.model->page().state.confirming, 474);
    h.model->quit(later, false);
    ASSERT_EQ(h.quitter.calls.size(), 1u);
    EXPECT_EQ(h.quitter.calls[0], (FakeQuitter::Call{{474, 9}, false}));
    EXPECT_EQ(h.model->live().toast->text, "Quit sleep");
    EXPECT_EQ(quitLines(), (std::vector<std::string>{"process quit pid 474 start 9 SIGTERM sent"}));
}

// The row has no start time to send, so the model uses the one it looked up when the confirmation
// opened: 3. By the time of the quit the pid belongs to start 4, so the request for 3 fails and
// the newcomer keeps running.
TEST(ProcessesQuitTarget, WithoutAStartTimeTheProcessFoundWhenTheConfirmationOpened)
{
    ModelHarness h;
    ProcessRow other = row(88, "cupsd", 1, 1); // another user's row: no start time
    h.quitter.processes[88] = FakeQuitter::started(3);
    h.model->ask(88);
    // While the confirmation is open the process ends and another takes its pid.
    h.quitter.processes[88] = FakeQuitter::started(4);
    h.model->quit(other, false);
    ASSERT_EQ(h.quitter.calls.size(), 1u);
    EXPECT_EQ(h.quitter.calls[0], (FakeQuitter::Call{{88, 3}, false}));
    EXPECT_TRUE(h.model->live().toast->failed);
    EXPECT_TRUE(h.quitter.processes[88].running);
}

// The re-check compares start times as well. Finding 12 where 7 was quit means the first process
// did end, so no failure is shown, and the pid is no longer kept hidden, which would otherwise
// hide the new process's row.
TEST(ProcessesQuitTarget, TheRecheckAsksForTheProcessNotThePid)
{
    ModelHarness h;
    ProcessRow r = row(474, "Firefox", 1, 1);
    r.startTicks = 7;
    h.list.metrics.topCPU = {r};
    h.quitter.processes[474] = FakeQuitter::started(7);
    h.model->quit(r, false);
    // The process ended and a new one took the pid before the re-check.
    h.quitter.processes[474] = FakeQuitter::started(12);
    h.advance(3);
    EXPECT_EQ(h.model->live().toast, std::nullopt) << "no \"still running\" for a reused pid";
    EXPECT_TRUE(h.model->quitPIDs().empty());
}

// The row has no start time, no confirmation recorded one and the fake holds no process for the
// pid. With nothing to identify the target, the model reports the failure without calling the
// quitter.
TEST(ProcessesQuitTarget, ARowWhoseProcessIsGoneAnswersGoneWithoutASignal)
{
    ModelHarness h;
    h.model->quit(row(474, "Firefox", 1, 1), false);
    EXPECT_TRUE(h.quitter.calls.empty());
    EXPECT_EQ(h.model->live().toast->text, "Firefox didn't quit. Try Force quit.");
}

} // namespace processes_model_test
} // namespace qelvane
