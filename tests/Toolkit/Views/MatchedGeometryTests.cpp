/*
 * Checks how views linked by an id and a namespace fly between two places in a layout, by
 * comparing frames and rendered pixels with values worked out by hand. The tests lay a view out
 * once, flip an observable (mostly inside withAnimation), update the host again and then set a
 * manual clock to the moments they want to see. windowFrame() gives the place a node is laid out
 * at, while presentedWindowFrame() gives the place it is shown at on the way there. The first
 * update has to come before the flip, because the flight starts from the frame the old end already
 * had.
 */
#include "TestViews.h"

#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Stack.h"

#include <gtest/gtest.h>

namespace matched_geometry_test {

using namespace qelvane;
using namespace qelvane::views;
using namespace qelvane::views::test;

namespace {

// Same size as the outer frame in the view bodies below, so a top-leading offset inside a body is
// also its window coordinate.
constexpr Size kArea{300, 200};

// Mixes each component on its own: t = 0 gives a and t = 1 gives b. From (20, 30, 80, 60) to (0,
// 100, 300, 100) at 0.5 it gives (10, 65, 190, 80).
Rect lerp(const Rect& a, const Rect& b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.width + (b.width - a.width) * t,
            a.height + (b.height - a.height) * t};
}

// Interpolated values carry rounding error, so frames in flight are compared with a tolerance,
// while settled frames are compared exactly elsewhere.
void expectNear(const Rect& a, const Rect& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.width, b.width, 1e-9);
    EXPECT_NEAR(a.height, b.height, 1e-9);
}

// A small card at (20, 30) or, when open, a large detail at (0, 100): the card's surface
// and its title are linked to the detail's by id.
struct CardOrDetail {
    // Held by address, so the defaulted comparison sees the same pointer before and after a flip.
    // The new value reaches the view through open->get() in body(), and the observable has to
    // outlive the host.
    const Observable<bool>* open;
    Namespace ns;
    MatchedProperties titleLink = MatchedProperties::position;
    bool operator==(const CardOrDetail&) const = default;
    View body(Ctx&) const
    {
        // The insets put top first and leading second, so {30, 20, 0, 0} places the card at (20,
        // 30). The title's padding of 5 then puts it at (25, 35).
        const View card =
            ZStack(Alignment::topLeading(),
                   {
                       Box(80, 60).matchedGeometry("card.cpu", ns),
                       Box(30, 10).matchedGeometry("title.cpu", ns, titleLink, UnitPoint::center()).padding(5),
                   })
                .padding(EdgeInsets{30, 20, 0, 0});
        // Uses the same two ids and the same namespace as the card, which is what pairs the ends.
        // The surface lands at (0, 100) and the title, padded by 10, at (10, 110).
        const View detail =
            ZStack(Alignment::topLeading(),
                   {
                       Box(300, 100).matchedGeometry("card.cpu", ns),
                       Box(60, 20).matchedGeometry("title.cpu", ns, titleLink, UnitPoint::center()).padding(10),
                   })
                .padding(EdgeInsets{100, 0, 0, 0});
        // The detail comes first because it is the arm shown when open is true. Swapping arms
        // removes one page and inserts the other, so the leaving page can be found among the
        // stack's departing nodes.
        return ZStack(Alignment::topLeading(), {branch(open->get(), detail, card)})
            .frame(300, 200, Alignment::topLeading());
    }
};

// Builds the closed state and keeps what a test needs to open it. Members are destroyed in reverse
// order, so the host goes before the observable its view points to; keep open declared above host.
struct Fixture {
    Observable<bool> open{false};
    std::shared_ptr<ManualAnimationClock> clock = std::make_shared<ManualAnimationClock>(1.0);
    std::unique_ptr<Host> host;
    explicit Fixture(MatchedProperties titleLink = MatchedProperties::position)
    {
        host = std::make_unique<Host>(CardOrDetail{&open, Namespace::make(), titleLink});
        host->setClock(clock);
        // Lays out the closed card now, so a test can read its frames before flipping open.
        host->update(kArea);
    }
    Node& page() { return at(*host->root(), {0, 0, 0, 0}); } // component → frame → zstack → branch → padding
    Node& surface(Node& page) { return at(page, {0, 0}); } // padding → zstack → matched
    Node& title(Node& page) { return at(page, {0, 1, 0}); } // padding → zstack → padding → matched
    // Looks in the inner stack for the branch content being removed, then steps to its padding.
    // That is the same level page() returns, so surface() and title() work on either page. It
    // needs a removal in progress: without one there is no entry to take.
    Node& leavingPage() { return *at(*host->root(), {0, 0}).departing().at(0).node->child(0); }
};

} // namespace

TEST(MatchedGeometry, HeroFlightFramesAtStartMiddleAndEnd)
{
    Fixture f;
    // Read before the flip, while the card is still the current page; this value is the start of
    // the expected flight.
    const Rect cardFrame = f.surface(f.page()).windowFrame();
    ASSERT_EQ(cardFrame, (Rect{20, 30, 80, 60}));

    // The clock stands at 1 and the animation lasts 1, so the flight runs from clock time 1 to 2.
    withAnimation(Animation::linear(1), [&] { f.open.set(true); });
    f.host->update(kArea);
    Node& detail = f.surface(f.page());
    const Rect detailFrame = detail.windowFrame();
    ASSERT_EQ(detailFrame, (Rect{0, 100, 300, 100}));
    // Fetched while the card is still departing; after the flight the list it comes from is empty.
    Node& card = f.surface(f.leavingPage());

    for (double t : {0.0, 0.5, 1.0}) {
        f.clock->setTime(1 + t);
        SCOPED_TRACE(t);
        expectNear(detail.presentedWindowFrame(), lerp(cardFrame, detailFrame, t));
        // Both ends must share one frame while they fly. At t = 1 the card has left the tree, so
        // its node is not read again.
        if (t < 1)
            expectNear(card.presentedWindowFrame(), lerp(cardFrame, detailFrame, t));
    }
    EXPECT_FALSE(f.host->isAnimating());
    EXPECT_TRUE(at(*f.host->root(), {0, 0}).departing().empty()) << "the card left once it had flown";
}

TEST(MatchedGeometry, PositionOnlyLinkMovesTheCentreAndKeepsItsOwnSize)
{
    Fixture f;
    // Copied as a value, since the page this title belongs to is replaced by the next update.
    const Rect small = f.title(f.page()).windowFrame(); // 30 × 10 at (25, 35)
    withAnimation(Animation::linear(1), [&] { f.open.set(true); });
    f.host->update(kArea);
    Node& title = f.title(f.page());
    const Rect big = title.windowFrame(); // 60 × 20 at (10, 110)
    f.clock->setTime(1.5);
    const Rect mid = title.presentedWindowFrame();
    // With a position link the size is not interpolated: half-way the title already has its final
    // 60 × 20.
    EXPECT_EQ(mid.size(), big.size());
    // The centres are what gets mixed. The small title's is (40, 40) and the big one's (40, 120),
    // so half-way the centre is (40, 80).
    EXPECT_NEAR(mid.x + mid.width / 2, (small.x + small.width / 2 + big.x + big.width / 2) / 2, 1e-9);
    EXPECT_NEAR(mid.y + mid.height / 2, (small.y + small.height / 2 + big.y + big.height / 2) / 2, 1e-9);
    f.clock->setTime(1);
    // Setting the clock back to the start shows the first frame again. 30 is half the new title's
    // width and 15 half the old one's, so both centres are at x = 40 and the new title starts at x
    // = 10.
    EXPECT_NEAR(title.presentedWindowFrame().x + 30, small.x + 15, 1e-9) << "starts centred on the old title";
}

TEST(MatchedGeometry, WithoutAnimationBothEndsJustSwap)
{
    Fixture f;
    // Set outside withAnimation, so one update must be enough: the detail is shown at its final
    // frame, nothing is departing and the host has no animation running.
    f.open.set(true);
    f.host->update(kArea);
    EXPECT_EQ(f.surface(f.page()).presentedWindowFrame(), (Rect{0, 100, 300, 100}));
    EXPECT_TRUE(at(*f.host->root(), {0, 0}).departing().empty());
    EXPECT_FALSE(f.host->isAnimating());
}

TEST(MatchedGeometry, FollowerTakesTheSourcesFrameAndFollowsItsMoves)
{
    Observable<double> x{0};
    struct Pair {
        const Observable<double>* x;
        Namespace ns;
        bool operator==(const Pair&) const = default;
        View body(Ctx&) const
        {
            // The follower passes false as the last argument and takes its frame from the other
            // end. Left to the stack it would be 10 × 10 at y = 30 (20 for the source plus 10
            // spacing), so equal frames show that the link overrides both place and size.
            return VStack(
                HAlign::leading, 10,
                {
                    Box(40, 20).matchedGeometry("segment", ns).padding(EdgeInsets{0, x->get(), 0, 0}),
                    Box(10, 10).matchedGeometry("segment", ns, MatchedProperties::frame, UnitPoint::center(), false),
                });
        }
    };
    auto clock = std::make_shared<ManualAnimationClock>();
    Host host(Pair{&x, Namespace::make()});
    host.setClock(clock);
    host.update(kArea);
    // The source is one level deeper than the follower because of its padding.
    Node& source = at(*host.root(), {0, 0, 0});
    Node& follower = at(*host.root(), {0, 1});
    EXPECT_EQ(follower.windowFrame(), source.windowFrame());

    withAnimation(Animation::linear(1), [&] { x.set(100); });
    host.update(kArea);
    clock->setTime(0.5);
    // The source goes from x = 0 to 100 in one second, so at 0.5 the follower is shown at 50.
    EXPECT_NEAR(follower.presentedWindowFrame().x, 50, 1e-9);
    // The laid-out frames do not wait for the animation: they already agree on the destination
    // while the follower is still shown half-way.
    EXPECT_EQ(follower.windowFrame(), source.windowFrame());
}

namespace {

// A blue card at (20, 30) or a red detail at (0, 100), linked, in a stack that takes the size of
// whichever is shown, so the stack itself grows while the card leaves.
struct ColouredCardOrDetail {
    const Observable<bool>* open;
    Namespace ns;
    // Handed to both ends of the link. When false, both ends are drawn during the flight; when
    // true, the leaving one is hidden.
    bool oneEndShown = false;
    bool operator==(const ColouredCardOrDetail&) const = default;
    View body(Ctx&) const
    {
        // The link sits inside the padding, so the frame that flies is the coloured 80 × 60
        // rectangle and not the padded area around it.
        const View card = Shape::rect()
                              .fill(gfx::Color::rgb8(0, 0, 255))
                              .frame(80, 60)
                              .matchedGeometry("card", ns, MatchedProperties::frame, UnitPoint::center(), true, oneEndShown)
                              .padding(EdgeInsets{30, 20, 0, 0});
        const View detail = Shape::rect()
                                .fill(gfx::Color::rgb8(255, 0, 0))
                                .frame(300, 100)
                                .matchedGeometry("card", ns, MatchedProperties::frame, UnitPoint::center(), true,
                                                 oneEndShown)
                                .padding(EdgeInsets{100, 0, 0, 0});
        return ZStack(Alignment::topLeading(), {branch(open->get(), detail, card)})
            .frame(300, 200, Alignment::topLeading());
    }
};

// Takes a point measured from the top left, while image rows count from the bottom, so y is
// flipped. In an image 200 pixels high at scale 1, y = 60 reads row 139. The point has to lie
// inside the image.
gfx::Color colourAt(const gfx::Image& img, double xPt, double yPt)
{
    return img.pixel(static_cast<int>(xPt * img.scale()), img.heightPx() - 1 - static_cast<int>(yPt * img.scale()));
}

// Asks for high alpha as well as blue, so a card that is partly faded does not pass.
bool isBlue(const gfx::Image& img, double xPt, double yPt)
{
    const gfx::Color c = colourAt(img, xPt, yPt);
    return c.b > 0.9 && c.r < 0.1 && c.a > 0.9;
}

} // namespace

TEST(MatchedGeometry, BothEndsAreDrawnOnTheirFlightWhileTheirParentGrows)
{
    Observable<bool> open{false};
    auto clock = std::make_shared<ManualAnimationClock>(1.0);
    Host host(View(ColouredCardOrDetail{&open, Namespace::make()}));
    host.setClock(clock);
    host.update(kArea);
    withAnimation(Animation::linear(1), [&] { open.set(true); });
    host.update(kArea);
    // The clock has not moved since the flip, so this is the first frame of the flight, with the
    // card still covering x 20 to 100 and y 30 to 90.
    const auto first = ImageRenderer::render(host, Proposal::of(kArea), 1);
    ASSERT_TRUE(first);
    // Its own place, corners included, and nothing of it outside.
    for (auto [x, y] : {std::pair{21.0, 31.0}, {99.0, 31.0}, {21.0, 89.0}, {99.0, 89.0}, {60.0, 60.0}})
        EXPECT_TRUE(isBlue(*first, x, y)) << "at " << x << ", " << y;
    // One point beyond each side: left, top, right and bottom.
    for (auto [x, y] : {std::pair{10.0, 60.0}, {60.0, 20.0}, {105.0, 60.0}, {60.0, 95.0}})
        EXPECT_FALSE(isBlue(*first, x, y)) << "at " << x << ", " << y;

    // Half-way both ends share the frame half-way between card and detail: (10, 65, 190, 80).
    clock->setTime(1.5);
    const auto middle = ImageRenderer::render(host, Proposal::of(kArea), 1);
    ASSERT_TRUE(middle);
    for (auto [x, y] : {std::pair{11.0, 66.0}, {199.0, 66.0}, {11.0, 144.0}, {199.0, 144.0}}) {
        // The ends cover the same pixels, so red and blue must both show. An opaque end on top
        // would push the other colour to zero and fail one of the checks.
        const gfx::Color c = colourAt(*middle, x, y);
        EXPECT_GT(c.r, 0.3) << "the arriving detail at " << x << ", " << y;
        EXPECT_GT(c.b, 0.3) << "the leaving card at " << x << ", " << y;
    }
    // Each point is 5 pt outside one side of the shared frame, which spans x 10 to 200 and y 65 to
    // 145.
    for (auto [x, y] : {std::pair{5.0, 100.0}, {205.0, 100.0}, {100.0, 60.0}, {100.0, 150.0}})
        EXPECT_LT(colourAt(*middle, x, y).a, 0.05) << "nothing at " << x << ", " << y;
}

// A link that shows one end at a time: the arriving end flies alone, the leaving one is not drawn on its
// way out; brought back before it has gone, it is drawn again.
TEST(MatchedGeometry, ALinkShowingOneEndDrawsOnlyTheArrivingEndOnItsFlight)
{
    Observable<bool> open{false};
    auto clock = std::make_shared<ManualAnimationClock>(1.0);
    Host host(View(ColouredCardOrDetail{&open, Namespace::make(), true}));
    host.setClock(clock);
    host.update(kArea);
    withAnimation(Animation::linear(1), [&] { open.set(true); });
    host.update(kArea);
    // Here t is the clock time itself, so 1.0 is the start of the flight and 1.5 its middle.
    for (const double t : {1.0, 1.5}) {
        clock->setTime(t);
        const auto frame = ImageRenderer::render(host, Proposal::of(kArea), 1);
        ASSERT_TRUE(frame);
        // Inside the frame both ends share: the arriving red (fading in) alone, no blue under or over it.
        const double x = t == 1.0 ? 60 : 100, y = t == 1.0 ? 60 : 100;
        const gfx::Color c = colourAt(*frame, x, y);
        // At the start the detail has only begun to fade in, so its red is not yet required; the
        // absence of blue is checked at both times.
        if (t > 1) {
            EXPECT_GT(c.r, 0.3) << "the arriving detail at " << t;
        }
        EXPECT_LT(c.b, 0.05) << "the leaving card is not drawn at " << t;
    }
    // Closed again half-way: the card comes back and is drawn where it stands.
    withAnimation(Animation::linear(1), [&] { open.set(false); });
    host.update(kArea);
    // Closing began at 1.5 and lasts one second, so 3.5 is well past its end and the card must be
    // back at full strength.
    clock->setTime(3.5);
    host.update(kArea);
    const auto back = ImageRenderer::render(host, Proposal::of(kArea), 1);
    ASSERT_TRUE(back);
    EXPECT_TRUE(isBlue(*back, 60, 60)) << "the card brought back is drawn again";
}

namespace {

// The linked pair inside a stack that itself moves up 50 pt when the detail opens.
struct MovingCardOrDetail {
    const Observable<bool>* open;
    Namespace ns;
    bool operator==(const MovingCardOrDetail&) const = default;
    View body(Ctx&) const
    {
        const View card = Box(80, 60).matchedGeometry("card", ns).padding(EdgeInsets{30, 20, 0, 0});
        const View detail = Box(300, 100).matchedGeometry("card", ns).padding(EdgeInsets{10, 0, 0, 0});
        // The stack's top padding is 50 when closed and 0 when open, so in the window the card is
        // at y = 50 + 30 = 80 and the detail at y = 0 + 10 = 10.
        return ZStack(Alignment::topLeading(), {branch(open->get(), detail, card)})
            .padding(EdgeInsets{open->get() ? 0.0 : 50.0, 0, 0, 0})
            .frame(300, 200, Alignment::topLeading());
    }
};

} // namespace

TEST(MatchedGeometry, TheNewcomerStartsWhereTheLeaverIsShownWhileTheirParentMoves)
{
    Observable<bool> open{false};
    auto clock = std::make_shared<ManualAnimationClock>(1.0);
    Host host(View(MovingCardOrDetail{&open, Namespace::make()}));
    host.setClock(clock);
    host.update(kArea);
    withAnimation(Animation::linear(1), [&] { open.set(true); });
    host.update(kArea);
    // component → frame → padding → zstack → branch → padding → matched
    Node& detail = at(*host.root(), {0, 0, 0, 0, 0, 0});
    ASSERT_EQ(detail.windowFrame(), (Rect{0, 10, 300, 100}));
    // The flight must start from where the card was seen. Measured in the stack's new place, the
    // card would be at y = 30 instead of 80, and the detail would jump at the first frame.
    expectNear(detail.presentedWindowFrame(), Rect{20, 80, 80, 60}); // the card's place on screen
    clock->setTime(1.5);
    // Half-way this is (10, 45, 190, 80). The stack's own move must not be added on top, or the
    // path would leave the straight line between the two frames.
    expectNear(detail.presentedWindowFrame(), lerp(Rect{20, 80, 80, 60}, Rect{0, 10, 300, 100}, 0.5));
    clock->setTime(2);
    expectNear(detail.presentedWindowFrame(), Rect{0, 10, 300, 100});
}

} // namespace matched_geometry_test
