/*
 * Checks the panel's animations by driving them on manual clocks and reading what the host
 * presents at chosen instants. Fixtures mount a small view or a real page, install a
 * ManualAnimationClock, change observable state (often inside withAnimation) and let the host
 * update, which starts the transitions. The tests then set the clock and read the node tree, where
 * nodes on their way out sit in a departing list apart from the children. A presented effect
 * exists only while something animates it, so an empty result stands for rest. State has to change
 * and the host has to update before a time is set, because the animation counts from the clock's
 * time at that change.
 */
#include "PanelRootHarness.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"
#include "Toolkit/Views/TestViews.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/HeroClock.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/Screens/Shop/ShopScreen.h"
#include "UI/Screens/Common/OverviewCardKeys.h"
#include "UI/Screens/Common/ReturnReveal.h"
#include "UI/Screens/Common/AppearOnce.h"
#include "UI/Screens/Common/HeroModifier.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Root/StandInPages.h"
#include "UI/Screens/Root/TabSlide.h"

#include "UI/Screens/Shop/ShopScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace panel_motion_test {

using namespace qelvane;
using namespace qelvane::views;
using namespace qelvane::views::test;

namespace {

constexpr Size kArea{376, 300};

// One page per tab, stacked at the top, each coming and going with the tab slide.
struct TabPages {
    // Held by pointer and compared by address, so the navigation has to outlive the host that
    // keeps this view.
    const PanelNavigation* nav;
    bool reduceMotion = false;
    bool operator==(const TabPages& o) const { return nav == o.nav && reduceMotion == o.reduceMotion; }
    View body(Ctx&) const
    {
        // The key comes from the tab, so a new tab gives a page of new identity: the old node
        // departs and a new one arrives, which is what makes the transition run. With a fixed key
        // the same page would simply stay.
        View page = Box(100, 40)
                        .transition(TabSlide::forPage(*nav, reduceMotion))
                        .id(Key(std::string(rawValue(nav->tab.get()))));
        return ZStack(Alignment::top(), {page});
    }
};

struct SlideFixture {
    // Declared before the host so that it is destroyed after it: the mounted view keeps a pointer
    // to this member.
    PanelNavigation nav;
    std::shared_ptr<ManualAnimationClock> clock = std::make_shared<ManualAnimationClock>(5.0);
    std::unique_ptr<Host> host;
    explicit SlideFixture(PanelTab first, bool reduceMotion = false)
    {
        nav.tab.set(first);
        host = std::make_unique<Host>(TabPages{&nav, reduceMotion});
        // The clock goes in before the first update, so no animation is ever timed on another
        // clock.
        host->setClock(clock);
        host->update(kArea);
    }
    Node& stack() { return at(*host->root(), {0}); }
    void go(PanelTab tab, double direction)
    {
        // Direction and tab change in one animated step, and the single update after it sees both.
        // Were the tab to change alone first, the pages could slide by the previous direction.
        withAnimation(Animation::linear(0.2), [&] {
            nav.tabDirection.set(direction);
            nav.tab.set(tab);
        });
        host->update(kArea);
    }
    // Presented values of a slide's page: the opacity wraps the offset.
    double opacity(const Node& page)
    {
        // A settled page has no presented effect, so the fallback is the value at rest: 1 for the
        // opacity here, and 0 for the offset in shift().
        return host->presented(*page.child(0), AnimationSlot::effect).value_or(AnimatableVector{{1}, 1}).v[0];
    }
    double shift(const Node& page)
    {
        return host->presented(*page.child(0)->child(0), AnimationSlot::effect)
            .value_or(AnimatableVector{{0, 0}, 2})
            .v[0];
    }
    Node& arriving() { return *stack().child(0); }
    // at(0) throws when nothing is leaving, so callers first assert that there is one departing
    // page, and stop using this once the slide is over.
    Node& leaving() { return *stack().departing().at(0).node; }
};

} // namespace

TEST(TabSlideTest, PagesSlideInTheTabBarsDirection)
{
    struct Case {
        PanelTab from, to;
        double direction;
    };
    // The direction is given by hand rather than worked out from the tabs, so both signs are
    // covered with the same expectations.
    for (const Case c :
         {Case{PanelTab::processes, PanelTab::settings, 1}, Case{PanelTab::settings, PanelTab::overview, -1}}) {
        SCOPED_TRACE(std::string(rawValue(c.to)));
        SlideFixture f(c.from);
        f.go(c.to, c.direction);
        ASSERT_EQ(f.stack().departing().size(), 1u);
        // The first frame: the new page 16 pt over on the far side, the old one in place, fading out.
        EXPECT_NEAR(f.shift(f.arriving()), 16 * c.direction, 1e-9);
        EXPECT_NEAR(f.opacity(f.arriving()), 0, 1e-9);
        EXPECT_NEAR(f.shift(f.leaving()), 0, 1e-9);
        // Half of the linear 0.2 s slide: the arriving page has 16 × (1 − 0.5) = 8 pt left to go
        // and the leaving one has gone 8 pt the other way. Setting the time is enough; no further
        // update is needed to read new values.
        f.clock->setTime(5.1);
        EXPECT_NEAR(f.shift(f.arriving()), 8 * c.direction, 1e-9);
        EXPECT_NEAR(f.shift(f.leaving()), -8 * c.direction, 1e-9);
        EXPECT_NEAR(f.opacity(f.leaving()), 0.5, 1e-9);
        // Just short of the end, since at the end the leaving page is dropped and leaving() would
        // throw. The offset is then within 0.0001 pt of 16, well inside the 1e-3 tolerance.
        f.clock->setTime(5.2 - 1e-6);
        EXPECT_NEAR(f.shift(f.leaving()), -16 * c.direction, 1e-3);
        f.clock->setTime(5.21);
        EXPECT_TRUE(f.stack().departing().empty());
        EXPECT_FALSE(f.host->isAnimating()) << "nothing runs once the slide has settled";
        EXPECT_NEAR(f.shift(f.arriving()), 0, 1e-9);
    }
}

TEST(TabSlideTest, ReduceMotionCrossFadesWithoutShift)
{
    SlideFixture f(PanelTab::processes, true);
    f.go(PanelTab::settings, 1);
    ASSERT_EQ(f.stack().departing().size(), 1u);
    f.clock->setTime(5.1);
    // The built-in fade: transition → effect, nothing offset.
    Node& in = f.arriving();
    // There is no fallback here on purpose: reading the value requires the fade to be running, 0.1
    // s into its 0.2 s.
    EXPECT_NEAR(f.host->presented(*in.child(0), AnimationSlot::effect)->v[0], 0.5, 1e-9);
    EXPECT_TRUE(in.child(0)->child(0)->children().empty()) << "the page itself, no shift";
}

TEST(TabSlideTest, TheArrivingPageStandsAtItsLayoutWhileThePageAreaChangesHeight)
{
    // With the slide and with the cross-fade alike: the page area's height moves with the new page, whose
    // content would otherwise ride the area's passing bottom edge.
    PanelNavigation nav;
    for (const bool reduceMotion : {false, true})
        EXPECT_TRUE(TabSlide::forPage(nav, reduceMotion).standsAtLayout()) << reduceMotion;
}

namespace {

// Pages still playing their exit anywhere in the tree.
std::size_t departingPages(const Node& node)
{
    // Only children are descended into, not departing nodes, so a leaving page counts as one even
    // when parts inside it are leaving too.
    std::size_t n = node.departing().size();
    for (const auto& child : node.children())
        n += departingPages(*child);
    return n;
}

// The frame of the page labelled `label` (not the tab bar's button of the same name).
std::optional<Rect> pageFrame(const Host& host, const std::string& label)
{
    // The width limit tells a page, nearly as wide as the 376 pt panel, from a tab button with the
    // same label. The walk does not stop at a match, so the last one in order wins, and no match
    // gives an empty optional.
    std::optional<Rect> found;
    const std::function<void(const std::vector<SemanticElement>&)> walk =
        [&](const std::vector<SemanticElement>& elements) {
            for (const auto& e : elements) {
                if (e.label == label && e.frame.width > 300)
                    found = e.frame;
                walk(e.children);
            }
        };
    walk(semanticsOf(host));
    return found;
}

} // namespace

TEST(TabSlideTest, LivePanelSlidesTheOldPageOutOnATabClick)
{
    uitest::PanelHarness h;
    auto clock = std::make_shared<ManualAnimationClock>(10);
    // On the manual clock from the first update, so the cards' entrance runs on it too.
    h.size = Size{376, 600};
    // Two clocks are at work: the harness's own one runs the UI runtime, while the manual one set
    // on the host below times the animations.
    h.host = std::make_unique<Host>(View(PanelRootView{}), h.env().with<UIRuntimeKey>(UIRuntime::on(h.loop, h.clock)));
    h.host->setClock(clock);
    h.settle();
    PanelRootView::select(h.nav(), PanelTab::shop, false);
    h.settle();
    // No direction is passed to select, so it derives one itself: 1 brings the Shop in from the
    // side of positive offsets.
    EXPECT_EQ(h.nav().tabDirection.peek(), 1);
    EXPECT_GE(departingPages(*h.host->root()), 1u) << "the Overview leaves while the Shop comes in";
    // Two seconds on, long past the slide and whatever the pages play on entry, so the old page
    // must be gone from the tree and from the semantics.
    clock->setTime(12);
    h.settle();
    EXPECT_EQ(departingPages(*h.host->root()), 0u);
    EXPECT_NE(h.component<ShopScreen>(), nullptr) << "the Shop's page at rest";
    EXPECT_FALSE(pageFrame(*h.host, "Overview"));
}

namespace {

// The first components of every animated effect in a subtree, as presented now.
void presentedEffects(const Host& host, const Node& node, std::vector<double>& out)
{
    // A node comes before what it contains, and departing nodes come after the children. Tests
    // rely on this order when they index the result, the outermost effect being first.
    if (const auto v = host.presented(node, AnimationSlot::effect))
        out.push_back(v->v[0]);
    for (const auto& child : node.children())
        presentedEffects(host, *child, out);
    for (const auto& leaving : node.departing())
        presentedEffects(host, *leaving.node, out);
}

// The effects of one leaving page alone (the page coming in has entrances of its own).
void leavingEffects(const Host& host, const Node& node, const std::string& key, std::vector<double>& out)
{
    // Only a departing node with this key is read, and then its whole subtree. Other departing
    // pages are skipped, and the search goes on through children alone.
    for (const auto& leaving : node.departing())
        if (leaving.node->key() && leaving.node->key()->text() == key)
            presentedEffects(host, *leaving.node, out);
    for (const auto& child : node.children())
        leavingEffects(host, *child, key, out);
}

void leavingGridEffects(const Host& host, const Node& node, std::vector<double>& out)
{
    leavingEffects(host, node, "overview", out);
}

struct OverviewFixture {
    uitest::PanelHarness h;
    std::shared_ptr<ManualAnimationClock> clock = std::make_shared<ManualAnimationClock>(10);
    explicit OverviewFixture(bool reduceMotion = false)
    {
        // mountAt creates the host, so the manual clock can only be set afterwards. Reduce Motion
        // is put on the view itself rather than into the harness's environment.
        h.mountAt(View(OverviewTab{}).environment<ReduceMotionKey>(reduceMotion), {352, 400}, h.env());
        h.host->setClock(clock);
    }
    void detail(std::optional<MetricDetail> d)
    {
        // The change's own animation does not matter: the page picks its own.
        withAnimation(Animation::linear(5), [&] { h.nav().detail.set(d); });
        h.settle();
    }
    void at(double t)
    {
        clock->setTime(t);
        h.settle();
    }
    Node& page() { return *h.component<OverviewTab>(); }
};

} // namespace

TEST(OverviewTabTest, TheGridShrinksAwayAndTheDetailFadesOnItsOwnClock)
{
    struct Case {
        bool reduceMotion;
        std::optional<MetricDetail> to;
        double leaving;
    };
    // Opening: the grid leaves in 0.18 s; closing: the detail in 0.12 s; Reduce Motion: the 0.2 s fade.
    for (const Case c :
         {Case{false, MetricDetail::cpu, 0.18}, Case{false, std::nullopt, 0.12}, Case{true, MetricDetail::cpu, 0.2}}) {
        SCOPED_TRACE(c.leaving);
        OverviewFixture f(c.reduceMotion);
        // Closing needs an open detail first. Once that is at rest at 12, a fresh clock starting
        // at 10 replaces the old one, so the checks below can use 10 + leaving for all three
        // cases. Assigning it to f.clock as well keeps at() driving the clock the host uses.
        if (!c.to) {
            f.detail(MetricDetail::cpu);
            f.at(12); // the detail page at rest: its own entrances have played
            f.h.host->setClock(f.clock = std::make_shared<ManualAnimationClock>(10));
            f.at(10);
        }
        f.detail(c.to);
        EXPECT_EQ(departingPages(f.page()), 1u);
        // The end is bracketed by 2 ms on either side: for the opening case the grid must still be
        // there at 10.178 and be gone at 10.182.
        f.at(10 + c.leaving - 0.002);
        EXPECT_EQ(departingPages(f.page()), 1u);
        std::vector<double> fading;
        if (!c.to) {
            leavingEffects(*f.h.host, f.page(), "detail.cpu", fading);
            ASSERT_FALSE(fading.empty());
            // The outermost effect is collected first, so this is the page's own fade rather than
            // one of the animations inside it.
            EXPECT_GT(fading.front(), 0);
        }
        f.at(10 + c.leaving + 0.002);
        if (c.to) {
            EXPECT_EQ(departingPages(f.page()), 0u);
        } else {
            // The detail's fade is over; the page goes when the animations inside it have ended too.
            fading.clear();
            leavingEffects(*f.h.host, f.page(), "detail.cpu", fading);
            EXPECT_TRUE(fading.empty()) << ::testing::PrintToString(fading);
            // Its own animations, begun on the first clock until 12, run on this one's times: gone once they end.
            f.at(20);
            EXPECT_EQ(departingPages(f.page()), 0u);
        }
    }
}

TEST(OverviewTabTest, ClosingTheDetailWhileTheGridLeavesBringsEveryCardBackWhole)
{
    // The grid still leaving when the detail closes comes back as it is, not built anew: once at rest it must
    // show what a grid built anew shows, every card drawn whole.
    const auto returned = [](double closedAt, std::size_t leaving) {
        // Runs the same open and close in a new fixture and renders the result at rest. Closing at
        // 12 finds the grid gone, so it is built anew; closing at 10.05 catches it 0.05 s into its
        // 0.18 s exit. The expected count of departing pages proves that each run took its
        // intended path, without which equal images would mean nothing.
        OverviewFixture f;
        f.detail(MetricDetail::cpu);
        f.at(closedAt);
        EXPECT_EQ(departingPages(f.page()), leaving);
        f.detail(std::nullopt);
        f.at(closedAt + 30);
        EXPECT_FALSE(f.h.host->isAnimating());
        return ImageRenderer::render(*f.h.host, Proposal::of({352, 400}), 1).value();
    };
    const gfx::Image anew = returned(12, 0);
    const gfx::Image back = returned(10.05, 1);
    // Sizes must match before the loops below, which take their bounds from one image and index
    // both.
    ASSERT_EQ(back.widthPx(), anew.widthPx());
    ASSERT_EQ(back.heightPx(), anew.heightPx());
    int differing = 0;
    for (int y = 0; y < anew.heightPx(); ++y)
        for (int x = 0; x < anew.widthPx(); ++x)
            differing += !(anew.premultipliedPixel(x, y) == back.premultipliedPixel(x, y));
    EXPECT_EQ(differing, 0);
}

TEST(OverviewTabTest, TheLeavingGridScalesTo96PercentWhileFadingOut)
{
    OverviewFixture f;
    f.detail(MetricDetail::memory);
    f.at(10.09);
    std::vector<double> effects;
    leavingGridEffects(*f.h.host, f.page(), effects);
    // Scale first, then opacity, outermost first. The grid's own content must add no effect here,
    // or the indices below would point at the wrong values.
    ASSERT_EQ(effects.size(), 2u) << ::testing::PrintToString(effects);
    // Half-way in time, an ease-out is past half-way: both effects at the same progress.
    const double p = (1 - effects[0]) / (1 - OverviewTab::gridLeavingScale);
    // Progress is recovered from the scale: a scale of 0.972 on the way from 1 to 0.96 gives 0.028
    // / 0.04 = 0.7. A linear curve would give 0.5 at 0.09 s of 0.18 s and fail the lower bound.
    EXPECT_GT(p, 0.6);
    EXPECT_LT(p, 0.8);
    EXPECT_NEAR(effects[1], 1 - p, 1e-6) << "the opacity goes with the scale";
    // As late as possible while the grid still exists; at 10.18 it would be removed and there
    // would be no effects to read.
    f.at(10.1799);
    effects.clear();
    leavingGridEffects(*f.h.host, f.page(), effects);
    EXPECT_NEAR(effects.at(0), 0.96, 1e-3);
    EXPECT_NEAR(effects.at(1), 0, 1e-2);
}

TEST(OverviewTabTest, LastDetailIsKeptAfterClosingAndAbsentOnANewPage)
{
    OverviewFixture f;
    EXPECT_FALSE(f.h.local<OverviewTab>().lastDetail);
    f.detail(MetricDetail::disk);
    f.detail(std::nullopt);
    // The detail just closed, not the current one, which is empty by now. A later detail replaces
    // it, as the second round shows.
    EXPECT_EQ(f.h.local<OverviewTab>().lastDetail, MetricDetail::disk);
    f.detail(MetricDetail::gpu);
    f.detail(std::nullopt);
    EXPECT_EQ(f.h.local<OverviewTab>().lastDetail, MetricDetail::gpu);

    // Another tab and back: a new page that has returned from nothing.
    OverviewFixture again;
    // A second fixture mounts its own page, so this shows that the value lives in the page's local
    // state and is not shared between pages.
    again.h.nav().detail.set(std::nullopt);
    EXPECT_FALSE(again.h.local<OverviewTab>().lastDetail);
}

namespace {

// The deepest node laid out at `frame`.
Node* deepestAt(Node& node, const Rect& frame)
{
    // Children are searched before the node itself, so among nested nodes with the same frame the
    // innermost wins, and among siblings the first. Frames must match exactly; no match gives
    // null.
    for (const auto& child : node.children())
        if (Node* found = deepestAt(*child, frame))
            return found;
    return node.windowFrame() == frame ? &node : nullptr;
}

// The linked node: the one the link wraps round the content.
Node* nodeAt(Node& root, const Rect& frame)
{
    // Relies on the link wrapping its content directly, so the content's parent is the node whose
    // presented frame moves. Callers check for null, as a missing frame yields it.
    Node* content = deepestAt(root, frame);
    return content ? content->parent() : nullptr;
}

// A 100 × 60 card at (20, 30) or, when open, a 352 × 120 detail hero at (0, 100), both linked as "card.cpu".
struct CardOrDetail {
    const Observable<bool>* open;
    bool operator==(const CardOrDetail&) const = default;
    View body(Ctx&) const
    {
        // The insets are top first, then leading, so 30 and 20 put the card at (20, 30), matching
        // kCard. These numbers and kCard and kDetail have to change together, since nodes are
        // looked up by frame.
        const View card = hero(Box(100, 60), "card.cpu").padding(EdgeInsets{30, 20, 0, 0});
        const View detail = hero(Box(352, 120), "card.cpu").padding(EdgeInsets{100, 0, 0, 0});
        return ZStack(Alignment::topLeading(), {branch(open->get(), detail, card)})
            .frame(352, 300, Alignment::topLeading());
    }
};

struct HeroFixture {
    // Declared before the host, which holds a view pointing at it, so it is destroyed last.
    Observable<bool> open{false};
    std::shared_ptr<ManualAnimationClock> clock = std::make_shared<ManualAnimationClock>(1.0);
    std::unique_ptr<Host> host;
    HeroFixture(std::optional<Namespace> ns, bool reduceMotion)
    {
        host = std::make_unique<Host>(View(CardOrDetail{&open}),
                                      Env().with<HeroNamespaceKey>(ns).with<ReduceMotionKey>(reduceMotion));
        host->setClock(clock);
        host->update(Size{352, 300});
    }
    void toggle()
    {
        withAnimation(Theme::Motion::hero(), [&] { open.set(!open.peek()); });
        host->update(Size{352, 300});
    }
};

const Rect kCard{20, 30, 100, 60};
const Rect kDetail{0, 100, 352, 120};

} // namespace

TEST(HeroModifierTest, TheCardFliesToTheDetailsHeroFrameOnTheHeroSpring)
{
    HeroFixture f(Namespace::make(), false);
    // Looked up before the toggle, while the card is the laid-out child. Its node lives on as a
    // departing one, so the pointer can still be read at the start of the flight but is not used
    // after it.
    Node* card = nodeAt(*f.host->root(), kCard);
    ASSERT_NE(card, nullptr);
    f.toggle();
    Node* detail = nodeAt(*f.host->root(), kDetail);
    ASSERT_NE(detail, nullptr);
    f.clock->setTime(1);
    EXPECT_EQ(detail->presentedWindowFrame(), kCard) << "starts on the card";
    EXPECT_EQ(card->presentedWindowFrame(), kCard) << "the card leaves from its own place";
    f.clock->setTime(1.25);
    const Rect mid = detail->presentedWindowFrame();
    // Half-way in width is 100 + 0.5 × 252 = 226, and the presented width must already exceed it
    // at 0.25 s. The upper bound of 362 leaves room for the spring to overshoot the final 352 a
    // little.
    EXPECT_GT(mid.width, kCard.width + 0.5 * (kDetail.width - kCard.width)) << "a spring is past half-way at half time";
    EXPECT_LT(mid.width, kDetail.width + 10);
    EXPECT_GT(mid.y, kCard.y);
    f.clock->setTime(1.5);
    const Rect late = detail->presentedWindowFrame();
    // Near but not exact: a spring may still be settling at 0.5 s. The exact frame is asked for
    // only at 4, when the host must have stopped animating too.
    EXPECT_NEAR(late.y, kDetail.y, 3);
    EXPECT_NEAR(late.width, kDetail.width, 8);
    f.clock->setTime(4);
    EXPECT_EQ(detail->presentedWindowFrame(), kDetail);
    EXPECT_FALSE(f.host->isAnimating());
}

TEST(HeroModifierTest, NoLinkOutsideARootOrUnderReduceMotion)
{
    struct Case {
        std::optional<Namespace> ns;
        bool reduceMotion;
    };
    for (const Case& c : {Case{std::nullopt, false}, Case{Namespace::make(), true}}) {
        HeroFixture f(c.ns, c.reduceMotion);
        f.toggle();
        Node* detail = nodeAt(*f.host->root(), kDetail);
        ASSERT_NE(detail, nullptr);
        // A linked hero would still be in flight 0.1 s after the toggle, so standing at the final
        // frame this early shows that no link was made.
        f.clock->setTime(1.1);
        EXPECT_EQ(detail->presentedWindowFrame(), kDetail) << "shown in place";
    }
}

namespace {

// Every animated effect vector in a subtree, as presented now.
void presentedVectors(const Host& host, const Node& node, std::vector<AnimatableVector>& out)
{
    // Keeps whole vectors, as an offset's vertical part is the second component. Unlike
    // presentedEffects it leaves departing nodes out, since these tests look only at content
    // coming in.
    if (const auto v = host.presented(node, AnimationSlot::effect))
        out.push_back(*v);
    for (const auto& child : node.children())
        presentedVectors(host, *child, out);
}

struct AppearFixture {
    uitest::FormHarness h;
    std::shared_ptr<ManualAnimationClock> clock = std::make_shared<ManualAnimationClock>(10);
    void mount(View view, Env env = {})
    {
        // The runtime key is added to whatever environment a test passes, so tests supply only the
        // keys they are about.
        h.host = std::make_unique<Host>(std::move(view), env.with<UIRuntimeKey>(UIRuntime::on(h.loop, h.clock)));
        h.host->setClock(clock);
        h.update();
    }
    std::vector<AnimatableVector> at(double t)
    {
        clock->setTime(t);
        h.update();
        std::vector<AnimatableVector> out;
        presentedVectors(*h.host, *h.host->root(), out);
        return out;
    }
};

} // namespace

TEST(AppearOnceTest, DisabledIsAtRestFromTheFirstFrame)
{
    AppearFixture f;
    f.mount(appearOnce(Box(50, 20), false, Animation::linear(1), 0.96, -8.0));
    // Empty means that no effect is being animated at all, which is stricter than effects standing
    // at their final values.
    EXPECT_TRUE(f.at(10).empty());
    EXPECT_FALSE(f.h.host->isAnimating());
}

TEST(AppearOnceTest, EnabledStartsTransparentSmallAndAboveThenSettlesOnce)
{
    AppearFixture f;
    f.mount(appearOnce(Box(50, 20), true, Animation::linear(1), 0.96, -8.0));
    // Outermost first: the offset, the scale, the opacity.
    auto first = f.at(10);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NEAR(first[0].v[1], -8, 1e-9) << "8 pt up";
    EXPECT_NEAR(first[1].v[0], 0.96, 1e-9);
    EXPECT_NEAR(first[2].v[0], 0, 1e-9);
    auto half = f.at(10.5);
    // Half of the linear second: −8 × (1 − 0.5) = −4 pt, and an opacity of 0.5.
    EXPECT_NEAR(half[0].v[1], -4, 1e-9);
    EXPECT_NEAR(half[2].v[0], 0.5, 1e-9);
    EXPECT_TRUE(f.at(11.01).empty());
    EXPECT_TRUE(f.h.local<AppearOnce>().shown.peek());
    EXPECT_FALSE(f.h.host->isAnimating()) << "once per instance: nothing more plays";
}

TEST(AppearOnceTest, TheReturnRevealFadesInOnceInTheCardReturnedFromAndNowhereElse)
{
    struct Holder {
        const Observable<double>* width;
        bool operator==(const Holder&) const = default;
        View body(Ctx&) const { return returnReveal(Box(width->get(), 20)); }
    };
    for (const bool returning : {false, true}) {
        Observable<double> width{50};
        AppearFixture f;
        f.mount(Holder{&width}, Env().with<CardReturningKey>(returning));
        const auto first = f.at(10);
        if (!returning) {
            EXPECT_TRUE(first.empty()) << "at rest in every other card";
            continue;
        }
        ASSERT_EQ(first.size(), 1u) << "only its opacity";
        EXPECT_NEAR(first[0].v[0], 0, 1e-9);
        // The wait holds the start value instead of leaving the effect out, so there is still one
        // effect to index at 10.1.
        EXPECT_NEAR(f.at(10.1)[0].v[0], 0, 1e-9) << "after a 0.1 s wait";
        // Between the end of the wait at 10.1 and the latest allowed end at 10.31. The range
        // leaves the curve open and only demands that the fade is well under way and not finished.
        const double midway = f.at(10.2)[0].v[0];
        EXPECT_GT(midway, 0.4);
        EXPECT_LT(midway, 1);
        EXPECT_TRUE(f.at(10.31).empty());
        EXPECT_TRUE(f.h.local<ReturnReveal>().shown.peek());
        // New readings under it keep its state: nothing fades in again.
        width.set(60);
        EXPECT_TRUE(f.at(10.4).empty());
        EXPECT_FALSE(f.h.host->isAnimating());
    }
}

TEST(AppearOnceTest, LiveAppearOncePlaysLiveAndInHeroCapturesOnly)
{
    struct Case {
        bool snapshot, capture, reduceMotion, plays;
    };
    // A snapshot shows the content at rest unless hero frames are being captured, where the
    // entrance has to be visible; Reduce Motion turns it off when live.
    for (const Case c : {Case{false, false, false, true}, Case{true, false, false, false},
                         Case{true, true, false, true}, Case{false, false, true, false}}) {
        SCOPED_TRACE(::testing::Message() << c.snapshot << c.capture << c.reduceMotion);
        AppearFixture f;
        f.mount(heroReveal(Box(50, 20), 0.2, 0.22, 6),
                Env()
                    .with<IsSnapshotKey>(c.snapshot)
                    .with<HeroFrameCaptureKey>(c.capture)
                    .with<ReduceMotionKey>(c.reduceMotion));
        // Still inside the 0.2 s wait, so a playing entrance holds its start values and one that
        // does not play has no effects.
        const auto start = f.at(10.1);
        EXPECT_EQ(!start.empty(), c.plays);
        if (c.plays) {
            ASSERT_EQ(start.size(), 2u);
            EXPECT_NEAR(start[0].v[1], 6, 1e-9) << "waits 0.2 s 6 pt below its place";
            EXPECT_NEAR(start[1].v[0], 0, 1e-9);
            EXPECT_TRUE(f.at(10.43).empty()) << "in place after 0.2 + 0.22 s";
        }
    }
}

TEST(AppearOnceTest, ContentKeptUnseenIsBuiltWhenItsWaitEndsAndStaysBuilt)
{
    struct Holder {
        const Observable<bool>* enabled;
        bool operator==(const Holder&) const = default;
        View body(Ctx&) const { return BuiltWhenSeen{Text("inside"), enabled->get(), 0.1}; }
    };
    Observable<bool> enabled{true};
    AppearFixture f;
    f.mount(Holder{&enabled});
    EXPECT_EQ(f.h.text("inside"), nullptr) << "nothing built while it waits";
    // The wait passes on the harness's time, not on the fixture's animation clock, which this test
    // leaves alone. 0.09 s is just short of the 0.1 s wait and the next 0.02 s take it to 0.11 s.
    f.h.pass(durationFromSeconds(0.09));
    EXPECT_EQ(f.h.text("inside"), nullptr);
    f.h.pass(durationFromSeconds(0.02));
    const Node* built = f.h.text("inside");
    ASSERT_NE(built, nullptr) << "built once 0.1 s have passed";
    // The entrance over, the owner stops asking for the wait: what was built stays, not built again.
    enabled.set(false);
    f.h.settle();
    // The same node address, not merely the same text: a rebuild would lose any state held inside
    // the content.
    EXPECT_EQ(f.h.text("inside"), built);

    AppearFixture atOnce;
    atOnce.mount(BuiltWhenSeen{Text("inside"), false, 0.1});
    EXPECT_NE(atOnce.h.text("inside"), nullptr) << "disabled, built on the first frame";
}

TEST(AppearOnceTest, EachCardIsBuiltAsItsEntranceStartsFromTransparent)
{
    // A card's content is built at the moment its entrance leaves full transparency: never shown unbuilt, and
    // with Reduce Motion (no entrance) built at once.
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "reduce motion" : "entrance");
        AppearFixture f;
        f.mount(VStack(HAlign::leading, 0,
                       {CardAppear::entrance(Text("first"), 0, true, reduceMotion),
                        CardAppear::entrance(Text("fifth"), 4, true, reduceMotion)}));
        EXPECT_EQ(f.h.text("first") != nullptr, reduceMotion);
        EXPECT_EQ(f.h.text("fifth") != nullptr, reduceMotion);
        if (reduceMotion)
            continue;
        // One millisecond past the first card's delay, to 0.041 s. That margin carries over to the
        // second step, which adds 0.112 s and lands at 0.153 s, just past the fifth card's 0.152
        // s.
        f.h.pass(durationFromSeconds(CardAppear::entranceDelay(0) + 0.001));
        EXPECT_NE(f.h.text("first"), nullptr);
        EXPECT_EQ(f.h.text("fifth"), nullptr);
        f.h.pass(durationFromSeconds(CardAppear::entranceDelay(4) - CardAppear::entranceDelay(0)));
        EXPECT_NE(f.h.text("fifth"), nullptr);
    }
}

TEST(AppearOnceTest, CardEntranceStaggersByRankAndTheReturnRevealSkipsTheCardReturnedFrom)
{
    EXPECT_DOUBLE_EQ(CardAppear::entranceDelay(0), 0.04);
    EXPECT_NEAR(CardAppear::entranceDelay(4), 0.152, 1e-12);

    AppearFixture f;
    f.mount(
        VStack(HAlign::leading, 0,
               {CardAppear::entrance(Box(50, 20), 0, true, false), CardAppear::entrance(Box(50, 20), 4, true, false)}));
    // At 0.1 s the first card is on its way, the fifth still waits transparent.
    const auto early = f.at(10.1);
    // Three effects per card in order, offset, scale and opacity, so index 2 is the first card's
    // opacity and index 5 the fifth's.
    ASSERT_EQ(early.size(), 6u);
    EXPECT_GT(early[2].v[0], 0.05);
    EXPECT_NEAR(early[5].v[0], 0, 1e-9);

    AppearFixture reveal;
    reveal.mount(VStack(
        HAlign::leading, 0,
        {CardAppear::returnReveal(Box(50, 20), false, false), CardAppear::returnReveal(Box(50, 20), true, false)}));
    const auto frames = reveal.at(10.2);
    // The card returned from, passed with true, contributes nothing, so both effects belong to the
    // other one: index 0 is its scale, checked here between 0.97 and 1.
    ASSERT_EQ(frames.size(), 2u) << "only the other card settles in: scale and opacity";
    EXPECT_GT(frames[0].v[0], 0.97);
    EXPECT_LT(frames[0].v[0], 1);
}

TEST(OverviewTabTest, CapturesHoldTheGridsExitAtTheFrozenTime)
{
    // These are global and must be set before the detail opens. They are put back before any
    // assertion, because a failing ASSERT leaves the test at once and would otherwise leave time
    // frozen for the tests after it.
    HeroClock::capturing = true;
    HeroClock::frozenTime = 0.09;
    OverviewFixture f;
    f.detail(MetricDetail::cpu);
    std::vector<double> early;
    f.at(10.01);
    leavingGridEffects(*f.h.host, f.page(), early);
    std::vector<double> late;
    f.at(30);
    leavingGridEffects(*f.h.host, f.page(), late);
    HeroClock::capturing = false;
    HeroClock::frozenTime.reset();
    ASSERT_EQ(early.size(), 2u);
    // Exact equality of doubles is meant: both readings are taken at the same frozen time, though
    // the host's clock moved from 10.01 to 30. The grid is therefore also still departing at the
    // end.
    EXPECT_EQ(early, late) << "held at 0.09 s and never finishing";
    EXPECT_GT(early[0], OverviewTab::gridLeavingScale);
    EXPECT_LT(early[0], 1);
    EXPECT_EQ(departingPages(f.page()), 1u);
}

} // namespace panel_motion_test
