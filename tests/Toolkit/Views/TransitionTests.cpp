#include "TestViews.h"

#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"

#include <gtest/gtest.h>

namespace transition_test {

using namespace qelvane;
using namespace qelvane::views;
using namespace qelvane::views::test;

namespace {

constexpr Size kArea{200, 200};

// A header, then a row that comes and goes with `transition`, then a footer.
struct Rows {
    const Observable<bool>* shown;
    std::optional<Transition> transition;
    std::function<void()> onGone;
    bool operator==(const Rows& o) const { return shown == o.shown; }
    View body(Ctx&) const
    {
        View row = Box(50, 40).onDisappear(onGone);
        if (transition)
            row = row.transition(*transition);
        return VStack(HAlign::leading, 0, {Box(50, 10), when(shown->get(), row), Box(50, 10)});
    }
};

struct Fixture {
    Observable<bool> shown{false};
    int gone = 0;
    std::shared_ptr<ManualAnimationClock> clock = std::make_shared<ManualAnimationClock>(5.0);
    std::unique_ptr<Host> host;
    explicit Fixture(std::optional<Transition> t, bool initially = false)
    {
        shown.set(initially);
        host = std::make_unique<Host>(Rows{&shown, std::move(t), [this] { ++gone; }});
        host->setClock(clock);
        host->update(kArea);
    }
    Node& stack() { return at(*host->root(), {0}); }
    void change(bool to, std::optional<Animation> a)
    {
        withAnimation(a, [&] { shown.set(to); });
        host->update(kArea);
    }
    // The effect node a built-in transition wraps its content in: transition → effect.
    double effect(Node& transitionNode, std::size_t component = 0)
    {
        const Node& e = *transitionNode.child(0);
        return host->presented(e, AnimationSlot::effect).value_or(AnimatableVector{{-1}, 1}).v[component];
    }
};

} // namespace

TEST(Transition, InsertionAnimatesFromActiveToIdentity)
{
    Fixture f(Transition::opacity());
    f.change(true, Animation::linear(0.2));
    Node& row = at(f.stack(), {1});
    EXPECT_DOUBLE_EQ(f.effect(row), 0);
    f.clock->setTime(5.05);
    EXPECT_NEAR(f.effect(row), 0.25, 1e-9);
    f.clock->setTime(5.2);
    EXPECT_FALSE(f.host->isAnimating());
}

TEST(Transition, RemovedViewStaysUntilItsTransitionEnds)
{
    Fixture f(Transition::opacity(), true);
    f.change(false, Animation::easeOut(0.3));
    Node& stack = f.stack();
    ASSERT_EQ(stack.departing().size(), 1u);
    EXPECT_EQ(stack.children().size(), 3u) << "its slot holds the empty placeholder";
    EXPECT_EQ(f.gone, 1) << "onDisappear when removal starts";
    // Its sibling reflows at once: the departing row takes no space.
    EXPECT_EQ(at(stack, {2}).frame().y, 10);

    Node& leaving = *stack.departing()[0].node;
    f.clock->setTime(5.15);
    EXPECT_NEAR(f.effect(leaving), 1 - BezierCurve::easeOut().progress(0.5), 1e-9);
    EXPECT_EQ(stack.departing().size(), 1u);
    f.clock->setTime(5.301);
    EXPECT_TRUE(stack.departing().empty());
    EXPECT_FALSE(f.host->isAnimating());
    EXPECT_EQ(f.gone, 1);
}

TEST(Transition, RemovalWithoutAnimationIsImmediate)
{
    Fixture f(Transition::opacity(), true);
    f.change(false, std::nullopt);
    EXPECT_TRUE(f.stack().departing().empty());
    EXPECT_EQ(f.gone, 1);
}

TEST(Transition, OwnAnimationWinsOverTheChanges)
{
    // The grid's exit: shrink to 0.96 and fade with its own ease-out of 0.18 s, whatever
    // spring the change carries.
    Fixture f(Transition::scale(0.96).combined(Transition::opacity()).animation(Animation::easeOut(0.18)), true);
    f.change(false, Animation::springDuration(0.5, 0.16));
    Node& stack = f.stack();
    ASSERT_EQ(stack.departing().size(), 1u);
    f.clock->setTime(5.179);
    EXPECT_EQ(stack.departing().size(), 1u);
    f.clock->setTime(5.181);
    EXPECT_TRUE(stack.departing().empty());
}

TEST(Transition, AsymmetricUsesEachHalfForItsOwnDirection)
{
    Fixture f(Transition::asymmetric(Transition::scale(0.5), Transition::opacity()));
    // Inside: insertion (scale) wraps removal (opacity) wraps the row.
    f.change(true, Animation::linear(1));
    Node& row = at(f.stack(), {1});
    Node& opacity = *at(row, {0}).child(0);
    f.clock->setTime(5.5);
    EXPECT_NEAR(f.effect(row), 0.75, 1e-9) << "scaled from 0.5";
    EXPECT_EQ(f.host->presented(opacity, AnimationSlot::effect), std::nullopt) << "opacity untouched on the way in";

    f.clock->setTime(7);
    f.change(false, Animation::linear(1));
    Node& leaving = *f.stack().departing().at(0).node;
    f.clock->setTime(7.25);
    EXPECT_EQ(f.host->presented(*leaving.child(0), AnimationSlot::effect), std::nullopt) << "no scale on the way out";
    EXPECT_NEAR(f.host->presented(*leaving.child(0)->child(0), AnimationSlot::effect)->v[0], 0.75, 1e-9);
}

// Without an animation of its own, an asymmetric transition times each direction with its half's: in after a
// delay, out at once, whatever the change carries (here nothing).
TEST(Transition, AsymmetricPlaysEachHalfsOwnAnimation)
{
    const Transition halves = Transition::asymmetric(
        Transition::opacity().animation(Animation::linear(0.2).delay(0.1)),
        Transition::opacity().animation(Animation::linear(0.4)));
    Fixture f(halves);
    f.shown.set(true); // a change that carries no animation
    f.host->update(kArea);
    Node& row = at(f.stack(), {1});
    f.clock->setTime(5.05);
    EXPECT_DOUBLE_EQ(f.effect(row), 0) << "still waiting";
    f.clock->setTime(5.2);
    EXPECT_NEAR(f.effect(row), 0.5, 1e-9);
    f.clock->setTime(5.31);
    f.host->update(kArea);
    EXPECT_FALSE(f.host->isAnimating());

    f.shown.set(false);
    f.host->update(kArea);
    ASSERT_EQ(f.stack().departing().size(), 1u);
    Node& leaving = *f.stack().departing()[0].node;
    f.clock->setTime(5.41);
    EXPECT_NEAR(f.host->presented(*leaving.child(0)->child(0), AnimationSlot::effect)->v[0], 0.75, 1e-9);
    f.clock->setTime(5.711);
    EXPECT_TRUE(f.stack().departing().empty());

    // One animation on the whole still times both directions.
    EXPECT_EQ(halves.animation(Animation::linear(1)).ownAnimation(true), Animation::linear(1));
    EXPECT_EQ(halves.animation(Animation::linear(1)).ownAnimation(false), Animation::linear(1));
    EXPECT_EQ(Transition::asymmetric(Transition::opacity(), Transition::opacity()).ownAnimation(true), std::nullopt);
}

TEST(Transition, CustomPhasesSlideInFromOneSideAndOutToTheOther)
{
    const auto slide = Transition::custom([](View content, TransitionPhase phase) {
        const double x = phase == TransitionPhase::willAppear ? 16 : phase == TransitionPhase::didDisappear ? -16 : 0;
        return content.offset(x, 0).opacity(phase == TransitionPhase::identity ? 1 : 0);
    });
    Fixture f(slide);
    f.change(true, Animation::linear(0.2));
    Node& row = at(f.stack(), {1});
    const Node& offset = *row.child(0)->child(0);
    f.clock->setTime(5.1);
    EXPECT_NEAR(f.host->presented(offset, AnimationSlot::effect)->v[0], 8, 1e-9);
    f.clock->setTime(6);
    f.change(false, Animation::linear(0.2));
    const Node& leavingOffset = *f.stack().departing().at(0).node->child(0)->child(0);
    f.clock->setTime(6.1);
    EXPECT_NEAR(f.host->presented(leavingOffset, AnimationSlot::effect)->v[0], -8, 1e-9);
}

TEST(Transition, WithoutATransitionAViewFades)
{
    Fixture f(std::nullopt);
    f.change(true, Animation::linear(0.4));
    Node& row = at(f.stack(), {1});
    f.clock->setTime(5.1);
    EXPECT_NEAR(f.host->presented(row, AnimationSlot::transitionOpacity)->v[0], 0.25, 1e-9);
    f.clock->setTime(6);
    f.change(false, Animation::linear(0.4));
    ASSERT_EQ(f.stack().departing().size(), 1u);
    f.clock->setTime(6.4);
    EXPECT_TRUE(f.stack().departing().empty());
}

TEST(Transition, ReinsertedWhileLeavingReturnsFromWhereItIs)
{
    Fixture f(Transition::opacity(), true);
    Node* original = &at(f.stack(), {1});
    f.change(false, Animation::linear(1));
    f.clock->setTime(5.4);
    f.change(true, Animation::linear(1));
    EXPECT_TRUE(f.stack().departing().empty());
    EXPECT_EQ(&at(f.stack(), {1}), original) << "the same node, state and all";
    EXPECT_NEAR(f.effect(*original), 0.6, 1e-9);
    f.clock->setTime(6.4);
    EXPECT_FALSE(f.host->isAnimating());
    EXPECT_NEAR(f.effect(*original, 0), -1, 0) << "at rest: no track";
}

TEST(Transition, AViewBackBeforeItsExitEndedReportsItsGeometryAndFollowsItsReadsAgain)
{
    // A row whose frame reports itself, and a reader below it whose content reads a width of its own.
    struct Page {
        const Observable<bool>* shown;
        const Observable<double>* width;
        const Observable<double>* inner;
        std::vector<double>* outerWidths;
        std::vector<double>* innerWidths;
        bool operator==(const Page& o) const { return shown == o.shown; }
        View body(Ctx&) const
        {
            const View row = VStack(HAlign::leading, 0,
                                    {Box(width->get(), 10).onGeometryChange([out = outerWidths](const Rect& r) {
                                         out->push_back(r.width);
                                     }),
                                     GeometryReader([inner = inner, out = innerWidths](const GeometryProxy&) {
                                         return Box(inner->get(), 10).onGeometryChange([out](const Rect& r) {
                                             out->push_back(r.width);
                                         });
                                     }).frame(100, 20)})
                                 .transition(Transition::opacity());
            return VStack(HAlign::leading, 0, {when(shown->get(), row)});
        }
    };
    Observable<bool> shown{true};
    Observable<double> width{50}, inner{20};
    std::vector<double> outerWidths, innerWidths;
    auto clock = std::make_shared<ManualAnimationClock>(5.0);
    Host host(Page{&shown, &width, &inner, &outerWidths, &innerWidths});
    host.setClock(clock);
    host.update(kArea);
    ASSERT_FALSE(outerWidths.empty());
    ASSERT_FALSE(innerWidths.empty());

    withAnimation(Animation::linear(1), [&] { shown.set(false); });
    host.update(kArea);
    clock->setTime(5.4);
    withAnimation(Animation::linear(1), [&] { shown.set(true); });
    host.update(kArea);
    clock->setTime(6.5);
    host.update(kArea);
    ASSERT_FALSE(host.isAnimating());

    outerWidths.clear();
    innerWidths.clear();
    width.set(70);
    inner.set(30);
    host.update(kArea);
    EXPECT_EQ(outerWidths, std::vector<double>{70}) << "its frame reports again";
    EXPECT_EQ(innerWidths, std::vector<double>{30}) << "the reader follows what its content reads again";
}

TEST(Transition, MoveShiftsByItsOwnSizeTowardsTheEdge)
{
    Fixture f(Transition::move(Edge::bottom));
    f.change(true, Animation::linear(1));
    Node& row = at(f.stack(), {1});
    f.clock->setTime(5.25);
    EXPECT_NEAR(f.effect(row), 0.75, 1e-9); // three quarters of its height still to go
    EXPECT_EQ(row.child(0)->desc().animatedBounds(*row.child(0)).y, 30);
}

namespace {

const gfx::Color kSwapRed = gfx::Color::rgb8(255, 0, 0);
const gfx::Color kSwapBlue = gfx::Color::rgb8(0, 0, 255);

// A page swapped for another of a different height: each has a 10 pt band 4 pt below its top (blue on the
// short page, red on the tall one) and room below, so in the page its content stands against the bottom
// edge. The box around the page grows with it, from 44 to 104 pt.
struct SwappedPage {
    const Observable<bool>* tall;
    bool standsAtLayout = false;
    bool operator==(const SwappedPage&) const = default;
    View body(Ctx&) const
    {
        const bool isTall = tall->get();
        const gfx::Color band = isTall ? kSwapRed : kSwapBlue;
        const Transition t = standsAtLayout ? Transition::identity().standingAtLayout() : Transition::identity();
        View page = VStack(HAlign::center, 0,
                           {Shape::rect().fill(ColorPair(band, band)).frame(20, 10),
                            Shape::rect().fill(gfx::Color{0, 0, 0, 0}).frame(20, isTall ? 90 : 30)})
                        .padding(EdgeInsets{4, 0, 0, 0})
                        .transition(t)
                        .id(Key(isTall ? "tall" : "short"));
        return ZStack(Alignment::top(), {page}).frame(100, 120, Alignment::topLeading());
    }
};

gfx::Color swapProbe(const gfx::Image& img, double xPt, double yPt)
{
    return img.pixel(static_cast<int>(xPt * img.scale()), img.heightPx() - 1 - static_cast<int>(yPt * img.scale()));
}

} // namespace

TEST(Transition, APageStandingAtLayoutKeepsItsPlaceWhileTheBoxAroundItGrows)
{
    // Standing at its layout, the new page's band stays 4 pt below the top all the way; a page without it
    // keeps to the growing box's edges as before, so half-way its band has ridden above the top.
    for (const bool stands : {true, false}) {
        SCOPED_TRACE(stands ? "standing" : "following");
        Observable<bool> tall{false};
        auto clock = std::make_shared<ManualAnimationClock>(1.0);
        Host host(View(SwappedPage{&tall, stands}));
        host.setClock(clock);
        host.update(Size{100, 120});
        withAnimation(Animation::linear(1), [&] { tall.set(true); });
        host.update(Size{100, 120});
        for (const double t : {1.1, 1.5, 2.5}) {
            SCOPED_TRACE(t);
            clock->setTime(t);
            const auto img = ImageRenderer::render(host, Proposal::of(Size{100, 120}), 1);
            ASSERT_TRUE(img);
            const bool inPlace = stands || t > 2;
            EXPECT_EQ(swapProbe(*img, 10, 4.5) == kSwapRed, inPlace);
            EXPECT_EQ(swapProbe(*img, 10, 13.5) == kSwapRed, inPlace);
            EXPECT_NE(swapProbe(*img, 10, 14.5), kSwapRed);
        }
    }
}

TEST(Transition, StandingAtLayoutSurvivesCombiningAndItsOwnAnimation)
{
    EXPECT_FALSE(Transition::opacity().standsAtLayout());
    EXPECT_TRUE(Transition::opacity().standingAtLayout().standsAtLayout());
    EXPECT_TRUE(Transition::opacity().standingAtLayout().animation(Animation::linear(1)).standsAtLayout());
    EXPECT_TRUE(Transition::opacity().combined(Transition::scale().standingAtLayout()).standsAtLayout());
    EXPECT_TRUE(Transition::opacity().standingAtLayout().combined(Transition::scale()).standsAtLayout());
}

TEST(Transition, ItsOwnAnimationTimesItsPhaseWhateverAnAnimationAroundItSays)
{
    // A page fading out in 0.1 s inside a view whose `.animation(…, value)` answers the same change with
    // a one-second curve (the panel's header springing as a detail closes): half-way through that second
    // the page is gone.
    struct Page {
        const Observable<bool>* detail;
        bool operator==(const Page&) const = default;
        View body(Ctx&) const
        {
            const bool open = detail->get();
            const auto fill = [](gfx::Color c, double h) { return Shape::rect().fill(ColorPair(c, c)).frame(100, h); };
            // The grid, a strip at the top, comes in at once over the detail leaving.
            View page = open ? fill(gfx::Color::rgb8(255, 0, 0), 100)
                                   .transition(Transition::opacity().animation(Animation::linear(0.1)))
                                   .id(Key("detail"))
                             : fill(gfx::Color::rgb8(0, 0, 255), 20).transition(Transition::identity()).id(Key("grid"));
            return ZStack(Alignment::top(), {Spacer(0).frame(100, 100), std::move(page)})
                .animation(Animation::linear(1), open);
        }
    };
    Observable<bool> detail{true};
    auto clock = std::make_shared<ManualAnimationClock>(1.0);
    Host host(View(Page{&detail}));
    host.setClock(clock);
    host.update(Size{100, 100});
    withAnimation(Animation::linear(1), [&] { detail.set(false); });
    host.update(Size{100, 100});
    const auto redAt = [&](double t) {
        clock->setTime(1.0 + t);
        const auto img = ImageRenderer::render(host, Proposal::of(Size{100, 100}), 1);
        return img ? img->pixel(50, 30).r : -1.0; // 70 pt down, below the grid
    };
    EXPECT_GT(redAt(0.02), 0.5);
    EXPECT_LT(redAt(0.15), 0.01) << "faded out in its own 0.1 s";
    EXPECT_LT(redAt(0.5), 0.01);
}

} // namespace transition_test
