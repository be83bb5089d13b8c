/*
 * Exercises layout editing on the overview screen, from the actions that change the layout down to
 * the menu, tray and wobble drawn around the cards. The action tests run real actions over a model
 * and an edit session, then read back the session, the saved layout and the captured log. The menu
 * tests swap in recording actions instead, so they show which action a menu row asks for and not
 * what it does. The tray tests mix pure helpers with mounted views, and a mounted view must settle
 * after a state change before its output is read. The wobble tests are plain arithmetic on time,
 * seed and width.
 */
#include "PanelRootHarness.h"
#include "UI/DesignSystem/Components/Sparkline.h"
#include "UI/Screens/Overview/AddCardsTray.h"
#include "UI/Screens/Overview/BentoActions.h"
#include "UI/Screens/Overview/CardMenu.h"
#include "UI/Screens/Overview/TrayMatch.h"
#include "UI/Screens/Overview/Wobble.h"
#include "UI/Screens/Overview/Layout/LayoutEditSession.h"
#include "Model/Overview/LayoutStore.h"
#include "Model/Overview/OverviewCardRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qelvane {
namespace overview_edit_test {

using namespace views;
using uitest::CapturedShellLog;
using uitest::PanelHarness;

// The actions over the snapshot model and a session of their own, with the log captured (the store's own
// commit and reset lines left out).
struct ActionsHarness {
    PanelHarness panel;
    LayoutEditSession session;
    Observable<bool> focus{false};
    CapturedShellLog log;
    // Members are built in declaration order and destroyed in reverse, so the log must stay above
    // the scope that is built from it. The panel comes first, which keeps whatever it logs while
    // being built out of the captured lines.
    ScopedLogSink scope{log};

    // Binds the actions to this harness by pointer, so they must not outlive it. The reading list
    // stands in for the packer's on-screen order; with the default empty list no card counts as on
    // screen, which matters to hide when it picks the next selection.
    BentoActions actions(std::vector<std::string> reading = {})
    {
        BentoPacker::Result result;
        result.reading = std::move(reading);
        return BentoActions::make(
            {.session = &session, .model = panel.model.get(), .result = result, .keyboardFocus = &focus});
    }
    // Builds a new store over the model's settings on each call, so a test sees what was really
    // committed and not a copy held from before the action.
    OverviewLayout layout() const { return LayoutStore(panel.model->settings()).layout(); }
    // Keeps the order in which lines were logged. Because commit and reset lines are dropped, an
    // empty result means that no action line was written, not that nothing was saved.
    std::vector<std::string> layoutLines() const
    {
        std::vector<std::string> out;
        for (const std::string& l : log.lines)
            if (l.starts_with("layout ") && !l.starts_with("layout commit") && !l.starts_with("layout reset"))
                out.push_back(l);
        return out;
    }
};

TEST(BentoActionsTest, EditingBeginsWithTheCardSelectedAndTheDetailClosedAndEnds)
{
    ActionsHarness h;
    h.panel.nav().detail.set(MetricDetail::cpu);
    // A drag is left in progress on purpose: ending the edit has to clear it, or the session would
    // carry a stale drag into the next edit.
    h.session.dragID.set("memory");
    const BentoActions a = h.actions();
    a.beginEditing("heat");
    EXPECT_TRUE(h.panel.nav().editingLayout.peek());
    EXPECT_FALSE(h.panel.nav().detail.peek().has_value());
    EXPECT_EQ(h.session.selectedID.peek(), "heat");
    a.endEditing();
    EXPECT_FALSE(h.panel.nav().editingLayout.peek());
    EXPECT_FALSE(h.session.dragID.peek().has_value());
    EXPECT_EQ(h.layoutLines(), (std::vector<std::string>{"layout edit begin", "layout edit end"}));
}

TEST(BentoActionsTest, SelectTogglesTakesFocusAndLogsTheSelection)
{
    ActionsHarness h;
    const BentoActions a = h.actions();
    a.select("cpu");
    EXPECT_EQ(h.session.selectedID.peek(), "cpu");
    EXPECT_TRUE(h.focus.peek());
    a.select("memory");
    // Selecting the card that is already selected clears the selection, and that is logged as
    // "none". Moving from cpu to memory replaces the selection directly, without a "none" line
    // between them.
    a.select("memory");
    EXPECT_FALSE(h.session.selectedID.peek().has_value());
    EXPECT_EQ(h.layoutLines(),
              (std::vector<std::string>{"layout select cpu", "layout select memory", "layout select none"}));
}

TEST(BentoActionsTest, HidingTheSelectedCardMovesTheSelectionNextThenPreviousThenNowhere)
{
    struct Case {
        std::vector<std::string> reading;
        std::string hidden;
        std::optional<std::string> selectedAfter;
    };
    // With cpu, memory, heat on screen, hiding memory selects heat, the card after it. Hiding heat
    // finds nothing after it and falls back to memory. A lone card has no neighbour, and disk is
    // missing from the reading list, so both end with no selection.
    const Case cases[] = {
        {{"cpu", "memory", "heat"}, "memory", "heat"},
        {{"cpu", "memory", "heat"}, "heat", "memory"},
        {{"cpu"}, "cpu", std::nullopt},
        {{"cpu", "memory"}, "disk", std::nullopt}, // not on screen
    };
    for (const Case& c : cases) {
        // A new harness per case, because hide commits to the settings and a card hidden by one
        // case would still be hidden in the next.
        ActionsHarness h;
        h.session.selectedID.set(c.hidden);
        h.actions(c.reading).hide(c.hidden);
        EXPECT_EQ(h.session.selectedID.peek(), c.selectedAfter) << c.hidden;
        // The layout is kept in a named variable because the search returns an iterator into its
        // cards; searching the returned temporary would leave that iterator dangling. A hidden
        // card stays in the list with its flag set, so it must still be found.
        const OverviewLayout layout = h.layout();
        const auto card = std::ranges::find(layout.cards, c.hidden, &OverviewLayout::Card::id);
        ASSERT_NE(card, layout.cards.end());
        EXPECT_TRUE(card->hidden) << c.hidden;
    }
    // Hiding another card leaves the selection alone.
    ActionsHarness h;
    h.session.selectedID.set("cpu");
    h.actions({"cpu", "memory"}).hide("memory");
    EXPECT_EQ(h.session.selectedID.peek(), "cpu");
}

TEST(BentoActionsTest, ShowPlacesTheCardLastAndSelectsIt)
{
    ActionsHarness h;
    const BentoActions a = h.actions();
    // In the starting layout cpu comes first, so finding it at the back afterwards shows that show
    // moves the card and does not just clear its hidden flag in place.
    a.hide("cpu");
    a.show("cpu");
    const OverviewLayout layout = h.layout();
    ASSERT_FALSE(layout.cards.empty());
    EXPECT_EQ(layout.cards.back().id, "cpu");
    EXPECT_FALSE(layout.cards.back().hidden);
    EXPECT_EQ(h.session.selectedID.peek(), "cpu");
}

TEST(BentoActionsTest, StepMovesInReadingOrderAndLogsOnlyWhenItCan)
{
    ActionsHarness h;
    // No reading list is given here, so the step takes its order from the stored layout. Stepping
    // cpu by 1 puts memory at index 0, and stepping by -1 brings cpu back.
    const BentoActions a = h.actions();
    a.step("cpu", -1); // already first
    EXPECT_TRUE(h.layoutLines().empty());
    a.step("cpu", 1);
    EXPECT_EQ(h.layout().cards[0].id, "memory");
    EXPECT_EQ(h.layoutLines(), (std::vector<std::string>{"layout step cpu 1"}));
    a.step("cpu", -1);
    EXPECT_EQ(h.layout().cards[0].id, "cpu");
    EXPECT_EQ(h.layoutLines().back(), "layout step cpu -1");
}

TEST(BentoActionsTest, SetSizeAndResetCommitWithoutLogging)
{
    ActionsHarness h;
    const BentoActions a = h.actions();
    a.setSize("cpu", CardSize::large);
    EXPECT_EQ(h.layout().cards[0].size, CardSize::large);
    // Edit mode and a drag are both switched on before the reset to tell them apart afterwards:
    // the reset drops the drag but must leave the user in edit mode.
    h.panel.nav().editingLayout.set(true);
    h.session.dragID.set("cpu");
    a.reset();
    EXPECT_EQ(h.layout(), OverviewCardRegistry::defaultLayout());
    EXPECT_FALSE(h.session.dragID.peek().has_value());
    EXPECT_TRUE(h.panel.nav().editingLayout.peek()) << "edit mode stays on";
    EXPECT_TRUE(h.layoutLines().empty());
}

// A menu over the CPU kind with actions that record what they were asked.
struct MenuHarness {
    std::vector<std::string> calls;
    OverviewCardKind kind = *OverviewCardRegistry::kind("cpu");

    CardMenu menu(bool editing, std::int64_t position, std::int64_t count, CardSize size = CardSize::medium)
    {
        BentoActions a;
        a.beginEditing = [this](std::optional<std::string> id) { calls.push_back("begin " + id.value_or("-")); };
        a.endEditing = [this] { calls.push_back("end"); };
        a.setSize = [this](const std::string& id, CardSize s) {
            calls.push_back("size " + id + " " + sizeDisplayName(s));
        };
        a.step = [this](const std::string& id, int d) { calls.push_back("step " + id + " " + std::to_string(d)); };
        a.hide = [this](const std::string& id) { calls.push_back("hide " + id); };
        return CardMenu{.kind = &kind,
                        .card = {"cpu", size, false},
                        .editing = editing,
                        .position = position,
                        .count = count,
                        .actions = a};
    }
    // Flattens items to text so that a whole menu compares in one line. A separator becomes "-", a
    // checkable row gets "[x]" or "[ ]", a row without a check state gets neither, and a disabled
    // row ends in "(off)".
    static std::vector<std::string> titles(const std::vector<MenuItem>& items)
    {
        std::vector<std::string> out;
        for (const MenuItem& i : items)
            out.push_back(i.isSeparator ? "-"
                                        : i.title + (i.checked ? (*i.checked ? " [x]" : " [ ]") : "") +
                                  (i.enabled ? "" : " (off)"));
        return out;
    }
};

TEST(CardMenuTest, ItemsByModePositionAndCount)
{
    MenuHarness h;
    using V = std::vector<std::string>;
    // The sizes block is the same in the four menus below: a disabled heading, then one row per
    // size with the medium default checked. What varies is the head and tail around it.
    const V sizes{"Size (off)", "Small [ ]", "Medium [x]", "Wide [ ]", "Large [ ]"};
    const auto with = [](V head, const V& middle, V tail) {
        head.insert(head.end(), middle.begin(), middle.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Position counts from 0, so 0 of 7 has no earlier place and 6 of 7 no later one, and the move
    // that cannot happen is left out rather than disabled. With a count of 1 both go. Edit mode
    // drops the "Edit Layout" head and ends with "Done".
    EXPECT_EQ(MenuHarness::titles(h.menu(false, 0, 7).items()),
              with({"Edit Layout", "-"}, sizes, {"-", "Move Later", "Hide CPU"}));
    EXPECT_EQ(MenuHarness::titles(h.menu(false, 6, 7).items()),
              with({"Edit Layout", "-"}, sizes, {"-", "Move Earlier", "Hide CPU"}));
    EXPECT_EQ(MenuHarness::titles(h.menu(false, 3, 7).items()),
              with({"Edit Layout", "-"}, sizes, {"-", "Move Earlier", "Move Later", "Hide CPU"}));
    EXPECT_EQ(MenuHarness::titles(h.menu(true, 0, 1).items()), with({}, sizes, {"-", "Hide CPU", "-", "Done"}));

    // A single-size kind: one toggle, on.
    h.kind.sizes = {CardSize::wide};
    EXPECT_EQ(MenuHarness::titles(h.menu(true, 0, 1, CardSize::wide).items()),
              (V{"Size (off)", "Wide [x]", "-", "Hide CPU", "-", "Done"}));
}

TEST(CardMenuTest, ItemsCallTheActionsAndTheCheckedSizeKeepsItsSize)
{
    MenuHarness h;
    // The menu is a temporary that is gone before the actions run, so the item callbacks must not
    // depend on it still existing. Position 3 of 7 is used because both moves are then present.
    const auto items = h.menu(false, 3, 7).items();
    for (const MenuItem& i : items)
        if (i.action)
            i.action();
    // Every row with an action was run, yet there is no "size cpu Medium": picking the size the
    // card already has asks for nothing, which avoids a pointless commit.
    EXPECT_EQ(h.calls,
              (std::vector<std::string>{"begin cpu", "size cpu Small", "size cpu Wide", "size cpu Large", "step cpu -1",
                                        "step cpu 1", "hide cpu"}));
    h.calls.clear();
    for (const MenuItem& i : h.menu(true, 0, 1).items())
        if (i.title == "Done")
            i.action();
    EXPECT_EQ(h.calls, (std::vector<std::string>{"end"}));
}

TEST(CardMenuTest, SixAccessibilityActionsAlwaysAndSizeStepsStopAtTheEnds)
{
    MenuHarness h;
    const auto names = [](const auto& actions) {
        std::vector<std::string> out;
        for (const auto& [name, fn] : actions)
            out.push_back(name);
        return out;
    };
    // A menu for the only card omits both moves, but this list keeps them, so its length and order
    // do not shift with the card's position. In edit mode the first entry changes its name.
    EXPECT_EQ(names(h.menu(false, 0, 1).accessibilityActions()),
              (std::vector<std::string>{"Edit layout", "Move earlier", "Move later", "Make larger", "Make smaller",
                                        "Hide card"}));
    EXPECT_EQ(names(h.menu(true, 0, 1).accessibilityActions())[0], "Done editing layout");

    struct Case {
        CardSize size;
        int delta;
        std::vector<std::string> calls;
    };
    // Steps follow the order small, medium, wide, large. From medium, larger gives wide and not
    // large; at either end the step calls nothing instead of wrapping round.
    const Case cases[] = {
        {CardSize::medium, 1, {"size cpu Wide"}},
        {CardSize::medium, -1, {"size cpu Small"}},
        {CardSize::large, 1, {}},
        {CardSize::small, -1, {}},
    };
    for (const Case& c : cases) {
        h.calls.clear();
        for (const auto& [name, fn] : h.menu(true, 0, 1, c.size).accessibilityActions())
            if (name == (c.delta > 0 ? "Make larger" : "Make smaller"))
                fn();
        EXPECT_EQ(h.calls, c.calls) << sizeDisplayName(c.size) << ' ' << c.delta;
    }
    // A size the kind does not list: both do nothing.
    h.kind.sizes = {CardSize::small, CardSize::wide};
    h.calls.clear();
    h.menu(true, 0, 1, CardSize::medium).stepSize(1);
    h.menu(true, 0, 1, CardSize::medium).stepSize(-1);
    EXPECT_TRUE(h.calls.empty());
    // The ends of the order: the actions are there and ask for the step anyway.
    h.calls.clear();
    // At position 0 the request still goes out as a step of -1. That is harmless because the real
    // step action ignores a move past the end, as the step test above shows for the first card.
    for (const auto& [name, fn] : h.menu(true, 0, 1).accessibilityActions())
        if (name == "Move earlier")
            fn();
    EXPECT_EQ(h.calls, (std::vector<std::string>{"step cpu -1"}));
}

// Looks up kinds in the given order. The lookup result is dereferenced unchecked, so the ids must
// be ones the registry knows.
std::vector<OverviewCardKind> kindsOf(std::initializer_list<const char*> ids)
{
    std::vector<OverviewCardKind> out;
    for (const char* id : ids)
        out.push_back(*OverviewCardRegistry::kind(id));
    return out;
}

TEST(AddCardsTrayTest, CountText)
{
    // Weather counts as available and the other kinds here as hidden. A part whose count is zero
    // is left out together with its comma, so an empty tray gives an empty text and not "0
    // hidden".
    EXPECT_EQ(AddCardsTray::countText(kindsOf({"cpu", "weather"})), "1 hidden, 1 available");
    EXPECT_EQ(AddCardsTray::countText(kindsOf({"weather"})), "1 available");
    EXPECT_EQ(AddCardsTray::countText(kindsOf({"cpu", "gpu"})), "2 hidden");
    EXPECT_EQ(AddCardsTray::countText({}), "");
    EXPECT_EQ(AddCardsTray::logLine(kindsOf({"cpu", "weather"})), "tray cpu,weather \"1 hidden, 1 available\"");
}

TEST(AddCardsTrayTest, RowsOfColumnsWithTheRestLastAndFillersKeepTheTileWidth)
{
    const auto kinds = kindsOf({"cpu", "memory", "gpu", "heat"});
    // Four kinds in three columns fill one row of three and leave heat alone in the second. Zero
    // columns is treated as one, giving four rows of one tile.
    const auto rows = AddCardsTray::rows(kinds, 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 3u);
    EXPECT_EQ(rows[1].size(), 1u);
    EXPECT_EQ(rows[1][0]->id, "heat");
    EXPECT_EQ(AddCardsTray::rows(kinds, 0).size(), 4u) << "at least one column";

    // Drawn: the lone tile of the second row is as wide as those above it.
    PanelHarness h;
    h.mountAt(View(AddCardsTray{kinds, {}, Namespace::make(), 3}).frame(352, std::nullopt, Alignment::top()),
              Size{352, 200}, h.env());
    const auto first = h.element("Add CPU card");
    const auto lone = h.element("Add Heat card");
    ASSERT_TRUE(first && lone);
    // Without fillers the lone tile could stretch over the full 352 width. The check on y makes
    // sure it really sits in a lower row, since equal widths alone would also hold for neighbours.
    EXPECT_NEAR(lone->width, first->width, 0.5);
    EXPECT_GT(lone->y, first->y + 40);
}

// On a computer without a sensor the heat series never fills: the tile says so instead of a blank strip.
TEST(AddCardsTrayTest, TheHeatTileWithNothingToDrawSaysNoSensor)
{
    for (const bool measured : {false, true}) {
        SCOPED_TRACE(measured ? "a temperature" : "no sensor");
        PanelHarness h;
        MetricsSnapshot s = h.model->metrics().snapshot();
        if (!measured) {
            s.thermal = ThermalMetrics::empty();
            s.thermal.stateKnown = false;
        }
        // The sensor reading is applied first and the history replaced after it, so the series is
        // empty at mounting whatever the apply did to it. The assertion below confirms that
        // premise for both runs before anything is drawn.
        h.model->metrics().apply(std::move(s), MetricKinds::sensors, true);
        if (!measured) // nothing was ever read here
            h.model->metrics().setHistory(HistoryKey::cpuTemperature, MetricHistory());
        ASSERT_EQ(h.model->metrics().history(HistoryKey::cpuTemperature).isEmpty(), !measured);
        h.mountAt(View(AddCardsTray{kindsOf({"heat"}), {}, Namespace::make(), 3}).frame(352, std::nullopt, Alignment::top()),
                  Size{352, 120}, h.env());
        EXPECT_EQ(h.text("No sensor") != nullptr, !measured);
        EXPECT_EQ(h.component<Sparkline>() != nullptr, measured);
    }
}

TEST(AddCardsTrayTest, OneLogLinePerCountChange)
{
    PanelHarness h;
    CapturedShellLog log;
    ScopedLogSink scope{log};
    Observable<std::vector<std::string>> ids{std::vector<std::string>{"cpu", "weather"}};
    // A small parent that rebuilds the tray from the observable. Reading with get in body ties it
    // to the ids, so setting them redraws the tray; the defaulted equality compares just the
    // pointer, which stays the same throughout.
    struct Tray {
        Observable<std::vector<std::string>>* ids;
        bool operator==(const Tray&) const = default;
        View body(Ctx&) const
        {
            std::vector<OverviewCardKind> kinds;
            for (const std::string& id : ids->get())
                kinds.push_back(*OverviewCardRegistry::kind(id));
            return AddCardsTray{kinds, {}, Namespace::make(), 3};
        }
    };
    h.mountAt(Tray{&ids}, Size{352, 200}, h.env());
    ids.set({"memory", "weather"}); // the same count text
    // Settling between the two changes lets the memory and weather state be drawn on its own.
    // Without it that state could be skipped, and the test would not show that an unchanged count
    // text logs nothing.
    h.settle();
    ids.set({"memory"});
    h.settle();
    std::vector<std::string> lines;
    for (const std::string& l : log.lines)
        if (l.starts_with("layout tray"))
            lines.push_back(l);
    // Three states give two lines: cpu,weather logs on mounting, memory,weather has the same "1
    // hidden, 1 available" and stays silent, and memory alone changes the text to "1 hidden".
    EXPECT_EQ(lines,
              (std::vector<std::string>{"layout tray cpu,weather \"1 hidden, 1 available\"",
                                        "layout tray memory \"1 hidden\""}));
}

TEST(AddCardsTrayTest, TrayMatchIdsDifferByRoleOnlyUnderReducedMotion)
{
    // With the flag off, card and tile share one id and can be matched as the same thing. With it
    // on, the role suffix makes the ids differ, so the two are no longer paired.
    EXPECT_EQ(TrayMatch::groupID("cpu", TrayMatch::Role::card, false), "tray.cpu");
    EXPECT_EQ(TrayMatch::groupID("cpu", TrayMatch::Role::tile, false), "tray.cpu");
    EXPECT_EQ(TrayMatch::groupID("cpu", TrayMatch::Role::card, true), "tray.cpu.card");
    EXPECT_EQ(TrayMatch::groupID("cpu", TrayMatch::Role::tile, true), "tray.cpu.tile");
}

TEST(WobbleTest, PoseFromTheSeedsHashAndTheWidth)
{
    EXPECT_EQ(Wobble::seedRemainder("cpu"), 785u);
    EXPECT_EQ(Wobble::seedRemainder("memory"), 462u);
    EXPECT_EQ(Wobble::seedRemainder(""), 37u);

    // The remainder becomes a phase in thousandths of a turn: 785 gives 2π × 0.785, whose sine is
    // about -0.976. Times the amplitude of 1.1255 degrees for a width of 112, that is -1.0984 at
    // time 0.
    const Wobble::Pose cpu = Wobble::pose(0, "cpu", 112);
    EXPECT_NEAR(cpu.degrees, -1.0984, 1e-4);
    EXPECT_NEAR(cpu.offsetY, 0.5174, 1e-4);

    // Amplitudes: the peak of the swing over one period.
    const auto amplitude = [](double width) {
        double peak = 0;
        // The swing makes 2.4 turns per unit of time, so dividing by 2.4 spreads the 4000 samples
        // over exactly one period. The seed only shifts the phase, so an empty one gives the same
        // peak as another.
        for (int i = 0; i < 4000; ++i)
            peak = std::max(peak, std::abs(Wobble::pose(i / 4000.0 / 2.4, "", width).degrees));
        return peak;
    };
    // The angle is asin(1.1 / half the width), so the side edges travel about 1.1 whatever the
    // width: 40 gives 1.5758 degrees, 56 gives 1.1255 and 176 gives 0.3581. Widths under 80 are
    // counted as 80, which keeps small cards from tilting further.
    EXPECT_NEAR(amplitude(80), 1.5758, 1e-3);
    EXPECT_NEAR(amplitude(40), 1.5758, 1e-3) << "narrow cards swing like an 80 pt one";
    EXPECT_NEAR(amplitude(112), 1.1255, 1e-3);
    EXPECT_NEAR(amplitude(352), 0.3581, 1e-3);
    // An empty seed's phase is 2π × 0.037.
    const double amp80 = std::asin(1.1 / 40) * 180 / std::numbers::pi;
    EXPECT_NEAR(Wobble::pose(0, "", 80).degrees, std::sin(2 * std::numbers::pi * 0.037) * amp80, 1e-9);
}

TEST(WobbleTest, OnlyAnActiveUnfrozenLiveWobbleAsksForFrames)
{
    const auto runs = [](bool active, std::optional<double> frozen, bool snapshot) {
        Wobble w;
        w.active = active;
        w.frozenTime = frozen;
        w.snapshot = snapshot;
        return w.runs();
    };
    // The first row meets all three conditions, and each row after it breaks just one, so a
    // failure points at the condition that was lost. A frozen time stops the frames even while the
    // wobble is active.
    EXPECT_TRUE(runs(true, std::nullopt, false));
    EXPECT_FALSE(runs(false, std::nullopt, false));
    EXPECT_FALSE(runs(true, 0.11, false));
    EXPECT_FALSE(runs(true, std::nullopt, true));
}

} // namespace overview_edit_test
} // namespace qelvane
