/*
 * Tests the overview card grid from its arithmetic up to its pixels. The first cases call layout,
 * packing and decision functions directly or mount a bare grid. Later ones host the whole screen
 * in one of two harnesses: ScreenHarness lends it an edit session and a hand-moved animation
 * clock, and OutlinedGrid keeps one picture that is only ever repainted where damage was reported.
 * The repaint tests send samples or a new appearance through the model and the host, repaint the
 * damage and compare with a complete drawing by a second host. Damage must therefore be taken and
 * dropped after the first full paint, before a test changes anything.
 */
#include "PanelRootHarness.h"
#include "Support/DamageRepaint.h"
#include "Support/ImageDifference.h"
#include "Metrics/Models/MetricKinds.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/DrawingCacheState.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Metrics/Store/MetricsStore.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/Screens/Overview/BentoCardCell.h"
#include "UI/Screens/Overview/BentoLayout.h"
#include "UI/Screens/Overview/LayoutEditKeys.h"
#include "UI/Screens/Overview/Layout/LayoutEditSession.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/Screens/Overview/OverviewScreen.h"
#include "Model/Overview/LayoutStore.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "UI/DesignSystem/ThemeMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

namespace qelvane {
namespace overview_grid_test {

using namespace views;
using uitest::CapturedShellLog;
using uitest::PanelHarness;

TEST(BentoLayoutTest, TheCanvasTakesTheOfferedWidthOr352AndAlwaysItsHeight)
{
    // The height is fixed when the layout is built, so the proposed height of 10 has no effect.
    // The child list is empty, which shows that the size does not depend on what the grid holds.
    const BentoLayout layout(216);
    EXPECT_EQ(layout.sizeThatFits(Proposal{}, {}), (Size{352, 216}));
    EXPECT_EQ(layout.sizeThatFits(Proposal{400.0, 10.0}, {}), (Size{400, 216}));
}

TEST(BentoLayoutTest, APlacedCardIsCentredOnItsRectangleAtItsSize)
{
    uitest::FormHarness h;
    Node* box = nullptr;
    // The second of two half-width columns: it starts at 172 + 8 = 180, so the centre is expected
    // at 180 + 172 / 2 = 266 across and 160 / 2 = 80 down.
    const GridFrame rect{180, 0, 172, 160};
    h.mountAt(
        bentoGrid(
            160,
            {{rect, bentoPlaced(Shape::rect().fill(gfx::Color{1, 0, 0, 1}).id(Key(std::string("card"))), rect, 0)}}),
        Size{352, 160});
    // The key sits on the shape inside bentoPlaced, so the node found is the card itself and its
    // frame shows what the placement did to it.
    box = uitest::FormHarness::find(*h.host->root(), [](Node& n) { return n.key() == Key(std::string("card")); });
    ASSERT_NE(box, nullptr);
    const Rect frame = box->presentedWindowFrame();
    EXPECT_DOUBLE_EQ(frame.x + frame.width / 2, 266);
    EXPECT_DOUBLE_EQ(frame.y + frame.height / 2, 80);
    EXPECT_DOUBLE_EQ(frame.width, 172);
    EXPECT_DOUBLE_EQ(frame.height, 160);
}

// Two cards side by side and, when `marked`, a fading mark over the second, as the drop placeholder is.
struct MarkedGrid {
    // Held by address, so the defaulted comparison asks whether two values share the same
    // observable, not whether it reads the same. A flip reaches the screen because the body reads
    // it with get().
    Observable<bool>* marked;
    bool operator==(const MarkedGrid&) const = default;
    View body(Ctx&) const
    {
        // The three rectangles keep 8 pt between them: 172 + 8 = 180 across and 160 + 8 = 168
        // down. Those gaps let the damage bounds in the test tell one card from another.
        const GridFrame left{0, 0, 172, 160}, right{180, 0, 172, 160}, below{0, 168, 352, 160};
        std::vector<BentoChild> children{
            {left, bentoPlaced(Shape::rect().fill(gfx::Color{1, 0, 0, 1}), left, 0).id(Key(std::string("left")))},
            {below, bentoPlaced(Shape::rect().fill(gfx::Color{0, 0, 1, 1}), below, 0).id(Key(std::string("below")))},
        };
        if (marked->get())
            children.push_back({right,
                                bentoPlaced(Shape::rect().fill(gfx::Color{0, 1, 0, 1}), right, 0)
                                    .transition(Transition::opacity())
                                    .id(Key(std::string("mark")))});
        // 328 is the bottom of the lower card, 168 + 160, and stays the same with or without the
        // mark, so the grid's own size never adds to the damage.
        return bentoGrid(328, std::move(children));
    }
};

TEST(BentoLayoutTest, AChildThatComesOrGoesDamagesItsOwnRectangleOnly)
{
    uitest::FormHarness h;
    Observable<bool> marked{false};
    h.mountAt(View(MarkedGrid{&marked}), Size{352, 328});
    (void)h.host->takeDamageRegion();
    // The damage of mounting was taken just before, so each pass sees only its own change: first
    // the mark fading in, then the mark fading out. The second pass relies on takeDamage having
    // emptied the record in the first.
    for (const bool on : {true, false}) {
        marked.set(on);
        h.settle();
        const Rect damage = h.host->takeDamage();
        ASSERT_FALSE(damage.isNull()) << on;
        // The mark covers x 180 to 352 and y 0 to 160. The bounds leave it a few points of spill,
        // 10 to the left and 6 below, yet stop short of the lower card at y 168.
        EXPECT_GE(damage.minX(), 170) << on << ": the card on the left is not repainted";
        EXPECT_LE(damage.maxY(), 166) << on << ": nor the one below";
        // These two bounds work the other way: damage that is too small would leave part of the
        // mark unpainted, so it has to reach the top and the right edge.
        EXPECT_LE(damage.minY(), 0) << on;
        EXPECT_GE(damage.maxX(), 352) << on;
    }
}

// Three things must hold together before the animation is swapped: the transaction animates, the
// rectangle changed and the delay is above zero. Each of the later checks drops one of them, and
// the last two set the flag that disables animations.
TEST(BentoLayoutTest, TheDelayReplacesTheAnimationOnlyWhenTheRectangleChangesUnderAnAnimation)
{
    const Animation spring = Theme::Motion::snappy();
    const Transaction animated{spring, false};
    const Transaction none{};
    const Transaction disabled{spring, true};

    const Transaction delayed = bentoTransaction(animated, true, 0.12);
    ASSERT_TRUE(delayed.animation);
    // The delayed move runs on the reflow animation, not on the caller's spring with a delay added
    // to it.
    EXPECT_EQ(*delayed.animation, Theme::Motion::reflow().delay(0.12));
    EXPECT_EQ(*bentoTransaction(animated, true, 0).animation, spring) << "no delay keeps the change's own animation";
    EXPECT_EQ(*bentoTransaction(animated, false, 0.12).animation, spring) << "an unchanged rectangle keeps it too";
    EXPECT_FALSE(bentoTransaction(none, true, 0.12).animation) << "no animation: the card moves at once";
    // A transaction that disables animations comes back with both its flag and its spring, so the
    // delay cannot bring motion back into a change that asked for none.
    EXPECT_TRUE(bentoTransaction(disabled, true, 0.12).disablesAnimations);
    EXPECT_EQ(*bentoTransaction(disabled, true, 0.12).animation, spring);
}

// A card at a rectangle that the test moves, with a delay, on a manual clock.
struct MovingCard {
    Observable<GridFrame>* rect;
    double delay = 0;
    bool operator==(const MovingCard&) const = default;
    View body(Ctx&) const
    {
        // The rectangle is read both for the grid's child entry and for the placement. Both must
        // name the same place, or the card would be drawn away from the rectangle the grid has on
        // record for it.
        return bentoGrid(200,
                         {{rect->get(),
                           bentoPlaced(Shape::rect().fill(gfx::Color{1, 0, 0, 1}).id(Key(std::string("card"))),
                                       rect->get(), delay)}});
    }
};

TEST(BentoLayoutTest, ADelayedCardStartsMovingLateOnlyInAnAnimatedChangeOfItsRectangle)
{
    struct Case {
        double delay;
        bool animated;
        // A negative value is no position: it marks the case where the card must be under way, and
        // the check then accepts anything strictly between 1 and 179.
        double xAt0_1; // the card's x 0.1 s after the change
    };
    const Case cases[] = {
        {0.12, true, 0}, // held back: still where it was
        {0, true, -1}, // moving at once (somewhere between)
        {0.12, false, 180}, // no animation: there at once
    };
    for (const Case& c : cases) {
        uitest::FormHarness h;
        Observable<GridFrame> rect{GridFrame{0, 0, 172, 160}};
        auto clock = std::make_shared<ManualAnimationClock>(0);
        h.size = Size{352, 200};
        // The host is built by hand here, not with mountAt, so that the manual clock is in place
        // before the first settle. The animation then starts at time 0 and the reading at 0.1 is
        // exact.
        h.host = std::make_unique<Host>(View(MovingCard{&rect, c.delay}));
        h.host->setClock(clock);
        h.settle();
        if (c.animated)
            withAnimation(Theme::Motion::snappy(), [&] { rect.set({180, 0, 172, 160}); });
        else
            rect.set({180, 0, 172, 160});
        // Settling before the clock moves lets the change take effect at time 0. At 0.1 the card
        // delayed by 0.12 is then still 0.02 s short of starting.
        h.settle();
        clock->setTime(0.1);
        h.settle();
        Node* card = uitest::FormHarness::find(*h.host->root(),
                                               [](Node& n) { return n.key() == Key(std::string("card")); });
        ASSERT_NE(card, nullptr);
        const double x = card->presentedWindowFrame().x;
        if (c.xAt0_1 < 0) {
            EXPECT_GT(x, 1) << c.delay;
            EXPECT_LT(x, 179) << c.delay;
        } else {
            EXPECT_NEAR(x, c.xAt0_1, 0.01) << c.delay << ' ' << c.animated;
        }
        // Three seconds are ample for the delay and the spring together, so all the cases must end
        // at x 180, however they got there.
        clock->setTime(3);
        h.settle();
        EXPECT_NEAR(card->presentedWindowFrame().x, 180, 0.01);
    }
}

TEST(OverviewScreenTest, GridHeightFollowsTheRowsAndKeepsALiftedCardsStartFrame)
{
    LayoutEditSession session;
    // The heights follow 20 pt rows with 8 pt between them: 8 rows give 8 * 20 + 7 * 8 = 216. No
    // rows must give 0, where the same sum would come to -8.
    EXPECT_EQ(OverviewScreen::gridHeight(0, session), 0);
    EXPECT_EQ(OverviewScreen::gridHeight(1, session), 20);
    EXPECT_EQ(OverviewScreen::gridHeight(8, session), 216);

    // Lifted from the bottom row while the live order packs shorter: the grid keeps the card's bottom.
    session.dragID.set("cpu");
    // The lifted card's bottom is 196 + 76 = 272. Six rows need only 6 * 20 + 5 * 8 = 160, so 272
    // wins; twelve rows need 328, which is more, so the rows win.
    session.dragStartFrame.set({0, 196, 112, 76});
    EXPECT_EQ(OverviewScreen::gridHeight(6, session), 272);
    EXPECT_EQ(OverviewScreen::gridHeight(12, session), GridMetrics::height(12));
    // Once dropped the start frame no longer counts.
    session.endInteraction();
    EXPECT_EQ(OverviewScreen::gridHeight(6, session), GridMetrics::height(6));
}

TEST(OverviewScreenTest, TheShownLayoutCarriesTheLiveOrderAndTheSnapSize)
{
    OverviewLayout layout;
    layout.cards = {
        {"cpu", CardSize::medium, false}, {"memory", CardSize::medium, false}, {"heat", CardSize::small, false}};
    LayoutEditSession session;
    EXPECT_EQ(OverviewScreen::displayed(layout, session), layout);
    // The live order leaves out the heat card, which must still be shown. The checks below find it
    // at index 2, after the cards the order names.
    session.dragOrder.set(std::vector<std::string>{"memory", "cpu"});
    // A resize names its card before it has a snap size. Until the size is set as well, the stored
    // one has to be shown.
    session.resizeID.set("heat");
    EXPECT_EQ(OverviewScreen::displayed(layout, session).cards[0].id, "memory") << "the order first";
    EXPECT_EQ(OverviewScreen::displayed(layout, session).cards[2].size, CardSize::small) << "no snap size yet";
    session.resizeSize.set(CardSize::wide);
    EXPECT_EQ(OverviewScreen::displayed(layout, session).cards[2].size, CardSize::wide);
}

TEST(OverviewScreenTest, TheTrayOffersHiddenAvailableKnownCardsInStoredOrderAsDisplayed)
{
    OverviewLayout stored;
    stored.cards = {{"weather", CardSize::wide, true},
                    {"cpu", CardSize::medium, false},
                    {"gpu", CardSize::small, true},
                    {"bogus", CardSize::small, true},
                    {"battery", CardSize::small, true}};
    CardAvailability availability;
    availability.unavailable = {"gpu"};
    availability.standIns = {"battery"};
    const std::vector<OverviewCardKind> kinds = OverviewScreen::trayKinds(stored, availability);
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0].id, "weather");
    EXPECT_EQ(kinds[1].id, "battery");
    EXPECT_EQ(kinds[1].title, "Uptime") << "the stand-in's face";
    EXPECT_FALSE(kinds[1].trayPreview.has_value());
}

TEST(OverviewScreenTest, TheFrameRecordLogsEachCardInWindowPoints)
{
    CapturedShellLog log;
    ScopedLogSink scope{log};
    // The recorded frames are shared by the whole process, so they are cleared before and after
    // the test. Otherwise frames left by one test could satisfy, or spoil, the lookups of another.
    LayoutQA::clear();
    const BentoPacker::Result result = BentoPacker::pack({{"cpu", {3, 6}}, {"memory", {3, 6}}}, 6);
    // The second argument is the grid's origin in the window and is added to each card's place:
    // cpu lands at 0 + 12 = 12 and memory at 180 + 12 = 192, both at y 148.
    OverviewScreen::logFrames(result, {12, 148});
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "layout frame cpu 12 148 172 160");
    EXPECT_EQ(log.lines[1], "layout frame memory 192 148 172 160");
    EXPECT_EQ(LayoutQA::frames().at("cpu"), (Rect{12, 148, 172, 160}));
    // The card's far corner is at 12 + 172 = 184 and 148 + 160 = 308. The 16 pt grip ends 4 pt
    // inside it, so it starts at 184 - 20 = 164 and 308 - 20 = 288.
    EXPECT_EQ(LayoutQA::frames().at("grip.cpu"), (Rect{164, 288, 16, 16}));
    // The 20 pt badge is centred 3 pt inside the near corner, at 15 and 151. It therefore starts
    // at 5 and 141, partly outside the card.
    EXPECT_EQ(LayoutQA::frames().at("badge.cpu"), (Rect{5, 141, 20, 20}));
    LayoutQA::clear();
}

TEST(BentoCardCellTest, StateTable)
{
    struct Case {
        const char* what;
        bool editing;
        bool reduce;
        // The ids as the session holds them, in the order the rows fill them in: dragged, resized,
        // selected, landed. The state is always worked out for the cpu card, so "memory" stands
        // for some other card.
        std::optional<std::string> drag, resize, selected, landed;
        BentoCardCell::State state;
        BentoCardCell::Lift lift;
        double z;
    };
    using S = BentoCardCell::State;
    using L = BentoCardCell::Lift;
    // The rows show how the flags combine. A card wobbles in edit mode unless motion is reduced or
    // the card itself is being dragged or resized; selection and landing leave the wobble alone.
    // Outside edit mode nothing is set, even when the session still holds an id.
    const Case cases[] = {
        {"outside edit mode, even selected", false, false, {}, {}, "cpu", {}, S{}, L{}, 0.5},
        {"outside edit mode with a drag still set: no plate", false, false, "memory", {}, {}, {}, S{}, L{}, 0.5},
        {"idle", true, false, {}, {}, {}, {}, S{.wobbling = true}, L{}, 0.5},
        {"idle, reduce motion", true, true, {}, {}, {}, {}, S{}, L{}, 0.5},
        {"selected", true, false, {}, {}, "cpu", {}, S{.selected = true, .wobbling = true}, L{}, 0.5},
        {"another card dragged",
         true,
         false,
         "memory",
         {},
         {},
         {},
         S{.wobbling = true, .anotherDragged = true},
         L{0.9, 0, 0, 0},
         0.5},
        {"dragged and selected",
         true,
         false,
         "cpu",
         {},
         "cpu",
         {},
         S{.dragged = true, .selected = true},
         L{1, 0.28, 18, 12},
         3},
        {"resized", true, false, {}, "cpu", {}, {}, S{.resized = true}, L{}, 2},
        {"landed", true, false, {}, {}, {}, "cpu", S{.landed = true, .wobbling = true}, L{}, 0.5},
    };
    for (const Case& c : cases) {
        LayoutEditSession session;
        session.dragID.set(c.drag);
        session.resizeID.set(c.resize);
        session.selectedID.set(c.selected);
        session.landedID.set(c.landed);
        const S s = BentoCardCell::state("cpu", c.editing, c.reduce, session);
        EXPECT_EQ(s, c.state) << c.what;
        EXPECT_EQ(BentoCardCell::lift(s, c.editing), c.lift) << c.what;
        // 0.5 is the layer the card would have anyway, and it comes back unchanged for a card that
        // is neither dragged nor resized. A resized card goes to 2 and a dragged one to 3, above
        // both.
        EXPECT_EQ(BentoCardCell::zOrder(s, 0.5), c.z) << c.what;
    }
    const S dragged{.dragged = true};
    // The second argument matters only for a dragged card, raising its scale from 1.04 to 1.065. A
    // card at rest stays at 1 either way.
    EXPECT_EQ(BentoCardCell::scale(dragged, false), 1.04);
    EXPECT_EQ(BentoCardCell::scale(dragged, true), 1.065);
    EXPECT_EQ(BentoCardCell::scale(S{}, true), 1);
}

TEST(BentoCardCellTest, TheChromeSpeaksTheStoredSizeAndCountsFromOne)
{
    // The position passed in counts from zero and is spoken from one, so 0 of 7 is read as "1 of
    // 7" and 6 as "7 of 7".
    EXPECT_EQ(BentoCardCell::accessibilityLabel("CPU", CardSize::medium, 0, 7), "CPU card, medium, 1 of 7");
    EXPECT_EQ(BentoCardCell::accessibilityLabel("Qel Report", CardSize::wide, 6, 7), "Qel Report card, wide, 7 of 7");
}

// The Overview screen alone, with the snapshot model, shown or not, below a strip of a chosen height.
struct ScreenHarness : PanelHarness {
    Observable<bool> shown{true};
    Observable<double> above{0.0};
    // The host belongs to a base class, and C++ destroys a derived class's members before its
    // base. Without the explicit reset in the destructor, the views would outlive this session and
    // the observables above it.
    LayoutEditSession session;
    // The views go before the session they were lent.
    ~ScreenHarness() { host.reset(); }

    struct Shell {
        Observable<bool>* shown;
        // May be null, in which case the strip has no height and the screen starts at the top.
        Observable<double>* above = nullptr;
        bool operator==(const Shell&) const = default;
        View body(Ctx&) const
        {
            // The strip is a clear shape of exact height at the top of a stack without spacing, so
            // changing `above` moves the screen down by the same number of points and alters
            // nothing else.
            const double strip = above ? above->get() : 0;
            return VStack(HAlign::leading, 0,
                          {Shape::rect().fill(gfx::Color{0, 0, 0, 0}).frame(352, strip),
                           when(shown->get(), OverviewScreen{}), Spacer(0)})
                .frame(352, 900, Alignment::topLeading());
        }
    };

    // Animations run on this clock from the first update, so a test decides when they have played.
    std::shared_ptr<ManualAnimationClock> animations = std::make_shared<ManualAnimationClock>(0);

    // Edit mode, the session and the strip can be set before this call, and the first evaluation
    // then already sees them. With `snapshot` the environment is that of a still picture, in which
    // leaving the page does not end editing.
    void show(bool snapshot = false)
    {
        size = Size{352, 900};
        // Passing the harness's own session through the environment lets a test both set up an
        // interaction and read what the screen did with it.
        host = std::make_unique<Host>(
            View(Shell{&shown, &above}),
            env(snapshot).with<LayoutSessionOverrideKey>(&session).with<UIRuntimeKey>(UIRuntime::on(loop, clock)));
        host->setClock(animations);
        settle();
    }
    void playAnimations()
    {
        // Advancing only moves the time; the settle that follows makes the host take up the values
        // of the new moment.
        animations->advanceBy(2);
        settle();
    }
    std::vector<std::string> labels() const
    {
        // Labels are gathered parent first and then its children, through the whole tree, so an
        // element nested in a card is found as well as the card.
        std::vector<std::string> out;
        const std::function<void(const std::vector<SemanticElement>&)> walk =
            [&](const std::vector<SemanticElement>& es) {
                for (const auto& e : es) {
                    out.push_back(e.label);
                    walk(e.children);
                }
            };
        walk(semanticsOf(*host));
        return out;
    }
};

TEST(OverviewScreenTest, EditModeRecordsTheFramesAfterEightTenthsOfASecondAndTheyFollowTheGrid)
{
    CapturedShellLog log;
    ScopedLogSink scope{log};
    LayoutQA::clear();
    ScreenHarness h;
    h.above.set(12);
    h.nav().editingLayout.set(true);
    h.show();
    const auto frameLines = [&] {
        return std::ranges::count_if(log.lines, [](const std::string& l) { return l.starts_with("layout frame "); });
    };
    // 700 ms is short of the 0.8 s wait and the next 150 ms bring the total to 850 ms, past it.
    // The two checks enclose the delay without depending on its exact moment.
    h.pass(std::chrono::milliseconds(700));
    EXPECT_EQ(frameLines(), 0);
    h.pass(std::chrono::milliseconds(150));
    EXPECT_EQ(frameLines(), 8) << "one line per card";
    // Below a 12 pt strip, the 4 pt top padding and the 24 pt hint: the grid starts at y 40.
    EXPECT_NE(std::ranges::find(log.lines, "layout frame cpu 0 40 172 160"), log.lines.end());
    ASSERT_TRUE(LayoutQA::frames().contains("cpu"));

    // The grid moving down 10 pt takes the recorded frames along.
    h.above.set(22);
    h.settle();
    // The strip grew from 12 to 22, so the card's y goes from 40 to 50. The badge follows at 50 +
    // 3 - 10 = 43, and its x is 0 + 3 - 10 = -7, left of the grid's edge.
    EXPECT_EQ(LayoutQA::frames().at("cpu"), (Rect{0, 50, 172, 160}));
    EXPECT_EQ(LayoutQA::frames().at("badge.cpu"), (Rect{-7, 43, 20, 20}));
    LayoutQA::clear();
}

TEST(OverviewScreenTest, ATapOnEmptyGridSpaceEndsEditingAndDoesNothingOutsideIt)
{
    ScreenHarness h;
    h.nav().editingLayout.set(true);
    h.show();
    h.click({200, 2}); // the top padding, no card there
    EXPECT_FALSE(h.nav().editingLayout.peek());
    // The same click with edit mode already off: it must neither turn editing back on nor open a
    // card's detail.
    h.click({200, 2});
    EXPECT_FALSE(h.nav().editingLayout.peek());
    EXPECT_FALSE(h.nav().detail.peek().has_value());
}

TEST(OverviewScreenTest, LeavingThePageEndsEditingExceptInAStill)
{
    for (const bool still : {false, true}) {
        ScreenHarness h;
        h.nav().editingLayout.set(true);
        // The drag is set before the screen appears, so it is still under way when the page is
        // left. It must be dropped in both passes, while the editing flag survives only in the
        // still.
        h.session.dragID.set("cpu");
        h.show(still);
        h.shown.set(false);
        h.settle();
        EXPECT_EQ(h.nav().editingLayout.peek(), still) << still;
        EXPECT_FALSE(h.session.dragID.peek().has_value()) << "the interaction ends either way";
    }
}

TEST(OverviewScreenTest, EscapeInEditModeEndsEditingAndIsUsed)
{
    ScreenHarness h;
    h.nav().editingLayout.set(true);
    h.show();
    InputEvent esc;
    esc.kind = InputEvent::Kind::keyDown;
    esc.key = KeyboardShortcut::escapeKey;
    EXPECT_TRUE(h.host->handle(esc));
    // The screen has to settle out of edit mode before the key is sent again; the second press
    // then finds nothing to end and is reported as not used.
    h.settle();
    EXPECT_FALSE(h.nav().editingLayout.peek());
    EXPECT_FALSE(h.host->handle(esc)) << "outside edit mode the key goes on";
}

TEST(OverviewScreenTest, AnUnavailableCardNeverShowsNotEvenAtTheFirstEvaluation)
{
    ScreenHarness h;
    MetricsSnapshot sample = MetricsFixtures::snapshot(MetricsFixture::normal);
    // The sample has no GPU reading and is applied to the model before the host exists, so the
    // screen has the facts it needs when it is first evaluated.
    sample.gpu.reset();
    h.model->metrics().apply(sample, MetricKinds::gpu, true);
    h.size = Size{352, 900};
    // show() is not used because it settles, and a card that appeared once and was then removed
    // would go unnoticed. Reading the labels after a single update catches it.
    h.host = std::make_unique<Host>(View(ScreenHarness::Shell{&h.shown, &h.above}),
                                    h.env().with<UIRuntimeKey>(UIRuntime::on(h.loop, h.clock)));
    h.host->update(*h.size); // one update only
    const auto labels = h.labels();
    // Cards speak their name first ("CPU, 32 percent, normal").
    const auto named = [&](std::string_view name) {
        return std::any_of(labels.begin(), labels.end(), [&](const std::string& l) { return l.starts_with(name); });
    };
    EXPECT_TRUE(named("CPU"));
    EXPECT_FALSE(named("GPU"));
}

TEST(OverviewScreenTest, EditModeSelectsFromTheMenuAndHidesWithTheBadge)
{
    ScreenHarness h;
    h.show();
    // A secondary click opens the card's menu; "Edit Layout" starts edit mode with the card selected.
    std::optional<ContextMenuRequest> menu;
    // The presenter stores the request instead of opening a menu, so the test can look at the
    // items and run the first one's action itself.
    h.host->setContextMenuPresenter([&](const ContextMenuRequest& r) { menu = r; });
    InputEvent right;
    right.kind = InputEvent::Kind::pointerDown;
    right.button = InputEvent::Button::secondary;
    // Both positions are set to the same point, which lies on the cpu card; the selection checked
    // below confirms which card was hit. The release reuses the event, so it happens at the same
    // place.
    right.position = right.globalPosition = {80, 80};
    h.host->handle(right);
    right.kind = InputEvent::Kind::pointerUp;
    h.host->handle(right);
    ASSERT_TRUE(menu);
    ASSERT_FALSE(menu->items.empty());
    EXPECT_EQ(menu->items[0].title, "Edit Layout");
    menu->items[0].action();
    h.settle();
    EXPECT_TRUE(h.nav().editingLayout.peek());
    EXPECT_EQ(h.session.selectedID.peek(), "cpu");
    h.playAnimations(); // the chrome has faded in

    // The 20 pt badge is centred 3 pt inside the card's top-leading corner, which lies below the 4 pt top
    // padding and the 24 pt hint.
    h.click({3, 4 + 24 + 3});
    // The hidden ids are read through a new store on the same settings, which shows that the badge
    // saved the change and did not only alter what is on screen. A count of 1 also rules out a
    // double entry.
    EXPECT_EQ(std::ranges::count(LayoutStore(h.model->settings()).hiddenIDs(), "cpu"), 1);
    EXPECT_EQ(h.session.selectedID.peek(), "memory") << "the selection moves on to the next card";
}

// Edit mode (or, asked, the grid as browsed) under Reduce Motion, repainted as the panel repaints (each
// damaged rectangle on whole points), with the appearance chosen by the test.
struct OutlinedGrid : PanelHarness {
    Observable<bool> dark{false};
    // The picture as the panel would hold it: painted whole once and from then on only where
    // damage was reported. Anything the damage misses stays stale in it and shows up against
    // fresh().
    std::optional<gfx::Image> image;
    // Counts the samples sent so far, and both the timestamp and the CPU figure are derived from
    // it. A test that applies a snapshot itself must raise it too, or two samples would carry the
    // same time.
    std::int64_t samples = 0;

    struct Shell {
        Observable<bool>* dark;
        bool operator==(const Shell&) const = default;
        View body(Ctx&) const
        {
            return View(OverviewScreen{})
                .frame(352, 700, Alignment::topLeading())
                .environment<ColorSchemeKey>(dark->get() ? ColorScheme::dark : ColorScheme::light);
        }
    };
    Env shellEnv()
    {
        return env().with<ReduceMotionKey>(true).with<LayoutForceReduceMotionKey>(true).with<UIRuntimeKey>(
            UIRuntime::on(loop, clock));
    }

    explicit OutlinedGrid(bool editing = true)
    {
        // Comes first because the image and the drawing below rely on the headless graphics
        // set-up.
        gfx::ensureGuiApplication();
        nav().editingLayout.set(editing);
        size = Size{352, 700};
        host = std::make_unique<Host>(View(Shell{&dark}), shellEnv());
        host->setClock(std::make_shared<LoopAnimationClock>(loop));
        settle();
        image = gfx::Image::createForPoints(*size, 2);
        // The first paint covers everything, and the damage recorded until then is dropped right
        // after it. The next repaint therefore holds only what a test has changed.
        paint({{0, 0, 352, 700}});
        (void)host->takeDamageRegion();
    }
    void paint(const std::vector<Rect>& region) { test::repaintDamage(*image, *host, region); }
    // A sample moving the CPU, then the repaint of what it changed.
    void sample()
    {
        MetricsSnapshot next = MetricsFixtures::snapshot(MetricsFixture::normal);
        ++samples;
        // Every sample starts from the same fixture time, so the offset grows with the count: the
        // third sample lies 2 * 3 = 6 s after it. Odd samples set the CPU to 0.3 and even ones to
        // 0.6, so it moves each time.
        next.timestamp = next.timestamp.addingSeconds(2.0 * static_cast<double>(samples));
        next.cpu.total = samples % 2 ? 0.3 : 0.6;
        apply(std::move(next));
    }
    // A sample of a whole fixture: every card's readings move, and their levels with the fixture's.
    void sample(MetricsFixture fixture)
    {
        MetricsSnapshot next = MetricsFixtures::snapshot(fixture);
        ++samples;
        next.timestamp = next.timestamp.addingSeconds(2.0 * static_cast<double>(samples));
        apply(std::move(next));
    }
    void apply(MetricsSnapshot next)
    {
        model->metrics().apply(std::move(next), MetricKinds::all, true);
        // Two seconds pass before the painting, in step with the spacing of the timestamps, so
        // changes that animate have time to play and their damage is repainted in one go.
        pass(std::chrono::seconds(2));
        paint(host->takeDamageRegion());
    }
    // The grid as it stands, drawn whole by a host of its own.
    gfx::Image fresh()
    {
        // The second host shares the model, the appearance and the loop but starts with no drawing
        // caches. What it draws cannot contain a bitmap kept from an earlier state, which makes it
        // the reference for the repainted picture.
        Host other(View(Shell{&dark}), shellEnv());
        other.setClock(std::make_shared<LoopAnimationClock>(loop));
        other.update(*size);
        // The same size and scale as the repainted image, so the two can be compared pixel by
        // pixel.
        auto out = gfx::Image::createForPoints(*size, 2);
        gfx::RasterCanvas canvas(*out, gfx::CanvasOrientation::yDown);
        other.draw(canvas);
        return *out;
    }
    // Drawing caches holding a bitmap of a lone leaf (a card's outline; backgrounds and gauges are
    // components below their caches, whole cells have children).
    int keptOutlines() const
    {
        int count = 0;
        const std::function<void(const Node&)> walk = [&](const Node& n) {
            // The order of the conditions matters: the cache state is asked for only on a node
            // that caches its drawing, and the first child is touched only once there is known to
            // be exactly one.
            if (n.desc().cachesDrawing() && n.local<DrawingCacheState>().image && n.children().size() == 1 &&
                !n.children().front()->desc().isComponent() && n.children().front()->children().empty())
                ++count;
            for (const auto& c : n.children())
                walk(*c);
        };
        walk(*host->root());
        return count;
    }
};

TEST(BentoCardCellTest, DashedOutlinesStampedBetweenSamplesTakeANewAppearance)
{
    // A bitmap blended where its drawing would have been rounds a few units apart; an outline in the
    // wrong appearance or with its dashes out of step is off by far more.
    constexpr int kRounding = 4;
    OutlinedGrid g;
    EXPECT_EQ(g.keptOutlines(), 0) << "drawn whole once, nothing is kept yet";
    for (int i = 0; i < 5; ++i)
        g.sample();
    // The outlines of the cards whose figures moved were repainted in parts often enough to be kept.
    EXPECT_GT(g.keptOutlines(), 0);
    EXPECT_LE(test::largestPremultipliedDifference(*g.image, g.fresh()), kRounding) << "stamped as drawn";

    // Only the appearance changes here, no reading does. An outline stamped from its kept light
    // bitmap would differ from the fresh drawing by far more than the rounding allowed.
    g.dark.set(true);
    g.settle();
    g.paint(g.host->takeDamageRegion());
    EXPECT_LE(test::largestPremultipliedDifference(*g.image, g.fresh()), kRounding)
        << "no outline keeps the light look";
    // And back: the light outlines are drawn anew, kept again after a few samples and stamped as drawn.
    g.dark.set(false);
    g.settle();
    g.paint(g.host->takeDamageRegion());
    EXPECT_LE(test::largestPremultipliedDifference(*g.image, g.fresh()), kRounding) << "no outline keeps the dark look";
    for (int i = 0; i < 5; ++i)
        g.sample();
    EXPECT_LE(test::largestPremultipliedDifference(*g.image, g.fresh()), kRounding);
}

TEST(BentoCardCellTest, RingHeadHaloIsRepaintedWhereItReachesPastTheRing)
{
    // The CPU ring's head swings between the lower right (30 %) and the lower left (60 %), where its
    // halo spills below the ring's frame; a repaint of the ring alone must cover all of it, in both looks.
    constexpr int kRounding = 4;
    OutlinedGrid g;
    for (const bool dark : {false, true}) {
        g.dark.set(dark);
        g.settle();
        g.paint(g.host->takeDamageRegion());
        // Four samples put the head at 30 % and 60 % twice each. The sample count runs on from the
        // light look into the dark one, and being even at that point it starts again with 30 %.
        for (int i = 0; i < 4; ++i) {
            g.sample();
            EXPECT_LE(test::largestPremultipliedDifference(*g.image, g.fresh()), kRounding)
                << (dark ? "dark" : "light") << ", sample " << g.samples;
        }
    }
}

TEST(OverviewScreenTest, SamplesRepaintEachCardAsAFreshDrawingOfTheGridWould)
{
    // A sample rebuilds a card's readings under a surface that stays: the readings must still be repainted
    // where they changed, and a new level must still reach the header's dot (the heat card's turns from
    // normal to high and back).
    constexpr int kRounding = 4;
    // The grid is shown as browsed, without edit mode, and compared after every sample, so a
    // region missed by one repaint cannot be hidden by the next.
    OutlinedGrid g(false);
    const MetricsFixture fixtures[] = {MetricsFixture::busy, MetricsFixture::normal, MetricsFixture::busy,
                                       MetricsFixture::normal};
    for (const MetricsFixture fixture : fixtures) {
        g.sample(fixture);
        EXPECT_LE(test::largestPremultipliedDifference(*g.image, g.fresh()), kRounding) << "sample " << g.samples;
    }
}

// The description the screen's body last returned: another one only once the body has run again.
const ViewDesc* screenBody(const Host& host)
{
    // Searches depth first for the node whose tag is the screen's component type and stops at the
    // first match. It is a std::function because the lambda has to call itself.
    const std::function<const Node*(const Node&)> find = [&](const Node& n) -> const Node* {
        if (n.tag() == typeid(ComponentDesc<OverviewScreen>))
            return &n;
        for (const auto& c : n.children())
            if (const Node* found = find(*c))
                return found;
        return nullptr;
    };
    const Node* screen = find(*host.root());
    // What the body returned is the description of the component's first child. The result is null
    // when the screen is not in the tree or has no child yet, which the caller has to check before
    // comparing.
    return screen && !screen->children().empty() ? screen->children().front()->descPtr().get() : nullptr;
}

TEST(OverviewScreenTest, ASampleReachesTheCardsWithoutEvaluatingTheGridAgainUnlessACardComesOrGoes)
{
    // Every sample moves readings the availability is worked out from; only a card coming or going may
    // rebuild the grid, or each sample re-evaluates every card.
    constexpr int kRounding = 4;
    struct Case {
        const char* name;
        bool editing;
    };
    for (const Case& c : {Case{"browsing", false}, Case{"editing", true}}) {
        OutlinedGrid g(c.editing);
        const auto shows = [&](std::string_view name) {
            // Once a label matches, the result stays true for the rest of the walk, so a later
            // element cannot undo it.
            bool found = false;
            const std::function<void(const std::vector<SemanticElement>&)> walk =
                [&](const std::vector<SemanticElement>& es) {
                    for (const auto& e : es) {
                        found = found || e.label.starts_with(name);
                        walk(e.children);
                    }
                };
            walk(semanticsOf(*g.host));
            return found;
        };
        ASSERT_TRUE(shows("GPU")) << c.name;
        // Taken after the first settle and compared by address: as long as the body has not run
        // again, the child still holds this same description.
        const ViewDesc* before = screenBody(*g.host);
        ASSERT_NE(before, nullptr);
        // Every reading moves, the GPU's and the memory's too.
        g.sample(MetricsFixture::busy);
        g.sample(MetricsFixture::normal);
        EXPECT_EQ(screenBody(*g.host), before) << c.name << ": the grid was evaluated again by a sample";
        EXPECT_LE(test::largestPremultipliedDifference(*g.image, g.fresh()), kRounding) << c.name;

        // The GPU goes away and comes back: its card leaves the grid and returns.
        MetricsSnapshot without = MetricsFixtures::snapshot(MetricsFixture::normal);
        // Raising the count by hand keeps this snapshot later than the two before it: it is the
        // third sample, 6 s after the fixture's time, and the one that brings the GPU back is the
        // fourth.
        without.timestamp = without.timestamp.addingSeconds(2.0 * static_cast<double>(++g.samples));
        without.gpu.reset();
        g.apply(std::move(without));
        // apply() has already let 2 s pass and painted. A card leaving also rearranges the grid,
        // so another second is given and the damage of that time is painted too before comparing.
        g.pass(std::chrono::seconds(1));
        g.paint(g.host->takeDamageRegion());
        EXPECT_FALSE(shows("GPU")) << c.name;
        EXPECT_LE(test::largestPremultipliedDifference(*g.image, g.fresh()), kRounding) << c.name;
        // The plain sample starts from the normal fixture, which has a GPU reading, and so brings
        // the card back.
        g.sample();
        g.pass(std::chrono::seconds(1));
        g.paint(g.host->takeDamageRegion());
        EXPECT_TRUE(shows("GPU")) << c.name;
        EXPECT_LE(test::largestPremultipliedDifference(*g.image, g.fresh()), kRounding) << c.name;
    }
}

TEST(OverviewScreenTest, ACriticalCardsTintFadesInAndOutWhereTheRepaintsReachIt)
{
    // A card turning critical fades its red glow and edge in over its whole surface, and out again: each
    // frame of the fade must repaint the surface, not only the readings that changed.
    constexpr int kRounding = 4;
    OutlinedGrid g(false);
    for (const MetricsFixture fixture : {MetricsFixture::stress, MetricsFixture::normal, MetricsFixture::stress}) {
        MetricsSnapshot next = MetricsFixtures::snapshot(fixture);
        ++g.samples;
        next.timestamp = next.timestamp.addingSeconds(2.0 * static_cast<double>(g.samples));
        // Applied directly rather than with sample(), which lets 2 s pass at once and paints a
        // single time. Here the same 2 s are cut into 8 steps of 250 ms, each with its own
        // repaint, so the fade has to report its damage as it goes.
        g.model->metrics().apply(std::move(next), MetricKinds::all, true);
        // Frame by frame, as the panel draws, until the fade has ended.
        for (int frame = 0; frame < 8; ++frame) {
            g.pass(std::chrono::milliseconds(250));
            g.paint(g.host->takeDamageRegion());
        }
        EXPECT_LE(test::largestPremultipliedDifference(*g.image, g.fresh()), kRounding) << "sample " << g.samples;
    }
}

TEST(OverviewScreenTest, AReflowDelaysOnlyWithMotionAndACardItLeavesAloneMovesAtOnceOnLayerZero)
{
    // Each entry holds the delay in seconds and then the layer. The heat card is left out on
    // purpose: a card missing from the map must get zero for both.
    const std::map<std::string, DragTargetSearch::Reflow> reflow{{"cpu", {0.05, 1}}, {"memory", {0.1, 0}}};
    struct Case {
        std::string id;
        bool reduceMotion;
        OverviewScreen::CellMotion expected;
    };
    const Case cases[] = {
        {"cpu", false, {0.05, 1}}, {"memory", false, {0.1, 0}}, {"cpu", true, {0, 1}},
        {"heat", false, {0, 0}},   {"heat", true, {0, 0}},
    };
    for (const Case& c : cases) {
        const OverviewScreen::CellMotion motion = OverviewScreen::cellMotion(c.id, reflow, c.reduceMotion);
        EXPECT_EQ(motion.delay, c.expected.delay) << c.id << ", reduce motion " << c.reduceMotion;
        EXPECT_EQ(motion.layer, c.expected.layer) << c.id << ", reduce motion " << c.reduceMotion;
    }
}

TEST(OverviewScreenTest, TheGapsCoverExactlyTheFreeCellsAndAFullGridHasNone)
{
    // Two cards three columns wide and six rows high fill all six columns of six rows, which
    // leaves no cell free.
    EXPECT_TRUE(OverviewScreen::gaps(BentoPacker::pack({{"cpu", {3, 6}}, {"memory", {3, 6}}}, 6)).empty());

    const BentoPacker::Result result = BentoPacker::pack({{"cpu", {3, 6}}, {"heat", {2, 2}}}, 6);
    // One counter for each cell, raised for every card and every gap that covers it. In a grid of
    // six rows, cpu takes 3 * 6 = 18 cells and heat 2 * 2 = 4, which leaves 36 - 22 = 14 for the
    // gaps.
    std::vector<std::vector<int>> cover(static_cast<std::size_t>(result.rows), std::vector<int>(6, 0));
    const auto mark = [&](const GridRect& r) {
        for (std::int64_t row = r.row; row < r.row + r.rows; ++row)
            for (std::int64_t col = r.col; col < r.col + r.cols; ++col)
                ++cover.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col));
    };
    for (const auto& [id, rect] : result.rects)
        mark(rect);
    const std::vector<GridRect> gaps = OverviewScreen::gaps(result);
    EXPECT_FALSE(gaps.empty());
    for (const GridRect& gap : gaps)
        mark(gap);
    for (std::size_t row = 0; row < cover.size(); ++row)
        for (std::size_t col = 0; col < 6; ++col)
            EXPECT_EQ(cover[row][col], 1) << "cell " << col << "," << row;
}

TEST(OverviewScreenTest, OutlinesAreKeyedByTheirPlace)
{
    EXPECT_EQ(OverviewScreen::gapKey({1, 2, 3, 4}), "gap.1.2.3.4");
    // The drop key is made of whole points, so 12.4 gives 12, and places that differ by a small
    // fraction can share a key.
    EXPECT_EQ(OverviewScreen::dropKey({12.4, 148, 172, 160}), "drop.12.148.172.160");
    // The same four numbers in another order are another place, so the key must keep their order.
    EXPECT_NE(OverviewScreen::gapKey({1, 2, 3, 4}), OverviewScreen::gapKey({2, 1, 3, 4}));
}

TEST(OverviewScreenTest, EditingDecisionsFollowTheStillAndTheInteraction)
{
    // These decisions are plain functions of a few flags, so each is checked without a host. Every
    // rule has a case that allows it and cases that change one flag to forbid it, except that
    // leaving ends editing is shown once each way.
    EXPECT_TRUE(OverviewScreen::recordsFrames(true, false));
    EXPECT_FALSE(OverviewScreen::recordsFrames(true, true)) << "not while a drag or resize runs";
    EXPECT_FALSE(OverviewScreen::recordsFrames(false, false));
    EXPECT_TRUE(OverviewScreen::takesKeys(true, false));
    EXPECT_FALSE(OverviewScreen::takesKeys(true, true));
    EXPECT_TRUE(OverviewScreen::scrollsAtEdges(true, false, true));
    EXPECT_FALSE(OverviewScreen::scrollsAtEdges(true, false, false));
    EXPECT_FALSE(OverviewScreen::scrollsAtEdges(true, true, true));
    EXPECT_FALSE(OverviewScreen::leavingEndsEditing(true, true)) << "a still keeps the flag";
    EXPECT_TRUE(OverviewScreen::leavingEndsEditing(false, true));
    EXPECT_TRUE(OverviewScreen::reducesMotion(false, true));
    EXPECT_FALSE(OverviewScreen::reducesMotion(false, false));
}

} // namespace overview_grid_test
} // namespace qelvane
