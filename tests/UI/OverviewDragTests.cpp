/*
 * Exercises layout editing on the overview grid: dragging, resizing, autoscrolling and key
 * presses. Most tests call BentoActions directly and then move a fake pointer, with a virtual loop
 * supplying the time; the live tests mount the whole screen and send input events to it. In both,
 * LayoutEditSession holds the passing state of a gesture, while the layout read back through
 * LayoutStore shows what was committed. A gesture has to begin before the pointer moves, because
 * beginning it is what installs the pointer handler. The captured log lines check the order of
 * steps.
 */
#include "LiftedCardProbe.h"
#include "PanelRootHarness.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Beep.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/PointerMonitorKey.h"
#include "Toolkit/Views/ScrollView.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/Overview/LayoutEditKeys.h"
#include "UI/Screens/Overview/OverviewScreen.h"
#include "UI/Screens/Overview/BentoActions.h"
#include "UI/Screens/Overview/GapSlot.h"
#include "UI/Screens/Overview/LayoutKeyHandler.h"
#include "UI/Screens/Overview/ResizeGrip.h"
#include "UI/Screens/Overview/Layout/BentoAutoscroller.h"
#include "UI/Screens/Overview/Layout/LayoutEditSession.h"
#include "UI/Screens/Overview/Layout/LayoutHaptics.h"
#include "Model/Overview/LayoutOps.h"
#include "Model/Overview/LayoutStore.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "Model/Overview/OverviewLayoutResolver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvane {
namespace overview_drag_test {

using namespace views;
using uitest::CapturedShellLog;
using uitest::PanelHarness;

// A window-level pointer monitor the test moves by hand; counts the monitors alive.
struct FakePointer {
    // Filled in by the installer and left in place when a monitor is released, so move() and up()
    // need a gesture to have begun at least once.
    PointerTracker::Handler handler;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    // Counts installations and never goes down, unlike alive: two starts in a row leave installed
    // at 2 and alive at 1.
    int installed = 0;

    PointerTracker::Installer installer()
    {
        return [this](PointerTracker::Handler h) -> std::shared_ptr<void> {
            handler = std::move(h);
            ++installed;
            ++*alive;
            // In DragHarness the pointer is destroyed before the session, whose tracker may still
            // hold a token. The weak reference lets that late release find the counter gone
            // instead of writing to freed memory.
            std::weak_ptr<int> count = alive;
            // The returned token stands for the monitor: dropping its last reference runs this
            // deleter, which lowers the count.
            return std::shared_ptr<void>(new int(0), [count](void* p) {
                delete static_cast<int*>(p);
                if (auto c = count.lock())
                    --*c;
            });
        };
    }
    void move(double x, double y) { handler(PointerTracker::Kind::move, {x, y}); }
    // The release carries an empty point, so a drop that went by it rather than by the last move
    // would land in the wrong place.
    void up() { handler(PointerTracker::Kind::up, {}); }
};

// The actions over the snapshot model, with a session on the harness's loop, a hand-moved pointer, the
// haptics counted and the grid's log lines captured.
struct DragHarness {
    // Members are destroyed in reverse order, so the panel, whose loop the session and its tracker
    // point to, has to stay declared first.
    PanelHarness panel;
    LayoutEditSession session;
    FakePointer pointer;
    CapturedShellLog log;
    // Declared before the sink scope, so the log is still there when the scope ends.
    ScopedLogSink scope{log};
    int haptics = 0;
    std::function<void(LayoutHaptics::Pattern)> oldHook;

    explicit DragHarness(bool reduceMotion = false) : reduce(reduceMotion)
    {
        session.loop = &panel.loop;
        session.tracker.setLoop(&panel.loop);
        session.tracker.setInstaller(pointer.installer());
        // Far from the harness's start, so the first haptic is not held back by the last test's.
        LayoutHaptics::setLast(-1);
        // The hook is global. Each harness keeps the one it replaced and puts it back, so a second
        // harness in the same test counts only its own haptics, provided they are destroyed in
        // reverse order of construction.
        oldHook = LayoutHaptics::setHook([this](LayoutHaptics::Pattern) { ++haptics; });
    }
    ~DragHarness() { LayoutHaptics::setHook(oldHook); }

    bool reduce = false;
    BentoActions actions()
    {
        BentoPacker::Result result;
        return BentoActions::make(
            {.session = &session, .model = panel.model.get(), .result = result, .reduceMotion = reduce});
    }
    // Reads the settings afresh on each call, so it shows committed layouts only; the live order
    // of a drag is in session.dragOrder.
    OverviewLayout layout() const { return LayoutStore(panel.model->settings()).layout(); }
    LayoutOps::Availability available() const
    {
        MetricsStore* metrics = &panel.model->metrics();
        // An id the registry does not know counts as unavailable. The lambda holds a bare pointer
        // to the metrics, so it must not outlive the panel.
        return [metrics](const std::string& id) {
            const OverviewCardKind* k = OverviewCardRegistry::kind(id);
            return k && k->available(*metrics);
        };
    }
    LayoutOps::Order visible() const { return LayoutOps::visibleOrder(layout(), available()); }
    GridFrame frameOf(const std::string& id) const
    {
        // Packs the committed layout, so during a drag this still gives the places from before the
        // reflow.
        const BentoPacker::Result r = LayoutOps::trialPacking(visible(), layout(), available(),
                                                              OverviewCardRegistry::all());
        // The id has to be a visible card; there is no frame to dereference for one that is hidden
        // or unknown.
        return *r.frame(id);
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        // Commit and reset lines are left out so that tests can compare the exact sequence of
        // gesture and key steps.
        for (const std::string& l : log.lines)
            if (l.starts_with("layout ") && !l.starts_with("layout commit") && !l.starts_with("layout reset"))
                out.push_back(l);
        return out;
    }
    void advance(double seconds) { panel.loop.advanceBy(durationFromSeconds(seconds)); }
};

std::string joined(const std::vector<std::string>& ids)
{
    // Builds the form the log uses for an order: {"cpu", "memory"} gives "cpu,memory", and an
    // empty list gives an empty string.
    std::string out;
    for (const std::string& id : ids)
        out += (out.empty() ? "" : ",") + id;
    return out;
}

// Lifts `id` by its centre (the grid's origin at the window's).
void lift(DragHarness& h, const BentoActions& a, const std::string& id)
{
    const GridFrame f = h.frameOf(id);
    // Start and current point are the same, so the card is picked up with no translation and
    // cannot reorder yet. What follows comes from the fake pointer.
    a.drag(id, {f.centre(), f.centre()}, f);
}

TEST(OverviewDragTest, ADragReflowsLiveAndTheDropCommitsTheLiveOrder)
{
    DragHarness h;
    const LayoutOps::Order before = h.visible();
    // The checks on size and names guard the indices below and tie the test to the default order.
    ASSERT_GE(before.size(), 3u);
    ASSERT_EQ(before[0], "cpu");
    ASSERT_EQ(before[1], "memory");
    const BentoActions a = h.actions();
    lift(h, a, "cpu");
    EXPECT_EQ(h.session.dragID.peek(), "cpu");
    EXPECT_EQ(h.session.selectedID.peek(), "cpu");
    EXPECT_FALSE(h.session.dragOrder.peek().has_value()) << "no reorder while the card is in its slot";

    const GridPoint memory = h.frameOf("memory").centre();
    h.pointer.move(memory.x, memory.y);
    // The expected order is worked out with the same operation the model offers: cpu moved to
    // index 1 puts memory first and cpu second.
    LayoutOps::Order live = LayoutOps::moving("cpu", 1, before);
    ASSERT_TRUE(h.session.dragOrder.peek().has_value());
    EXPECT_EQ(*h.session.dragOrder.peek(), live);
    EXPECT_EQ(h.layout().cards.front().id, "cpu") << "nothing is committed before the drop";

    h.pointer.up();
    EXPECT_FALSE(h.session.dragID.peek().has_value());
    EXPECT_FALSE(h.session.dragOrder.peek().has_value());
    EXPECT_EQ(h.visible(), live);
    // Exactly one reflow line is expected, since the single move changes the order once and the
    // drop adds no further change.
    EXPECT_EQ(h.lines(),
              (std::vector<std::string>{"layout drag begin cpu", "layout reflow " + joined(live),
                                        "layout drop cpu order " + joined(live)}));
    // The gesture's own end after the tracker's release does nothing.
    a.endDrag("cpu");
    EXPECT_EQ(h.lines().size(), 3u);
}

TEST(OverviewDragTest, ADropWithoutReorderIsUnchangedAndAReturnToTheStartRestoresTheLayout)
{
    {
        DragHarness h;
        const OverviewLayout before = h.layout();
        const BentoActions a = h.actions();
        lift(h, a, "cpu");
        // The medium cpu card is 172 by 160 with its centre at (86, 80), so this is 4 pt each way
        // and stays within its own place.
        h.pointer.move(90, 84);
        // Ends the drag through the action instead of the pointer's release; both ways have to
        // finish it.
        a.endDrag("cpu");
        EXPECT_EQ(h.layout(), before);
        EXPECT_EQ(h.lines().back(), "layout drop cpu order unchanged");
    }
    DragHarness h;
    const OverviewLayout before = h.layout();
    const LayoutOps::Order start = h.visible();
    const BentoActions a = h.actions();
    lift(h, a, "cpu");
    const GridPoint home = h.frameOf("cpu").centre();
    const GridPoint memory = h.frameOf("memory").centre();
    h.pointer.move(memory.x, memory.y);
    // Going back over the start makes a second reorder that restores the first order; it does not
    // clear the live order.
    h.pointer.move(home.x, home.y);
    h.pointer.up();
    // The live order holds a value again equal to the start, so the line names the order instead
    // of saying "unchanged", although the stored layout is the same.
    EXPECT_EQ(h.lines().back(), "layout drop cpu order " + joined(start));
    EXPECT_EQ(h.layout(), before);
}

TEST(OverviewDragTest, TheFirstEventCanAlreadyReorder)
{
    DragHarness h;
    const BentoActions a = h.actions();
    const GridFrame cpu = h.frameOf("cpu");
    const GridPoint memory = h.frameOf("memory").centre();
    // The gesture starts at the card's centre and is already over the memory card when it claims.
    a.drag("cpu", {cpu.centre(), memory}, cpu);
    ASSERT_TRUE(h.session.dragOrder.peek().has_value());
    EXPECT_EQ(h.session.dragOrder.peek()->front(), "memory");
    // The translation runs from the gesture's start, not from the event that claimed it. With
    // centres at x 86 and 266 on the same row it is 180 across and 0 down.
    EXPECT_EQ(h.session.dragTranslation.peek(), (GridSize{memory.x - cpu.midX(), 0}));
}

TEST(OverviewDragTest, TiltFollowsTheSpeedRestsAfterAPauseAndNeverTurnsUnderReduceMotion)
{
    for (const bool reduce : {false, true}) {
        DragHarness h(reduce);
        const BentoActions a = h.actions();
        lift(h, a, "gpu");
        const GridPoint c = h.frameOf("gpu").centre();
        // 900 pt/s to the right: 15 pt every 1/60 s.
        for (int i = 1; i <= 30; ++i) {
            // Time passes before each move, so successive events are 1/60 s apart and have a
            // speed; moves at one instant would have none.
            h.advance(1.0 / 60);
            h.pointer.move(c.x + 15 * i, c.y);
        }
        // With reduced motion the same movement must leave both the tilt and the reorder pulse
        // off.
        if (reduce) {
            EXPECT_EQ(h.session.dragTilt.peek(), 0);
            EXPECT_FALSE(h.session.dragPulse.peek());
            continue;
        }
        // Half a second of steady movement brings the tilt close to 3; the tolerance leaves room
        // for it not having quite arrived.
        EXPECT_NEAR(h.session.dragTilt.peek(), 3, 0.16);
        h.advance(0.07);
        EXPECT_GT(h.session.dragTilt.peek(), 2.5) << "still moving 70 ms after the last move";
        // 70 ms and 20 ms add up to 90 ms without a move, so the rest has to set in between those
        // two marks. It clears the speed too, or the next move would start from the old one.
        h.advance(0.02);
        EXPECT_EQ(h.session.dragTilt.peek(), 0);
        EXPECT_EQ(h.session.velocityX, 0);
    }
}

TEST(OverviewDragTest, AReorderPulsesForAMomentAndHapticsKeepTheirGap)
{
    DragHarness h;
    const BentoActions a = h.actions();
    lift(h, a, "cpu");
    const GridPoint memory = h.frameOf("memory").centre();
    h.pointer.move(memory.x, memory.y);
    EXPECT_TRUE(h.session.dragPulse.peek());
    // The pulse must still be on after 0.1 s and off after 0.12 s, which brackets its length
    // without fixing it exactly.
    h.advance(0.1);
    EXPECT_TRUE(h.session.dragPulse.peek());
    h.advance(0.02);
    EXPECT_FALSE(h.session.dragPulse.peek());
    h.pointer.up();
    // Start, reorder and drop, the first two at the same moment: two haptics.
    EXPECT_EQ(h.haptics, 2);

    // Constructing this harness resets the last haptic time and takes over the hook, so h.haptics
    // stays as it was checked above.
    DragHarness quick;
    const BentoActions b = quick.actions();
    lift(quick, b, "cpu");
    // The point was measured in the first harness; it holds here because both start from the same
    // default layout.
    quick.pointer.move(memory.x, memory.y);
    quick.advance(0.05);
    quick.pointer.up();
    EXPECT_EQ(quick.haptics, 1) << "start, reorder and drop within 0.06 s";
}

TEST(OverviewDragTest, TheLandingMarkShowsBrieflyAndNotUnderReduceMotion)
{
    for (const bool reduce : {false, true}) {
        DragHarness h(reduce);
        const std::size_t timers = h.panel.loop.pendingTimerCount(); // the model's own
        const BentoActions a = h.actions();
        lift(h, a, "heat");
        // Released without a move: the landing mark belongs to the drop itself and does not need a
        // reorder.
        h.pointer.up();
        EXPECT_EQ(h.session.landedID.peek().has_value(), !reduce);
        // After 0.15 s the mark must be gone, and its timer with it, so the count below is back to
        // the value taken before the lift.
        h.advance(0.15);
        EXPECT_FALSE(h.session.landedID.peek().has_value());
        EXPECT_EQ(h.panel.loop.pendingTimerCount(), timers) << "nothing left scheduled after a drop";
    }
}

TEST(OverviewDragTest, EndingEditingDuringADragStopsTrackingAndScrolling)
{
    DragHarness h;
    h.session.autoscroll = std::make_unique<BentoAutoscroller>(h.panel.loop);
    // Has no room to scroll, so the test sees whether the autoscroller runs without anything
    // moving.
    struct StillScroller final : BentoAutoscroller::Scroller {
        GridFrame viewport() const override { return {0, 0, 360, 500}; }
        double offset() const override { return 0; }
        double maxOffset() const override { return 0; }
        void setOffset(double) override {}
    } scroller;
    h.session.autoscroll->scrollView = &scroller;
    // Taken before the lift, because the model has timers of its own and the count cannot be
    // expected to reach zero.
    const std::size_t timers = h.panel.loop.pendingTimerCount(); // the model's own
    const BentoActions a = h.actions();
    a.beginEditing(std::nullopt);
    lift(h, a, "cpu");
    EXPECT_TRUE(h.session.autoscroll->running());
    EXPECT_EQ(*h.pointer.alive, 1);
    // No release ever comes from the pointer here, so ending the edit mode has to drop the monitor
    // and the scroll timer itself, and at once: the loop is not run before the checks.
    a.endEditing();
    EXPECT_FALSE(h.session.autoscroll->running());
    EXPECT_EQ(*h.pointer.alive, 0);
    EXPECT_EQ(h.panel.loop.pendingTimerCount(), timers) << "no timer while nothing is dragged";
    // The scroller is a local declared after the harness and so destroyed before it. Dropping the
    // autoscroller here keeps it from outliving the object it points to.
    h.session.autoscroll.reset();
}

TEST(OverviewResizeTest, TheDeadZoneKeepsTheStartSizeAndCommitsNothing)
{
    DragHarness h;
    const OverviewLayout before = h.layout();
    const BentoActions a = h.actions();
    const GridFrame cpu = h.frameOf("cpu");
    // The press is 10 pt inside the corner; the size follows the movement from this point, not the
    // pointer's absolute place.
    const GridPoint corner{cpu.maxX() - 10, cpu.maxY() - 10};
    a.resize("cpu", {corner, corner}, cpu);
    EXPECT_EQ(h.session.resizeID.peek(), "cpu");
    EXPECT_EQ(h.session.resizeSize.peek(), CardSize::medium);
    h.pointer.move(corner.x + 200, corner.y + 200); // far: large
    EXPECT_EQ(h.session.resizeSize.peek(), CardSize::large);
    // 8 pt each way is about 11.3 pt along the diagonal, still inside the dead zone, so the size
    // returns to the one the card started with.
    h.pointer.move(corner.x + 8, corner.y + 8); // back within 12 pt
    EXPECT_EQ(h.session.resizeSize.peek(), CardSize::medium);
    EXPECT_EQ(h.session.resizeTranslation.peek(), (GridSize{8, 8}));
    h.pointer.up();
    // The gesture passed through large, but only the size at the release counts, and that is the
    // starting one.
    EXPECT_EQ(h.layout(), before);
    EXPECT_FALSE(h.session.resizeID.peek().has_value());
    // A snap line appears only when the size changes: none at the start, one for large and one for
    // the way back to medium.
    EXPECT_EQ(h.lines(),
              (std::vector<std::string>{"layout resize begin cpu", "layout resize snap cpu large",
                                        "layout resize snap cpu medium", "layout resize end cpu medium"}));
}

TEST(OverviewResizeTest, ASmallCardDraggedOutSnapsToMediumAndCommits)
{
    DragHarness h;
    const BentoActions a = h.actions();
    const GridFrame gpu = h.frameOf("gpu");
    // Makes sure the card starts out small, since the distances below are chosen for that size.
    ASSERT_EQ(gpu.width, 112);
    const GridPoint corner{gpu.maxX() - 10, gpu.maxY() - 10};
    a.resize("gpu", {corner, corner}, gpu);
    // From 112 by 104 this reaches 180 by 160, which is medium's height and 8 pt more than its
    // width of 172.
    h.pointer.move(corner.x + 68, corner.y + 56);
    EXPECT_EQ(h.session.resizeSize.peek(), CardSize::medium);
    a.endResize("gpu");
    const OverviewLayout after = h.layout();
    const auto card = std::ranges::find(after.cards, std::string("gpu"), &OverviewLayout::Card::id);
    // The iterator is dereferenced next, so a missing card has to stop the test here.
    ASSERT_NE(card, after.cards.end());
    EXPECT_EQ(card->size, CardSize::medium);
    EXPECT_EQ(h.lines().back(), "layout resize end gpu medium");
    EXPECT_EQ(*h.pointer.alive, 0);
}

TEST(OverviewResizeTest, UnknownIdsAndSecondStartsAreIgnored)
{
    DragHarness h;
    const BentoActions a = h.actions();
    // The points describe a real 50 pt movement, so it is the unknown id alone that keeps the
    // resize from starting.
    a.resize("nope", {{0, 0}, {50, 50}}, {0, 0, 112, 104});
    EXPECT_FALSE(h.session.resizeID.peek().has_value());
    EXPECT_EQ(h.pointer.installed, 0);
    const GridFrame cpu = h.frameOf("cpu");
    a.resize("cpu", {{160, 150}, {160, 150}}, cpu);
    // Taken up, this second call would mean a movement of 240 by 250 pt and a larger size. It is
    // ignored because a resize of the card is already under way, and no second monitor is
    // installed.
    a.resize("cpu", {{160, 150}, {400, 400}}, cpu);
    EXPECT_EQ(h.pointer.installed, 1);
    EXPECT_EQ(h.session.resizeSize.peek(), CardSize::medium) << "later gesture changes are the tracker's";
    // Ending another card's resize must leave the running one alone.
    a.endResize("memory");
    EXPECT_EQ(h.session.resizeID.peek(), "cpu");
}

TEST(OverviewResizeTest, TheGhostStaysInTheGridAndNeverUnder60Points)
{
    struct Case {
        GridFrame start;
        double dx, dy;
        GridFrame ghost;
    };
    // The grid is 352 pt wide. A card from 240 that is 112 wide already touches the edge, so 500
    // more adds nothing. 112 + 60 = 172 fits, and 104 + 900 = 1004 shows that the height has no
    // upper limit. 112 - 100 = 12 and 104 - 100 = 4 are both raised to 60. From 300 only 52 pt are
    // left, so the edge wins over the minimum of 60.
    const Case cases[] = {
        {{240, 0, 112, 104}, 500, 0, {240, 0, 112, 104}},
        {{0, 0, 112, 104}, 60, 900, {0, 0, 172, 1004}},
        {{0, 0, 112, 104}, -100, -100, {0, 0, 60, 60}},
        {{300, 0, 52, 20}, -10, 0, {300, 0, 52, 60}}, // the grid's edge comes before the minimum
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResizeGhost::frame(c.start, c.dx, c.dy), c.ghost) << c.start.x << " " << c.dx;
}

// A scroll view over window y 100 … 500 with 1000 pt of content below.
struct FakeScroller final : BentoAutoscroller::Scroller {
    GridFrame frame{0, 100, 360, 400};
    double at = 200;
    double max = 1000;
    GridFrame viewport() const override { return frame; }
    double offset() const override { return at; }
    double maxOffset() const override { return max; }
    // Takes any value without clamping, so staying between 0 and the maximum is up to the
    // autoscroller under test.
    void setOffset(double o) override { at = o; }
};

TEST(BentoAutoscrollerTest, BandsScrollTowardsTheirEdgeFasterNearer)
{
    struct Case {
        const char* name;
        double y;
        double viewportHeight;
        double moved; // per tick; positive towards the end
    };
    // The top band is 44 pt deep from the viewport's top at y 100. At 110 the pointer is 10 pt in,
    // so the step is 14 * (44 - 10) / 44 upwards. Outside the edge the step is the full 14, as at
    // y 50, but a pointer as far away as y 20 no longer scrolls.
    const Case cases[] = {
        {"10 pt inside the top", 110, 400, -14.0 * 34 / 44},
        {"50 pt above the top", 50, 400, -14},
        {"80 pt above the top", 20, 400, 0},
        {"20 pt above the bottom, inset 32", 480, 400, 14},
        {"76 pt above the bottom", 424, 400, 0},
        {"the middle", 300, 400, 0},
        {"both bands", 130, 60, -14.0 * 14 / 44},
    };
    for (const Case& c : cases) {
        VirtualMainLoop loop;
        BentoAutoscroller auto_(loop);
        FakeScroller view;
        // The bottom line lies 32 pt above the viewport's end: 500 - 32 = 468. So 480 is past it
        // and moves the full 14, while 424 is exactly 44 pt short and moves nothing. With a height
        // of 60 the line is at 128 and y 130 falls into both bands; the top one wins with 14 * (44
        // - 30) / 44.
        view.frame.height = c.viewportHeight;
        auto_.scrollView = &view;
        std::vector<double> scrolled;
        auto_.onScroll = [&](double d) { scrolled.push_back(d); };
        auto_.pointerInWindow = GridPoint{10, c.y};
        auto_.start();
        // One tick long, so the offset changes by a single step and can be compared with the table
        // directly.
        loop.advanceBy(durationFromSeconds(1.0 / 60));
        EXPECT_NEAR(view.at - 200, c.moved, 1e-9) << c.name;
        // The callback must stay silent when nothing moves, and otherwise report the signed
        // distance exactly once.
        if (c.moved == 0)
            EXPECT_TRUE(scrolled.empty()) << c.name;
        else
            EXPECT_EQ(scrolled, std::vector<double>{view.at - 200}) << c.name;
    }
    EXPECT_NEAR(14.0 * 34 / 44, 10.82, 0.005);
}

TEST(BentoAutoscrollerTest, ClampedEndsCallNothingAndAStoppedScrollerForgetsThePointer)
{
    VirtualMainLoop loop;
    FakeScroller view;
    int calls = 0;
    {
        BentoAutoscroller a(loop);
        a.scrollView = &view;
        a.onScroll = [&](double) { ++calls; };
        // Already at the start with the pointer in the top band: the wanted step is clamped away,
        // so the callback must not hear of it. The same is tried at the far end with y 495.
        view.at = 0;
        a.pointerInWindow = GridPoint{10, 105};
        a.start();
        loop.advanceBy(durationFromSeconds(0.1));
        EXPECT_EQ(view.at, 0);
        view.at = view.max;
        a.pointerInWindow = GridPoint{10, 495};
        loop.advanceBy(durationFromSeconds(0.1));
        EXPECT_EQ(view.at, view.max);
        EXPECT_EQ(calls, 0);

        view.at = 200;
        // Stopping drops the timer and also the pointer. Otherwise the restart below would go on
        // scrolling towards a place the pointer may have left.
        a.stop();
        EXPECT_FALSE(a.running());
        EXPECT_EQ(loop.pendingTimerCount(), 0u);
        a.start();
        EXPECT_TRUE(a.running());
        loop.advanceBy(durationFromSeconds(0.1));
        EXPECT_EQ(view.at, 200) << "no pointer since the restart";
        a.pointerInWindow = GridPoint{10, 105};
        // One tick with a pointer in the band gives the first and only call of this test.
        loop.advanceBy(durationFromSeconds(1.0 / 60));
        EXPECT_EQ(calls, 1);
    }
    // The autoscroller went while running: its timer went with it.
    EXPECT_EQ(loop.pendingTimerCount(), 0u);
    // Without a scroll view nothing starts.
    BentoAutoscroller idle(loop);
    // running() must stay false here, since there is nothing whose offset could change.
    idle.start();
    EXPECT_FALSE(idle.running());
}

TEST(PointerTrackerTest, OneMonitorAtATimeReleasedOnStopOrDestruction)
{
    VirtualMainLoop loop;
    FakePointer pointer;
    std::vector<GridPoint> moves;
    int ups = 0;
    {
        PointerTracker t;
        t.setLoop(&loop);
        t.setInstaller(pointer.installer());
        t.start([&](GridPoint p) { moves.push_back(p); }, [&] { ++ups; });
        // The second start replaces the first monitor instead of adding one, so a move reaches a
        // single callback and is recorded once below.
        t.start([&](GridPoint p) { moves.push_back(p); }, [&] { ++ups; });
        EXPECT_EQ(*pointer.alive, 1);
        pointer.move(10, 30);
        EXPECT_EQ(t.lastEventPoint(), (GridPoint{10, 30}));
        // The release has a position of its own, but it must not be reported as a move: the list
        // keeps its one entry.
        pointer.handler(PointerTracker::Kind::up, {12, 40});
        EXPECT_EQ(moves, (std::vector<GridPoint>{{10, 30}}));
        EXPECT_EQ(ups, 1);
        t.stop();
        // Stopping again must be harmless, since a gesture can be ended from more than one side.
        t.stop();
        EXPECT_EQ(*pointer.alive, 0);
        EXPECT_FALSE(t.lastEventPoint().has_value());
        // A stopped tracker can be used again. This start is left running so that the end of the
        // scope tests the destructor.
        t.start([](GridPoint) {}, [] {});
        EXPECT_EQ(*pointer.alive, 1);
    }
    EXPECT_EQ(*pointer.alive, 0) << "a tracker destroyed while tracking removes its monitor";

    // Stopping from inside the monitor's own handler lets it go after the handler.
    PointerTracker t;
    // Letting go later needs a loop to wait on, so the tracker gets one before it starts.
    t.setLoop(&loop);
    t.setInstaller(pointer.installer());
    // Destroying the monitor here would destroy the handler while it is still running.
    t.start([](GridPoint) {}, [&t] { t.stop(); });
    pointer.up();
    // Tracking ends at once, while the monitor itself lives until the loop runs; the two checks
    // keep these moments apart.
    EXPECT_FALSE(t.tracking());
    EXPECT_EQ(*pointer.alive, 1);
    loop.runUntilIdle();
    EXPECT_EQ(*pointer.alive, 0);
}

// Key presses in edit mode against the default layout, with the beeps counted.
struct KeyHarness : DragHarness {
    int beeps = 0;
    // Installed as the member is initialised, after the base and the counter exist. The destructor
    // puts the old hook back, so nothing calls into a harness that is gone.
    std::function<void()> oldBeep = setBeepHook([this] { ++beeps; });
    ~KeyHarness() { setBeepHook(oldBeep); }

    bool press(int key, int modifiers = 0, std::string text = {})
    {
        InputEvent e;
        e.kind = InputEvent::Kind::keyDown;
        e.key = key;
        e.modifiers = modifiers;
        e.text = std::move(text);
        // Layout and packing are computed for each press, so a key sees what the key before it
        // committed.
        const OverviewLayout stored = layout();
        // An empty packing stands in for a grid without cards, whatever the stored layout holds.
        const BentoPacker::Result result = empty
            ? BentoPacker::Result{}
            : LayoutOps::trialPacking(visible(), stored, available(), OverviewCardRegistry::all());
        BentoPacker::Result shown = result;
        const BentoActions a = BentoActions::make({.session = &session, .model = panel.model.get(), .result = shown});
        return LayoutKeyHandler{session, *panel.model, stored, shown, a, false}.handle(e);
    }
    bool empty = false;
};

constexpr int kEscape = 0x01000000, kReturn = 0x01000004, kBackspace = 0x01000003, kDelete = 0x01000007;
constexpr int kLeft = 0x01000012, kRight = 0x01000014, kDown = 0x01000015;

TEST(LayoutKeysTest, EscapeAndReturnEndEditingWhateverIsSelected)
{
    for (const int key : {kEscape, kReturn}) {
        KeyHarness h;
        h.panel.nav().editingLayout.set(true);
        h.session.selectedID.set("cpu");
        // Alt is held to show that a modifier does not keep these keys from ending the edit mode.
        EXPECT_TRUE(h.press(key, InputEvent::alt));
        EXPECT_FALSE(h.panel.nav().editingLayout.peek());
        EXPECT_EQ(h.beeps, 0);
    }
}

TEST(LayoutKeysTest, ArrowsSelectAndMoveTheSelectionWithoutASound)
{
    KeyHarness h;
    // With nothing selected the first arrow only picks a starting card; the direction counts from
    // the second press on.
    EXPECT_TRUE(h.press(kRight));
    EXPECT_EQ(h.session.selectedID.peek(), "cpu") << "the first card of the reading order";
    EXPECT_TRUE(h.press(kRight));
    EXPECT_EQ(h.session.selectedID.peek(), "memory");
    // Memory reaches the right edge of its row. The key is still claimed, so it does not go on to
    // other handlers, and it makes no sound.
    EXPECT_TRUE(h.press(kRight));
    EXPECT_EQ(h.session.selectedID.peek(), "memory") << "nothing further right";
    EXPECT_EQ(h.beeps, 0);

    KeyHarness none;
    none.empty = true;
    EXPECT_FALSE(none.press(kDown)) << "an empty grid leaves the arrow to others";
}

TEST(LayoutKeysTest, RefusedEditsBeepAndStillCount)
{
    struct Case {
        const char* name;
        std::optional<std::string> selected;
        int key;
        int modifiers;
        std::string text;
        bool handled;
        int beeps;
    };
    // Claiming a key and beeping are separate results. An edit without a selection or a blocked
    // nudge does both, a size step past the last size is claimed silently, and a plain letter is
    // left to others.
    const Case cases[] = {
        {"Alt+arrow without a selection", std::nullopt, kRight, InputEvent::alt, "", true, 1},
        {"Delete without a selection", std::nullopt, kDelete, 0, "", true, 1},
        {"Backspace without a selection", std::nullopt, kBackspace, 0, "", true, 1},
        {"] without a selection", std::nullopt, 0x5d, 0, "]", true, 1},
        {"blocked nudge", "cpu", kLeft, InputEvent::alt, "", true, 1},
        {"] at the last size", "cpu", 0x5d, 0, "]", true, 0},
        {"a letter", "cpu", 0x41, 0, "a", false, 0},
        {"a letter without a selection", std::nullopt, 0x41, 0, "a", false, 0},
    };
    for (const Case& c : cases) {
        KeyHarness h;
        h.session.selectedID.set(c.selected);
        // This case needs the card to be large beforehand. It is picked out by its name, so
        // renaming it in the table would silently drop the setup.
        if (std::string(c.name) == "] at the last size") {
            const OverviewLayout l = LayoutOps::setting(CardSize::large, "cpu", h.layout());
            LayoutStore(h.panel.model->settings()).commit(l);
        }
        // Read after the setup commit, so that only the key press itself could make a difference.
        const OverviewLayout before = h.layout();
        EXPECT_EQ(h.press(c.key, c.modifiers, c.text), c.handled) << c.name;
        EXPECT_EQ(h.beeps, c.beeps) << c.name;
        EXPECT_EQ(h.layout(), before) << c.name;
    }
    KeyHarness h;
    h.session.selectedID.set("cpu");
    h.press(kLeft, InputEvent::alt);
    // A refused nudge is still logged, marked as blocked, with no other line beside it.
    EXPECT_EQ(h.lines(), std::vector<std::string>{"layout key move cpu left blocked"});
}

TEST(LayoutKeysTest, NudgesSizeStepsAndDeleteEditTheSelectedCard)
{
    KeyHarness h;
    h.session.selectedID.set("cpu");
    EXPECT_TRUE(h.press(kRight, InputEvent::alt));
    // The selection goes by id rather than by place, so it stays on the card that moved.
    EXPECT_EQ(h.session.selectedID.peek(), "cpu");
    EXPECT_EQ(h.visible()[1], "cpu");
    EXPECT_EQ(h.lines(), std::vector<std::string>{"layout key move cpu right"});
    EXPECT_TRUE(h.press(0x5b, 0, "["));
    // Reads the stored layout again on each call. The id has to be in it, since the search result
    // is dereferenced unchecked.
    const auto sizeOf = [&](const std::string& id) {
        const OverviewLayout l = h.layout();
        return std::ranges::find(l.cards, id, &OverviewLayout::Card::id)->size;
    };
    EXPECT_EQ(sizeOf("cpu"), CardSize::small);
    // Small is the end of the scale: the key is still handled, the size stays and there is no
    // beep.
    EXPECT_TRUE(h.press(0x5b, 0, "["));
    EXPECT_EQ(sizeOf("cpu"), CardSize::small);
    EXPECT_TRUE(h.press(kBackspace));
    const OverviewLayout l = h.layout();
    // Deleting only hides: the card is still found in the layout with its entry intact, so it can
    // be shown again.
    EXPECT_TRUE(std::ranges::find(l.cards, std::string("cpu"), &OverviewLayout::Card::id)->hidden);
    EXPECT_EQ(h.beeps, 0);
}

TEST(ResizeGripTest, LooksFootprintsAndTheCornerArc)
{
    struct Look {
        bool active, hovered, emphasized;
        ResizeGrip::Look look;
    };
    // Each row after the first turns on one flag alone, which shows what that flag changes against
    // the resting look.
    const Look looks[] = {
        {false, false, false, {false, 3.5, 0, 2, 0.35}},
        {false, false, true, {true, 3.5, 0.4, 2, 1}},
        {false, true, false, {true, 4, 0.4, 2, 1}},
        {true, false, false, {true, 4, 0.4, 4, 1}},
    };
    for (const Look& l : looks)
        EXPECT_EQ(ResizeGrip::look(l.active, l.hovered, l.emphasized), l.look) << l.active << l.hovered << l.emphasized;

    struct Foot {
        GridSpan span;
        std::int64_t cols, rows;
    };
    // Columns are capped at 6, so 8 lights 6 and 0 lights none. Rows are halved, rounded up and
    // capped at 4: 3 gives 2, 8 gives 4, and 9 would give 5 but stays at 4.
    const Foot feet[] = {{{2, 4}, 2, 2}, {{3, 6}, 3, 3}, {{6, 3}, 6, 2}, {{6, 8}, 6, 4},
                         {{6, 4}, 6, 2}, {{1, 1}, 1, 1}, {{8, 9}, 6, 4}, {{0, 2}, 0, 1}};
    for (const Foot& f : feet) {
        EXPECT_EQ(FootprintIcon::litColumns(f.span), f.cols) << f.span.cols << "x" << f.span.rows;
        EXPECT_EQ(FootprintIcon::litRows(f.span), f.rows) << f.span.cols << "x" << f.span.rows;
    }
    EXPECT_EQ(SizePill::leadingPadding(true), 7);
    EXPECT_EQ(SizePill::leadingPadding(false), 10);

    // A rectangle narrower than the radius rounds with its width: the bracket ends on the bottom edge.
    const gfx::Path narrow = CornerArc{10}.path(Rect{0, 0, 6, 18});
    const auto& e = narrow.elements();
    // The elements are indexed below, so a shorter path has to stop the test first.
    ASSERT_GE(e.size(), 3u);
    // The width of 6 replaces the radius of 10: the path runs from (6, 0) down to 18 - 6 = 12 and
    // then curves to (0, 18).
    EXPECT_EQ(e.front().points[0], (gfx::Point{6, 0}));
    EXPECT_EQ(e.back().end(), (gfx::Point{0, 18}));
    // The arc starts 6 pt above the bottom (the line down ends there).
    EXPECT_EQ(e[1].end(), (gfx::Point{6, 12}));
    const gfx::Rect box = narrow.boundingBox();
    // The curve must not bulge past the right or the bottom edge of the rectangle.
    EXPECT_NEAR(box.x + box.width, 6, 1e-9);
    EXPECT_NEAR(box.y + box.height, 18, 1e-9);
}

// The Overview screen in edit mode on a host with a hand-fed window-level pointer monitor: events go to
// the host (its gestures) and to the monitor, as the live window hands them to both.
struct LiveGrid : PanelHarness {
    LayoutEditSession session;
    // Empty while no monitor is installed, which is how the tests tell whether a drag is following
    // the pointer at window level.
    EventMonitor::Handler monitor;
    CapturedShellLog log;
    ScopedLogSink scope{log};
    std::shared_ptr<ManualAnimationClock> animations = std::make_shared<ManualAnimationClock>(0);

    class HandMonitor final : public EventMonitor {
    public:
        // Writes its handler into the harness's slot and empties the slot when destroyed. The slot
        // serves one monitor at a time, and the harness has to outlive the monitor.
        HandMonitor(Handler* slot, Handler h) : m_slot(slot) { *m_slot = std::move(h); }
        ~HandMonitor() override { *m_slot = {}; }

    private:
        Handler* m_slot;
    };

    LiveGrid()
    {
        LayoutHaptics::setLast(-1);
        // Set before the screen is mounted, so it comes up in edit mode from the start.
        nav().editingLayout.set(true);
        size = Size{352, 900};
        EventMonitor::Handler* slot = &monitor;
        const PointerMonitorInstaller monitors{[slot](EventMonitor::Handler h) -> std::unique_ptr<EventMonitor> {
                                                   return std::make_unique<HandMonitor>(slot, std::move(h));
                                               },
                                               this};
        host = std::make_unique<Host>(
            View(OverviewScreen{}),
            env(false).with<LayoutSessionOverrideKey>(&session).with<PointerMonitorKey>(monitors).with<UIRuntimeKey>(
                UIRuntime::on(loop, clock)));
        host->setClock(animations);
        settle();
        // Gives opening animations two seconds to run out, so they do not mix with the ones a test
        // starts.
        animations->advanceBy(2);
        settle();
    }
    ~LiveGrid()
    {
        // The host belongs to the base class and would otherwise be destroyed after the session
        // and the monitor slot, which the mounted screen still uses.
        host.reset();
        loop.runUntilIdle(); // monitors let go after their handler
    }
    // Turns grid coordinates into window coordinates. It depends on the origin the grid reported
    // to the session, so it is right only after the first layout.
    Point window(GridPoint p) const { return {session.bentoOrigin.x + p.x, session.bentoOrigin.y + p.y}; }
    void send(InputEvent::Kind kind, Point at)
    {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        e.globalPosition = at;
        e.button = kind == InputEvent::Kind::pointerMove ? InputEvent::Button::none : InputEvent::Button::primary;
        // Events are 10 ms apart and never share a timestamp.
        e.timestamp = (now += 0.01);
        // The monitor hears the event before the host does. The handler may end the drag in this
        // call; the slot stays filled meanwhile, because the tracker lets go of its monitor only
        // when the loop runs.
        if (monitor)
            monitor(e);
        host->handle(e);
        settle();
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        // Drops commit, frame and tray lines as well, leaving the steps of the gestures.
        for (const std::string& l : log.lines)
            if (l.starts_with("layout ") && !l.starts_with("layout commit") && !l.starts_with("layout frame") &&
                !l.starts_with("layout tray"))
                out.push_back(l);
        return out;
    }
    OverviewLayout layout() const { return LayoutStore(model->settings()).layout(); }
};

TEST(OverviewLiveDragTest, APointerDragThroughTheCardsGestureReordersAndDrops)
{
    LiveGrid g;
    ASSERT_GT(g.session.bentoOrigin.y, 0) << "the grid reported its place in the window";
    // The places of the first two medium cards, written out: 172 wide with a gap of 8, so the
    // second starts at 180.
    const GridFrame cpu{0, 0, 172, 160};
    const GridFrame memory{180, 0, 172, 160};
    g.send(InputEvent::Kind::pointerDown, g.window(cpu.centre()));
    // The press alone starts nothing; these 5 pt are past the 3 pt that separate a click from a
    // drag.
    g.send(InputEvent::Kind::pointerMove, g.window({cpu.midX() + 5, cpu.midY()}));
    EXPECT_EQ(g.session.dragID.peek(), "cpu");
    ASSERT_TRUE(g.monitor) << "the drag follows the pointer at window level";
    // Runs from x 106 to 266 in steps of 20, so the last move is exactly on memory's centre.
    for (double x = cpu.midX() + 20; x <= memory.midX(); x += 20)
        g.send(InputEvent::Kind::pointerMove, g.window({x, cpu.midY()}));
    ASSERT_TRUE(g.session.dragOrder.peek().has_value());
    EXPECT_EQ(g.session.dragOrder.peek()->front(), "memory");
    g.send(InputEvent::Kind::pointerUp, g.window(memory.centre()));
    EXPECT_FALSE(g.session.dragID.peek().has_value());
    g.loop.runUntilIdle();
    EXPECT_FALSE(g.monitor) << "the monitor goes once the release's handler has returned";
    EXPECT_EQ(g.layout().cards[0].id, "memory");
    EXPECT_EQ(g.layout().cards[1].id, "cpu");
    const std::vector<std::string> lines = g.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "layout drag begin cpu");
    // Only the beginning of the order is compared, which leaves the test independent of the cards
    // after the first two.
    EXPECT_TRUE(lines[1].starts_with("layout reflow memory,cpu,"));
    EXPECT_TRUE(lines.back().starts_with("layout drop cpu order memory,cpu,"));
}

TEST(OverviewLiveDragTest, AClickSelectsAndTheCornerResizes)
{
    LiveGrid g;
    const GridFrame cpu{0, 0, 172, 160};
    g.send(InputEvent::Kind::pointerDown, g.window({60, 80}));
    // A shift of 1 pt each way, about 1.4 pt in all, is what a hand does during a click.
    g.send(InputEvent::Kind::pointerMove, g.window({61, 81}));
    g.send(InputEvent::Kind::pointerUp, g.window({61, 81}));
    EXPECT_EQ(g.session.selectedID.peek(), "cpu");
    EXPECT_FALSE(g.session.dragID.peek().has_value()) << "under 3 pt a press is a click";

    const GridPoint corner{cpu.maxX() - 8, cpu.maxY() - 8};
    g.send(InputEvent::Kind::pointerDown, g.window(corner));
    // About 2.8 pt, too short to drag a card, yet it already starts the resize because the press
    // was on the corner.
    g.send(InputEvent::Kind::pointerMove, g.window({corner.x + 2, corner.y + 2}));
    EXPECT_EQ(g.session.resizeID.peek(), "cpu");
    // 190 by 200 pt from the press takes the 172 by 160 card to 362 by 360, where large is the
    // size to snap to.
    g.send(InputEvent::Kind::pointerMove, g.window({corner.x + 190, corner.y + 200}));
    EXPECT_EQ(g.session.resizeSize.peek(), CardSize::large);
    g.send(InputEvent::Kind::pointerUp, g.window({corner.x + 190, corner.y + 200}));
    EXPECT_FALSE(g.session.resizeID.peek().has_value());
    EXPECT_EQ(g.layout().cards[0].size, CardSize::large);
    // The click logs its selection once; resizing the card that is already selected adds no second
    // select line.
    EXPECT_EQ(g.lines(),
              (std::vector<std::string>{"layout select cpu", "layout resize begin cpu", "layout resize snap cpu large",
                                        "layout resize end cpu large"}));
}

// Reads the scroll view around it.
struct ScrollReader {
    // Points to the test's own variable, through which body() hands out what it found; a view has
    // no other way to return it.
    ScrollController** seen;
    bool operator==(const ScrollReader&) const = default;
    View body(Ctx& cx) const
    {
        *seen = cx.env<EnclosingScrollKey>();
        // Taller than the viewport, so there is something to scroll.
        return Spacer(0).frame(10, 1000);
    }
};

TEST(OverviewLiveDragTest, TheContentOfAScrollViewFindsItsControllerAndViewport)
{
    uitest::FormHarness h;
    ScrollController scroll;
    ScrollController* seen = nullptr;
    h.mountAt(
        VStack(HAlign::leading, 0, {Spacer(0).frame(10, 30), ScrollView(Axis::vertical, ScrollReader{&seen}, &scroll)}),
        Size{100, 200});
    EXPECT_EQ(seen, &scroll);
    // The 30 pt spacer pushes the scroll view down and leaves 200 - 30 = 170 pt, so the 1000 pt of
    // content can scroll by 830.
    EXPECT_EQ(scroll.viewportFrame(), (Rect{0, 30, 100, 170}));
    EXPECT_EQ(scroll.maxOffset(), 830);
    // Starts out non-null, so finding null afterwards proves that the body ran and saw no scroll
    // view around it.
    ScrollController* outside = &scroll;
    h.mountAt(View(ScrollReader{&outside}), Size{100, 200});
    EXPECT_EQ(outside, nullptr);
}

} // namespace overview_drag_test
} // namespace qelvane

namespace qelvane::overview_drag_test {

TEST(OverviewLiveDragTest, APointerMoveThatReordersNothingReEvaluatesTheCarryAloneNotTheCardsViews)
{
    LiveGrid g;
    const GridFrame cpu{0, 0, 172, 160};
    g.send(InputEvent::Kind::pointerDown, g.window(cpu.centre()));
    g.send(InputEvent::Kind::pointerMove, g.window({cpu.midX() + 5, cpu.midY()}));
    ASSERT_EQ(g.session.dragID.peek(), "cpu");
    // Lets the lift animation finish first, since its frames could evaluate views of their own.
    g.animations->advanceBy(1);
    g.settle();
    // All three points lie well inside the card's own place, so the order never changes.
    for (const double dx : {9.0, 13.0, 17.0}) {
        // Cleared before each move, so the count covers that one event and what settling after it
        // causes.
        g.host->resetStats();
        g.send(InputEvent::Kind::pointerMove, g.window({cpu.midX() + dx, cpu.midY()}));
        EXPECT_EQ(g.host->stats().bodies, 1u) << "moved " << dx << " pt: the carry alone, not the card's views";
    }
    g.send(InputEvent::Kind::pointerUp, g.window({cpu.midX() + 17, cpu.midY()}));
}

} // namespace qelvane::overview_drag_test

namespace qelvane::overview_drag_test {

// The battery card lifted by its centre and held still over the first place: the others reflow, the grid
// grows, and while its height is on its way the lifted card keeps its centre under the pointer.
TEST(OverviewLiveDragTest, TheLiftedCardStaysUnderThePointerWhileTheGridsHeightAnimates)
{
    LiveGrid g;
    MetricsStore* metrics = &g.model->metrics();
    const LayoutOps::Availability available = [metrics](const std::string& id) {
        const OverviewCardKind* k = OverviewCardRegistry::kind(id);
        return k && k->available(*metrics);
    };
    const OverviewLayout layout = g.layout();
    const LayoutOps::Order visible = LayoutOps::visibleOrder(layout, available);
    const BentoPacker::Result before = LayoutOps::trialPacking(visible, layout, available, OverviewCardRegistry::all());
    // Taken from the packing before the drag; this is where the card has to be pressed.
    const GridFrame battery = *before.frame("battery");
    const GridPoint target{96, 58};
    const BentoPacker::Result after = LayoutOps::trialPacking(LayoutOps::moving("battery", 0, visible), layout,
                                                              available, OverviewCardRegistry::all());
    // Without a taller grid there would be no height animation, and the checks below would pass
    // without testing anything.
    ASSERT_GT(after.rows, before.rows) << "the battery card in the first place makes the grid taller";

    // Lifted and carried straight up (nothing turns it), then moved in one step to the first place.
    g.send(InputEvent::Kind::pointerDown, g.window(battery.centre()));
    g.send(InputEvent::Kind::pointerMove, g.window({battery.midX(), battery.midY() - 5}));
    ASSERT_EQ(g.session.dragID.peek(), "battery");
    // The lift animation ends here, so that only the reflow is in progress while the pictures are
    // taken.
    g.animations->advanceBy(1);
    g.settle();
    g.send(InputEvent::Kind::pointerMove, g.window(target));
    ASSERT_TRUE(g.session.dragOrder.peek().has_value());
    ASSERT_EQ(g.session.dragOrder.peek()->front(), "battery");

    const gfx::Color accent = Theme::Palette::cpu().base.light;
    const Point pointer = g.window(target);
    double elapsed = 0;
    // Times since the reflow began. The clock is advanced by the difference to the previous one,
    // so 0.06 to 0.1 means a step of 0.04 s.
    for (const double at : {0.0, 0.03, 0.06, 0.1, 0.16, 0.3, 1.0}) {
        SCOPED_TRACE("at " + std::to_string(at) + " s into the reflow");
        g.animations->advanceBy(at - elapsed);
        elapsed = at;
        g.settle();
        // Drawn as laid out for the pointer, not laid out again for a picture.
        std::optional<gfx::Image> image = gfx::Image::createForPoints(*g.size, 2);
        ASSERT_TRUE(image);
        {
            // The canvas lives in its own scope, so drawing is finished before the pixels are
            // read.
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            g.host->draw(canvas);
        }
        // The card is found by the colour of its ring in the drawn picture, so the check covers
        // what is visible and not just the positions the session holds.
        const std::optional<GridPoint> centre = uitest::liftedRingCentre(*image, accent);
        ASSERT_TRUE(centre) << "the lifted card shows whole";
        // The pointer has not moved since the reflow, so the centre must stay within 1 pt of the
        // same window point at each of the seven times.
        EXPECT_NEAR(centre->x, pointer.x, 1);
        EXPECT_NEAR(centre->y, pointer.y, 1);
    }
    g.send(InputEvent::Kind::pointerUp, pointer);
}

} // namespace qelvane::overview_drag_test
