#include "TestViews.h"

#include "Core/Runtime/Observable.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/DrawingCacheState.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <memory>

using namespace qelvane;
using namespace qelvane::views;

namespace drawing_cache_test {

const gfx::Color kInk = gfx::Color::rgb8(20, 90, 200);
const gfx::Color kOther = gfx::Color::rgb8(230, 120, 10);

gfx::Color colourAt(const gfx::Image& img, double xPt, double yPt)
{
    const int x = static_cast<int>(xPt * img.scale());
    const int yFromTop = static_cast<int>(yPt * img.scale());
    return img.pixel(x, img.heightPx() - 1 - yFromTop);
}

// The largest difference of any channel between two images of one size (1 when the sizes differ).
double worstChannel(const gfx::Image& a, const gfx::Image& b)
{
    if (a.widthPx() != b.widthPx() || a.heightPx() != b.heightPx())
        return 1;
    double worst = 0;
    for (int y = 0; y < a.heightPx(); ++y)
        for (int x = 0; x < a.widthPx(); ++x) {
            const gfx::Color p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(p.r * p.a - q.r * q.a), std::abs(p.g * p.a - q.g * q.a),
                              std::abs(p.b * p.a - q.b * q.a), std::abs(p.a - q.a)});
        }
    return worst;
}

// A card: a background, a value bar that reads `value` in its body, a level drawn by a canvas that reads
// `level` while drawing, and a badge offset beyond the card's top-left corner. `draws` counts the
// canvas's real drawings.
struct CardContent {
    const Observable<int>* value;
    const Observable<double>* level;
    int* draws;
    bool operator==(const CardContent&) const = default;
    View body(Ctx&) const
    {
        int* counter = draws;
        const Observable<double>* lv = level;
        View bar = Shape::rect().fill(value->get() == 1 ? kInk : kOther).frame(10.0 * value->get(), 8);
        View canvas = CanvasView([counter, lv](gfx::Canvas& c, Size s) {
                          ++*counter;
                          c.fillRect({0, 0, s.width * lv->get(), s.height}, kInk);
                      }).frame(40, 8);
        View badge = Shape::circle().fill(kOther).frame(10, 10).offset(-6, -6);
        return VStack(HAlign::leading, 4, {std::move(bar), std::move(canvas)})
            .padding(6)
            .frame(60, 40, Alignment::topLeading())
            .background(Shape::roundedRect(6).fill(gfx::Color::white()))
            .overlay(std::move(badge), Alignment::topLeading());
    }
};

// The card under a drawing cache, moved by `shift` and turned by `degrees` outside it.
struct CachedCard {
    const Observable<int>* value;
    const Observable<double>* level;
    const Observable<double>* shift;
    const Observable<double>* degrees;
    int* draws;
    bool operator==(const CachedCard&) const = default;
    View body(Ctx&) const
    {
        return View(CardContent{value, level, draws})
            .drawingCache(7)
            .rotationEffect(degrees->get() * 3.14159265358979 / 180)
            .offset(shift->get(), 0)
            .padding(12)
            .frame(120, 70, Alignment::topLeading());
    }
};

struct Scene {
    Observable<int> value{1};
    Observable<double> level{0.5};
    Observable<double> shift{0};
    Observable<double> degrees{0};
    int draws = 0;
    std::shared_ptr<ManualAnimationClock> clock = std::make_shared<ManualAnimationClock>(10);
    Host host{View(CachedCard{&value, &level, &shift, &degrees, &draws})};
    Scene() { host.setClock(clock); }
    std::optional<gfx::Image> frame()
    {
        host.update(Size{120, 70});
        return ImageRenderer::render(host, Proposal::of(Size{120, 70}), 2);
    }
    // The same scene drawn fresh, with no cache in play.
    std::optional<gfx::Image> fresh()
    {
        Scene other;
        other.value.set(value.get());
        other.level.set(level.get());
        other.shift.set(shift.get());
        other.degrees.set(degrees.get());
        return other.frame();
    }
};

} // namespace drawing_cache_test

using namespace drawing_cache_test;

TEST(DrawingCache, StampsAStillSubtreeWithWhatItDrawsBeyondItsFrame)
{
    Scene s;
    const auto first = s.frame();
    ASSERT_TRUE(first);
    s.frame(); // fills the bitmap
    const int before = s.draws;
    const auto stamped = s.frame();
    EXPECT_EQ(s.draws, before) << "a still subtree is stamped, not drawn";
    EXPECT_TRUE(stamped->pixelsEqual(*first));
    EXPECT_EQ(colourAt(*stamped, 10, 10), kOther) << "the badge beyond the corner is in the bitmap";
}

TEST(DrawingCache, AChangeBelowIsShownAtOnce)
{
    // Each way something below can change: a body read, a read made while drawing, an animation.
    Scene s;
    s.frame();
    s.frame();
    s.frame();

    s.value.set(2); // the bar rebuilds: wider and another colour
    const auto rebuilt = s.frame();
    EXPECT_EQ(colourAt(*rebuilt, 12 + 6 + 15, 12 + 6 + 4), kOther);
    EXPECT_TRUE(rebuilt->pixelsEqual(*s.fresh()));
    s.frame();
    EXPECT_TRUE(s.frame()->pixelsEqual(*rebuilt)) << "stamped again once still";

    const int before = s.draws;
    s.level.set(1.0); // only the canvas repaints
    const auto redrawn = s.frame();
    EXPECT_GT(s.draws, before);
    EXPECT_EQ(colourAt(*redrawn, 12 + 6 + 38, 12 + 6 + 8 + 4 + 4), kInk);
    EXPECT_TRUE(redrawn->pixelsEqual(*s.fresh()));
    s.frame();
    EXPECT_TRUE(s.frame()->pixelsEqual(*redrawn));

    // The bar animates back to one segment: every frame in between shows where it is.
    withAnimation(Animation::linear(1), [&] { s.value.set(1); });
    s.frame();
    for (int i = 0; i < 3; ++i) {
        s.clock->advanceBy(0.25);
        const auto moving = s.frame();
        const auto again = s.frame();
        EXPECT_TRUE(again->pixelsEqual(*moving));
        // 20 pt wide going to 10: at 0.25 s it reaches x ≈ 12 + 6 + 17.5.
        const double reach = 20 - 10 * 0.25 * (i + 1);
        EXPECT_EQ(colourAt(*moving, 12 + 6 + reach - 1.5, 12 + 6 + 4).a, 1) << "frame " << i;
        EXPECT_EQ(colourAt(*moving, 12 + 6 + reach + 1.5, 12 + 6 + 4), gfx::Color::white()) << "frame " << i;
    }
}

TEST(DrawingCache, MovingOrTurningTheWholeKeepsItsBitmap)
{
    Scene s;
    s.frame();
    s.frame();
    const int before = s.draws;

    s.shift.set(3); // whole device pixels
    const auto moved = s.frame();
    EXPECT_EQ(s.draws, before);
    EXPECT_TRUE(moved->pixelsEqual(*s.fresh()));

    s.degrees.set(1.5); // a jiggle: the bitmap is drawn turned
    const auto turned = s.frame();
    EXPECT_EQ(s.draws, before);
    EXPECT_LT(worstChannel(*turned, *s.fresh()), 0.35) << "turned bitmap against the turned drawing";

    // At rest off the pixel grid it is drawn anew at that fraction of a pixel, never half a pixel off,
    // and stamped from then on.
    s.degrees.set(0);
    s.shift.set(3.25);
    const auto off = s.frame();
    EXPECT_GT(s.draws, before);
    EXPECT_TRUE(off->pixelsEqual(*s.fresh()));
    const int drawnOff = s.draws;
    const auto stampedOff = s.frame();
    EXPECT_EQ(s.draws, drawnOff);
    EXPECT_TRUE(stampedOff->pixelsEqual(*s.fresh()));
    // A change inside is drawn into the shifted bitmap where it lies.
    s.level.set(0.75);
    const auto changedOff = s.frame();
    EXPECT_TRUE(changedOff->pixelsEqual(*s.fresh()));
}

TEST(DrawingCache, ARepaintOfACornerMakesNoBitmapUntilItHasHeldStill)
{
    Scene s;
    s.frame();
    // Repaint only a small area: drawn as it is (clipped), not filled into a whole bitmap; a subtree
    // repainted in parts again and again unchanged (a background under moving content) is stamped.
    auto img = gfx::Image::createForPoints({120, 70}, 2);
    const auto corner = [&] {
        s.host.update(Size{120, 70});
        gfx::RasterCanvas canvas(*img, gfx::CanvasOrientation::yDown);
        canvas.clipToRect({30, 32, 6, 4}); // inside the level's canvas
        const int before = s.draws;
        s.host.draw(canvas);
        return s.draws - before;
    };
    EXPECT_EQ(corner(), 1);
    EXPECT_EQ(corner(), 1);
    EXPECT_EQ(corner(), 1) << "the third fills the bitmap";
    EXPECT_EQ(corner(), 0);
    s.level.set(0.25);
    EXPECT_EQ(corner(), 1) << "a change is drawn into the bitmap where it lies";
    EXPECT_EQ(corner(), 0) << "and stamped from then on";
}

TEST(Damage, FarApartChangesAreRepaintedApart)
{
    Observable<double> a{10}, b{10};
    Host host(ZStack(Alignment::topLeading(),
                     {CanvasView([&](gfx::Canvas& c, Size) {
                          c.fillRect({0, 0, a.get(), 10}, kInk);
                      }).frame(20, 10),
                      CanvasView([&](gfx::Canvas& c, Size) {
                          c.fillRect({0, 0, b.get(), 10}, kInk);
                      })
                          .frame(20, 10)
                          .padding(EdgeInsets{180, 280, 0, 0})}));
    host.update(Size{300, 200});
    auto img = gfx::Image::createForPoints({300, 200}, 1);
    {
        gfx::RasterCanvas canvas(*img, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
    }
    host.takeDamage();
    a.set(15);
    b.set(15);
    host.update(Size{300, 200});
    const std::vector<Rect> region = host.takeDamageRegion();
    ASSERT_EQ(region.size(), 2u);
    double area = 0;
    for (const Rect& r : region)
        area += r.width * r.height;
    EXPECT_LT(area, 2 * 22 * 12 + 1) << "two small areas, not the 300 x 200 between them";
    EXPECT_TRUE(host.takeDamageRegion().empty());

    // Many changes stay a handful of rectangles, and what is painted covers all of them.
    std::vector<std::unique_ptr<Observable<double>>> cells;
    Children children;
    for (int i = 0; i < 24; ++i) {
        cells.push_back(std::make_unique<Observable<double>>(5));
        Observable<double>* cell = cells.back().get();
        children.add(CanvasView([cell](gfx::Canvas& c, Size) {
                         c.fillRect({0, 0, cell->get(), 5}, kInk);
                     })
                         .frame(10, 5)
                         .padding(EdgeInsets{8.0 * i, 12.0 * i, 0, 0}));
    }
    Host many(ZStack(Alignment::topLeading(), std::move(children)));
    many.update(Size{300, 200});
    {
        gfx::RasterCanvas canvas(*img, gfx::CanvasOrientation::yDown);
        many.draw(canvas);
    }
    many.takeDamage();
    for (auto& c : cells)
        c->set(8);
    many.update(Size{300, 200});
    const std::vector<Rect> joined = many.takeDamageRegion();
    EXPECT_LE(joined.size(), 12u);
    for (int i = 0; i < 24; ++i) {
        const Rect cell{12.0 * i, 8.0 * i, 10, 5};
        bool covered = false;
        for (const Rect& r : joined)
            covered |= r.intersected(cell) == cell;
        EXPECT_TRUE(covered) << "cell " << i;
    }
}

namespace drawing_cache_test {

// A card's plate with a cached shadow, scaled by `scale` with the given animation.
struct ScaledPlate {
    const Observable<double>* scale;
    bool operator==(const ScaledPlate&) const = default;
    View body(Ctx&) const
    {
        return Shape::roundedRect(8)
            .fill(gfx::Color::white())
            .shadow(gfx::Color{0, 0, 0, 0.4}, 6, 0, 3)
            .frame(60, 40)
            .scaleEffect(scale->get())
            .animation(Animation::linear(1), scale->get())
            .padding(20);
    }
};

} // namespace drawing_cache_test

TEST(DrawingCache, AScalingShadowIsBlurredOnceWhileItMovesAndAnewAtRest)
{
    Observable<double> scale{1};
    auto clock = std::make_shared<ManualAnimationClock>(5);
    Host host(View(ScaledPlate{&scale}));
    host.setClock(clock);
    const auto frame = [&] { return ImageRenderer::render(host, Proposal::of(Size{100, 80}), 2); };
    frame();
    const std::size_t atRest = host.shadowCache().misses();
    EXPECT_EQ(atRest, 1u);

    scale.set(0.95);
    frame(); // the motion starts at 5 s
    EXPECT_EQ(host.shadowCache().misses(), atRest);
    for (int i = 1; i <= 3; ++i) {
        clock->setTime(5 + 0.25 * i);
        const auto moving = frame();
        EXPECT_EQ(host.shadowCache().misses(), atRest) << "frame " << i << " resamples the shadow it has";
        // Against the plate standing still at the scale shown, with a shadow blurred for it.
        Observable<double> shown{1 - 0.05 * 0.25 * i};
        Host fresh(View(ScaledPlate{&shown}));
        const auto exact = ImageRenderer::render(fresh, Proposal::of(Size{100, 80}), 2);
        ASSERT_TRUE(moving && exact);
        EXPECT_LT(worstChannel(*moving, *exact), 0.06) << "frame " << i;
    }
    clock->setTime(7); // settled at 0.95
    const auto still = frame();
    EXPECT_EQ(host.shadowCache().misses(), atRest + 1) << "at rest it is blurred for its own scale";
    Host fresh(View(ScaledPlate{&scale}));
    const auto exact = ImageRenderer::render(fresh, Proposal::of(Size{100, 80}), 2);
    EXPECT_TRUE(still->pixelsEqual(*exact));
}

TEST(DrawingCache, AShadowFirstDrawnWhileScalingIntoPlaceIsBlurredOnceForWhereItComesToRest)
{
    // A card entering from 96 %: blurred for the display's scale while it moves, which is its scale at rest.
    const Env live = Env().with<DisplayScaleKey>(2.0);
    Observable<double> scale{0.96};
    auto clock = std::make_shared<ManualAnimationClock>(5);
    Host host(View(ScaledPlate{&scale}), live);
    host.setClock(clock);
    host.update(Proposal::of(Size{100, 80})); // laid out, not drawn: no shadow blurred yet
    scale.set(1);
    const auto frame = [&] { return ImageRenderer::render(host, Proposal::of(Size{100, 80}), 2); };
    for (int i = 0; i <= 3; ++i) {
        clock->setTime(5 + 0.25 * i);
        ASSERT_TRUE(frame());
        EXPECT_EQ(host.shadowCache().misses(), 1u) << "frame " << i << ": one blur while it moves";
    }
    clock->setTime(7);
    const auto still = frame();
    EXPECT_EQ(host.shadowCache().misses(), 1u) << "at rest it finds the shadow blurred for its scale";
    Host fresh(View(ScaledPlate{&scale}), live);
    const auto exact = ImageRenderer::render(fresh, Proposal::of(Size{100, 80}), 2);
    ASSERT_TRUE(still && exact);
    EXPECT_TRUE(still->pixelsEqual(*exact));

    // A snapshot of a moment of the motion is blurred for the scale it shows.
    Observable<double> captured{0.96};
    Host capture(View(ScaledPlate{&captured}), live.with<IsSnapshotKey>(true));
    capture.setClock(clock);
    capture.update(Proposal::of(Size{100, 80}));
    captured.set(1);
    clock->setTime(7.25);
    ASSERT_TRUE(ImageRenderer::render(capture, Proposal::of(Size{100, 80}), 2));
    clock->setTime(9);
    ASSERT_TRUE(ImageRenderer::render(capture, Proposal::of(Size{100, 80}), 2));
    EXPECT_EQ(capture.shadowCache().misses(), 2u);
}

TEST(Damage, AnOffsetOrTurnRepaintsWhereItDrewAndWhereItDrawsNow)
{
    // A 20 x 10 bar at the origin moved 100 pt right by an offset, then turned a little.
    Observable<double> dx{100}, degrees{0};
    struct Moved {
        const Observable<double>* dx;
        const Observable<double>* degrees;
        bool operator==(const Moved&) const = default;
        View body(Ctx&) const
        {
            return Shape::rect()
                .fill(kInk)
                .frame(20, 10)
                .rotationEffect(degrees->get() * 3.14159265358979 / 180)
                .offset(dx->get(), 0)
                .frame(200, 40, Alignment::topLeading());
        }
    };
    Host host(View(Moved{&dx, &degrees}));
    host.update(Size{200, 40});
    host.takeDamage();
    dx.set(150);
    host.update(Size{200, 40});
    const std::vector<Rect> moved = host.takeDamageRegion();
    const auto covers = [](const std::vector<Rect>& region, const Rect& r) {
        for (const Rect& d : region)
            if (d.intersected(r) == r)
                return true;
        return false;
    };
    EXPECT_TRUE(covers(moved, {100, 0, 20, 10})) << "where it was drawn";
    EXPECT_TRUE(covers(moved, {150, 0, 20, 10})) << "where it is drawn now";

    degrees.set(20); // corners reach past the frame: about 3.7 pt up and down
    host.update(Size{200, 40});
    const std::vector<Rect> turned = host.takeDamageRegion();
    EXPECT_TRUE(covers(turned, {150, -3.5, 20, 17}));
}

namespace drawing_cache_test {

// Paints only a host's damage, frame after frame, onto one image, as the panel's window does.
struct DamageWindow {
    Host& host;
    Size size;
    std::optional<gfx::Image> image = gfx::Image::createForPoints(size, 2);
    const gfx::Image& frame()
    {
        host.update(size);
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        for (Rect r : host.takeDamageRegion()) {
            // Widened to whole points, so the clear and the clip fall on whole pixels.
            const double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
            r = Rect{x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0};
            gfx::CanvasStateSaver saver(canvas);
            canvas.clipToRect(r);
            canvas.clearRect(r);
            host.draw(canvas);
        }
        return *image;
    }
    // A repaint of everything (the window shown again).
    void expose()
    {
        host.takeDamage();
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        canvas.clearRect(rectOf({}, size));
        host.draw(canvas);
    }
};

// The whole tree drawn in one pass now, into a window of `size`.
gfx::Image wholeRepaint(Host& host, Size size)
{
    auto image = gfx::Image::createForPoints(size, 2);
    gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
    host.draw(canvas);
    return std::move(*image);
}

// The same view on a second host, drawn whole each time.
struct FreshWindow {
    Host host;
    Size size;
    gfx::Image frame()
    {
        host.update(size);
        return wholeRepaint(host, size);
    }
};

// A bar whose width animates, under a drawing cache or not.
struct AnimatedBar {
    const Observable<double>* width;
    bool cached;
    bool operator==(const AnimatedBar&) const = default;
    View body(Ctx&) const
    {
        View bar = Shape::rect().fill(kInk).frame(width->get(), 10).animation(Animation::linear(1), width->get());
        if (cached)
            bar = bar.frame(60, 20, Alignment::topLeading())
                      .background(Shape::rect().fill(gfx::Color::white()))
                      .drawingCache(3);
        return bar.padding(10).frame(100, 40, Alignment::topLeading());
    }
};

// A dot moved by `reach`, rebuilt alone when it changes.
struct ReachingDot {
    const Observable<double>* reach;
    bool operator==(const ReachingDot&) const = default;
    View body(Ctx&) const { return Shape::circle().fill(kOther).frame(8, 8).offset(reach->get(), 0); }
};

// A bar as long as `level` reads while drawing.
View cachedGauge(const Observable<double>* level)
{
    return CanvasView([level](gfx::Canvas& c, Size s) {
               c.fillRect({0, 0, s.width * level->get(), s.height}, kInk);
           })
        .frame(40, 8);
}

// A disc that counts its drawings in `tallies`.
View cachedTally(int* tallies)
{
    return CanvasView([tallies](gfx::Canvas& c, Size s) {
               ++*tallies;
               c.fillPath(gfx::Path::ellipse({0, 0, s.width, s.height}), kOther);
           })
        .frame(30, 20);
}

// A card under a drawing cache: a gauge that reads `level` while drawing, a tally that counts its
// drawings, and a dot whose offset reads `reach` (far enough, it leaves what the bitmap held); the card's
// right part is clear.
struct GaugeCard {
    const Observable<double>* level;
    const Observable<double>* reach;
    int* tallies;
    bool operator==(const GaugeCard&) const = default;
    View body(Ctx&) const
    {
        View gauge = cachedGauge(level);
        View tally = cachedTally(tallies);
        View dot = View(ReachingDot{reach});
        return VStack(HAlign::leading, 4, {std::move(gauge), std::move(tally), std::move(dot)})
            .padding(6)
            .frame(70, 60, Alignment::topLeading())
            .background(Shape::roundedRect(6).fill(gfx::Color::white()).padding(EdgeInsets{0, 0, 0, 30}))
            .drawingCache(5)
            .padding(10)
            .frame(140, 80, Alignment::topLeading());
    }
};

// Changes that a bitmap can take in place stay placed; once they reach beyond it or cover most of it, the
// bitmap is drawn anew, and the host stops measuring changes for it.
TEST(DrawingCacheStateTest, ChangesBeyondOrOverMostOfTheBitmapDrawItAnew)
{
    struct Case {
        const char* name;
        std::vector<Rect> changes;
        bool anew;
    };
    const Rect ink{0, 0, 100, 50};
    const std::vector<Case> cases{
        {"one small change", {{10, 10, 20, 10}}, false},
        {"two apart, their union under half", {{0, 0, 10, 10}, {40, 20, 10, 10}}, false},
        {"a change beyond the bitmap", {{90, 40, 20, 20}}, true},
        {"small ones far apart, their union over half", {{0, 0, 10, 10}, {90, 40, 10, 10}}, false},
        {"apart ones that together cover most", {{0, 0, 60, 25}, {0, 30, 60, 20}, {70, 0, 30, 50}}, true},
        {"more apart ones than rectangles kept",
         {{0, 0, 4, 4}, {20, 0, 4, 4}, {40, 0, 4, 4}, {60, 0, 4, 4}, {80, 0, 4, 4}, {0, 40, 4, 4}, {90, 40, 4, 4}},
         false},
        {"one inside another", {{10, 10, 40, 20}, {20, 15, 5, 5}}, false},
        {"a change of unknown place", {{0, 0, INFINITY, 10}}, true},
        {"no change", {Rect::null()}, false},
    };
    for (const Case& c : cases) {
        DrawingCacheState state;
        state.ink = ink;
        for (const Rect& r : c.changes)
            state.noteChange(r);
        EXPECT_EQ(state.changedUnknown, c.anew) << c.name;
        if (c.anew)
            continue;
        // Kept apart and bounded, and every change lies inside what is kept: none is lost.
        EXPECT_LE(state.changed.size(), DrawingCacheState::kChangedRects) << c.name;
        for (std::size_t i = 0; i < state.changed.size(); ++i)
            for (std::size_t j = i + 1; j < state.changed.size(); ++j)
                EXPECT_FALSE(intersects(state.changed[i], state.changed[j])) << c.name;
        for (const Rect& r : c.changes)
            EXPECT_TRUE(r.isNull() ||
                        std::any_of(state.changed.begin(), state.changed.end(),
                                    [&](const Rect& k) { return k.intersected(r) == r; }))
                << c.name;
    }
}

} // namespace drawing_cache_test

TEST(Damage, AFrameThatShrinksOnItsWayRepaintsWhereItWasDrawnLastFrame)
{
    // A window that repaints only its damage shows what a whole repaint shows, every frame of the motion,
    // with and without a drawing cache around the bar.
    for (const bool cached : {false, true}) {
        Observable<double> width{40};
        auto clock = std::make_shared<ManualAnimationClock>(5);
        Host host{View(AnimatedBar{&width, cached})};
        host.setClock(clock);
        DamageWindow window{host, {100, 40}};
        FreshWindow fresh{Host{View(AnimatedBar{&width, cached})}, {100, 40}};
        fresh.host.setClock(clock);
        window.frame();
        window.frame();
        fresh.frame();
        width.set(10);
        for (int i = 0; i <= 4; ++i) {
            clock->setTime(5 + 0.25 * i);
            const gfx::Image& shown = window.frame();
            EXPECT_TRUE(shown.pixelsEqual(fresh.frame())) << "cached " << cached << ", frame " << i;
        }
    }
}

TEST(DrawingCache, AChangeInsideIsDrawnIntoTheBitmapWhereItLiesAndOneBeyondItAnew)
{
    Observable<double> level{0.5}, reach{0};
    int tallies = 0, freshTallies = 0;
    Host host{View(GaugeCard{&level, &reach, &tallies})};
    DamageWindow window{host, {140, 80}};
    FreshWindow fresh{Host{View(GaugeCard{&level, &reach, &freshTallies})}, {140, 80}};
    window.frame();
    window.expose(); // a second whole pass fills the bitmap
    const int filled = tallies;

    struct Step {
        const char* what;
        double level, reach;
        bool drawsTally; // whether the bitmap is filled anew
    };
    const Step steps[] = {
        {"the gauge grows", 0.9, 0, false},
        {"the gauge shrinks", 0.2, 0, false},
        {"the dot moves inside the card", 0.2, 30, false},
        {"the dot comes back off the card's clear part", 0.2, 0, false},
        {"the gauge and the dot change far apart at once", 0.7, 25, false},
        {"and back", 0.2, 0, false},
        {"the dot leaves what the bitmap held", 0.2, 90, true},
        {"the gauge changes again", 0.6, 90, false},
    };
    for (const Step& s : steps) {
        const int before = tallies;
        level.set(s.level);
        reach.set(s.reach);
        const gfx::Image& shown = window.frame();
        EXPECT_TRUE(shown.pixelsEqual(fresh.frame())) << s.what;
        EXPECT_EQ(tallies, before) << s.what << ": the tally lies outside the change";
        window.expose(); // stamped, or a new bitmap filled
        EXPECT_EQ(tallies > before, s.drawsTally) << s.what;
        const int stamped = tallies;
        window.expose();
        EXPECT_EQ(tallies, stamped) << s.what << ": stamped once still";
        EXPECT_TRUE(window.image->pixelsEqual(fresh.frame())) << s.what << ", stamped";
    }
    EXPECT_EQ(filled, 2) << "drawn as it is, then into the bitmap";
}

namespace drawing_cache_test {

// Lines of text under a cache `top` points down: a fraction of a pixel off the grid, or on it.
struct CachedText {
    double top = 0;
    bool operator==(const CachedText&) const = default;
    View body(Ctx&) const
    {
        return VStack(HAlign::leading, 2, {Text("Show all 14 achievements"), Text("5/7 +50 3/5 Week Streak")})
            .drawingCache()
            .padding(EdgeInsets{top, 3.3, 0, 0})
            .frame(200, 60, Alignment::topLeading());
    }
};

// A page sliding in as a tab page does, its gauge changing every frame: the offset and the fade around the
// cache animate together, a turned mark and a dot beyond the card's frame ride along. `tallies` counts the
// drawings of the part that never changes.
struct SlidingGaugePage {
    const Observable<double>* level;
    const Observable<double>* shift;
    int* tallies;
    bool cached;
    bool operator==(const SlidingGaugePage&) const = default;
    View body(Ctx&) const
    {
        View gauge = cachedGauge(level);
        View tally = cachedTally(tallies);
        View mark = Shape::rect().fill(kInk).frame(12, 4).rotationEffect(0.4);
        View dot = Shape::circle().fill(kOther).frame(8, 8).offset(80, 0);
        View page = VStack(HAlign::leading, 4, {std::move(gauge), std::move(tally), std::move(mark), std::move(dot)})
                        .padding(6)
                        .frame(70, 64, Alignment::topLeading())
                        .background(Shape::roundedRect(6).fill(gfx::Color::white()));
        if (cached)
            page = page.drawingCache(9);
        return page.offset(shift->get(), 0)
            .opacity(shift->get() == 0 ? 1 : 0.5)
            .animation(Animation::linear(1), shift->get())
            .padding(8)
            .frame(220, 84, Alignment::topLeading());
    }
};

} // namespace drawing_cache_test

// Text keeps its place to the fraction of a pixel when its cache is stamped.
TEST(DrawingCache, TextStampedOffThePixelGridMatchesItsDrawing)
{
    gfx::ensureGuiApplication();
    for (const double top : {0.0, 5.11, 7.5}) {
        Host host{View(CachedText{top})};
        const auto frame = [&] {
            host.update(Size{200, 60});
            return ImageRenderer::render(host, Proposal::of(Size{200, 60}), 2);
        };
        const auto drawn = frame();
        frame();
        const auto stamped = frame();
        ASSERT_TRUE(drawn && stamped);
        EXPECT_TRUE(stamped->pixelsEqual(*drawn)) << "top " << top << ": worst " << worstChannel(*stamped, *drawn);
    }
}

TEST(DrawingCache, APageSlidingInWhileItsInsideChangesIsStampedAndPatchedAndRepaintedWhereItMoves)
{
    // Mounted without a bitmap and changing below on every frame of its slide, as a new tab page with
    // settling gauges: once drawn, the bitmap is made on the way and only the change is drawn into it.
    // A window that repaints only its damage shows what a whole repaint shows, every frame.
    for (const bool cached : {true, false}) {
        Observable<double> level{0.5}, shift{40};
        int tallies = 0, freshTallies = 0, stillTallies = 0;
        auto clock = std::make_shared<ManualAnimationClock>(5);
        Host host{View(SlidingGaugePage{&level, &shift, &tallies, cached})};
        host.setClock(clock);
        DamageWindow window{host, {220, 84}};
        FreshWindow fresh{Host{View(SlidingGaugePage{&level, &shift, &freshTallies, cached})}, {220, 84}};
        fresh.host.setClock(clock);
        window.frame();
        fresh.frame();
        shift.set(0); // 10 pt a frame, on whole pixels
        int later = 0;
        for (int i = 0; i <= 4; ++i) {
            clock->setTime(5 + 0.25 * i);
            level.set(0.1 + 0.2 * i);
            const int before = tallies;
            const gfx::Image& shown = window.frame();
            EXPECT_TRUE(shown.pixelsEqual(fresh.frame())) << "cached " << cached << ", frame " << i;
            if (i >= 2)
                later += tallies - before;
        }
        if (cached)
            EXPECT_EQ(later, 0) << "stamped, the gauge patched in";
        else
            EXPECT_EQ(later, 3);
        // At rest (in place, opaque) it shows what a page that never moved shows.
        clock->setTime(7);
        window.frame();
        FreshWindow still{Host{View(SlidingGaugePage{&level, &shift, &stillTallies, cached})}, {220, 84}};
        EXPECT_TRUE(window.image->pixelsEqual(still.frame())) << "cached " << cached;
    }
}

namespace drawing_cache_test {

// A still card under a drawing cache with a badge beyond its frame and a shadow, slid (and turned) by
// animated effects outside the cache.
struct SlidingStillCard {
    const Observable<double>* shift;
    const Observable<double>* degrees;
    bool operator==(const SlidingStillCard&) const = default;
    View body(Ctx&) const
    {
        View badge = Shape::circle().fill(kOther).frame(10, 10).offset(-7, -7);
        View card =
            VStack(HAlign::leading, 4, {Shape::rect().fill(kInk).frame(30, 8), Shape::rect().fill(kOther).frame(20, 8)})
                .padding(6)
                .frame(60, 40, Alignment::topLeading())
                .background(Shape::roundedRect(6).fill(gfx::Color::white()).shadow(gfx::Color{0, 0, 0, 0.4}, 4, 0, 2))
                .overlay(std::move(badge), Alignment::topLeading())
                .drawingCache(4);
        return card.rotationEffect(degrees->get() * 3.14159265358979 / 180)
            .offset(shift->get(), 0)
            .animation(Animation::linear(1), shift->get() + 1000 * degrees->get())
            .padding(14)
            .frame(200, 80, Alignment::topLeading());
    }
};

} // namespace drawing_cache_test

TEST(Damage, ACardSlidingByAnOffsetLeavesNoTrailOfWhatItDrawsBeyondItsFrame)
{
    // The badge beyond the card's corner and the shadow below it are repainted where they were drawn last
    // frame too (they stayed behind, a trail of badges), with and without a drawing cache at rest under the
    // offset: a window repainting only its damage shows what a whole repaint shows, every frame.
    for (const double degrees : {0.0, 12.0}) {
        SCOPED_TRACE(degrees);
        Observable<double> shift{0}, turn{0};
        auto clock = std::make_shared<ManualAnimationClock>(5);
        Host host{View(SlidingStillCard{&shift, &turn})};
        host.setClock(clock);
        DamageWindow window{host, {200, 80}};
        FreshWindow fresh{Host{View(SlidingStillCard{&shift, &turn})}, {200, 80}};
        fresh.host.setClock(clock);
        for (int i = 0; i < 3; ++i) { // held still: the bitmap is made
            window.frame();
            fresh.frame();
        }
        shift.set(80); // 10 pt a frame, on whole pixels
        turn.set(degrees);
        for (int i = 0; i <= 8; ++i) {
            SCOPED_TRACE(i);
            clock->setTime(5 + 0.125 * i);
            const gfx::Image& shown = window.frame();
            const gfx::Image whole = fresh.frame();
            EXPECT_LT(worstChannel(shown, whole), 0.02);
            // Where the badge stood at the start nothing is left once the card has moved on.
            if (i >= 2) {
                EXPECT_LT(colourAt(shown, 11, 11).a, 0.02);
            }
        }
    }
}

TEST(DrawingCache, ACardCarriedOffThePixelGridIsStampedWhileCarriedAndDrawnExactlyOnceLetGo)
{
    // The pointer moves it update after update, with no animation: from the second move on it counts as on
    // its way and is stamped; once an update leaves it where it is, it is drawn where it belongs.
    Observable<int> value{1};
    Observable<double> level{0.5}, shift{0}, degrees{0};
    int draws = 0, freshDraws = 0;
    Host host{View(CachedCard{&value, &level, &shift, &degrees, &draws})};
    DamageWindow window{host, {120, 70}};
    window.frame();
    window.expose(); // the bitmap, at rest on the grid
    struct Move {
        double to;
        bool drawn; // whether the card is drawn rather than stamped
    };
    const Move moves[] = {{3.3, true}, {6.7, false}, {10.1, false}, {13.9, false}};
    for (const Move& m : moves) {
        const int before = draws;
        shift.set(m.to);
        window.frame();
        EXPECT_EQ(draws > before, m.drawn) << "moved to " << m.to;
    }
    const int carried = draws;
    window.expose(); // let go: the next update changes nothing
    host.update(Size{120, 70});
    window.expose();
    EXPECT_GT(draws, carried) << "at rest off the grid it is drawn as it is";
    FreshWindow fresh{Host{View(CachedCard{&value, &level, &shift, &degrees, &freshDraws})}, {120, 70}};
    EXPECT_TRUE(window.image->pixelsEqual(fresh.frame()));
}

namespace drawing_cache_test {

// A dot whose colour reads `lit` in its body: clear until lit.
struct SwitchedDot {
    const Observable<bool>* lit;
    bool operator==(const SwitchedDot&) const = default;
    View body(Ctx&) const { return Shape::circle().fill(lit->get() ? kOther : gfx::Color::clear()).frame(8, 8); }
};

// A shadowed card under a drawing cache, turned outside it, with a switched dot beyond its frame and shadow.
struct ShadowedCardWithDot {
    const Observable<bool>* lit;
    double degrees;
    bool operator==(const ShadowedCardWithDot&) const = default;
    View body(Ctx&) const
    {
        return Shape::roundedRect(6)
            .fill(gfx::Color::white())
            .shadow(gfx::Color{0, 0, 0, 0.5}, 4, 0, 3)
            .frame(40, 20)
            .overlay(View(SwitchedDot{lit}).offset(52, 6), Alignment::topLeading())
            .drawingCache(4)
            .rotationEffect(degrees * 3.14159265358979 / 180)
            .padding(20)
            .frame(110, 70, Alignment::topLeading());
    }
};

} // namespace drawing_cache_test

TEST(DrawingCache, ABitmapKeepsLessThanItsClearInkYetShowsWhatLaterDrawsThere)
{
    // The bitmap drops the clear band of its ink beyond its frame (the shadow's blur ends inside it, and the
    // dot draws nothing): stamped, it shows what was drawn, and a dot lit there later is drawn, not lost.
    for (const double degrees : {0.0, 2.0}) {
        Observable<bool> lit{false};
        Host host{View(ShadowedCardWithDot{&lit, degrees})};
        DamageWindow window{host, {110, 70}};
        FreshWindow fresh{Host{View(ShadowedCardWithDot{&lit, degrees})}, {110, 70}};
        const gfx::Image drawn = window.frame();
        window.expose(); // the bitmap
        window.expose(); // stamped
        // A turned stamp is resampled, so it matches a drawing only where nothing changed since the last.
        const bool upright = degrees == 0;
        if (upright) {
            EXPECT_TRUE(window.image->pixelsEqual(drawn))
                << "stamped as drawn: worst " << worstChannel(*window.image, drawn);
        }
        EXPECT_GT(colourAt(*window.image, 40, 43).a, 0.05) << degrees << "°: the shadow below the card is kept";

        lit.set(true);
        const gfx::Image& shown = window.frame();
        EXPECT_EQ(colourAt(shown, 20 + 56, 20 + 10), kOther) << degrees << "°: the dot shows at once";
        if (upright) {
            EXPECT_TRUE(shown.pixelsEqual(fresh.frame()));
        }
        window.expose();
        window.expose();
        EXPECT_EQ(colourAt(*window.image, 20 + 56, 20 + 10), kOther) << degrees << "°: stamped with the dot";
    }
}

namespace drawing_cache_test {

// A long shadowed card with a gauge, under a drawing cache, turned by `degrees` and bobbed by `bob` outside it:
// its shadow reaches beyond the circle its frame turns in.
struct JigglingCardFace {
    const Observable<double>* level;
    bool operator==(const JigglingCardFace&) const = default;
    View body(Ctx&) const
    {
        return cachedGauge(level)
            .padding(6)
            .frame(90, 20, Alignment::topLeading())
            .background(Shape::roundedRect(6).fill(gfx::Color::white()).shadow(gfx::Color{0, 0, 0, 0.8}, 6, 0, 2));
    }
};

struct JigglingCard {
    const Observable<double>* level;
    const Observable<double>* degrees;
    const Observable<double>* bob;
    bool operator==(const JigglingCard&) const = default;
    View body(Ctx&) const
    {
        return View(JigglingCardFace{level})
            .drawingCache(6)
            .rotationEffect(degrees->get() * 3.14159265358979 / 180)
            .offset(0, bob->get())
            .padding(24)
            .frame(140, 70, Alignment::topLeading());
    }
};

// The card turned inside a cache that is kept only while `on`, carried by `shift` outside it: a lifted card.
struct SwitchedCard {
    const Observable<int>* value;
    const Observable<double>* level;
    const Observable<double>* shift;
    const Observable<double>* degrees;
    const Observable<bool>* on;
    int* draws;
    bool operator==(const SwitchedCard&) const = default;
    View body(Ctx&) const
    {
        return View(CardContent{value, level, draws})
            .rotationEffect(degrees->get() * 3.14159265358979 / 180)
            .drawingCache(on->get(), 0)
            .offset(shift->get(), 0)
            .padding(12)
            .frame(120, 70, Alignment::topLeading());
    }
};

struct SwitchedScene {
    Observable<int> value{1};
    Observable<double> level{0.5};
    Observable<double> shift{0};
    Observable<double> degrees{0};
    Observable<bool> on{true};
    int draws = 0;
    std::shared_ptr<ManualAnimationClock> clock = std::make_shared<ManualAnimationClock>(10);
    Host host{View(SwitchedCard{&value, &level, &shift, &degrees, &on, &draws})};
    SwitchedScene() { host.setClock(clock); }
    std::optional<gfx::Image> frame()
    {
        host.update(Size{120, 70});
        return ImageRenderer::render(host, Proposal::of(Size{120, 70}), 2);
    }
    std::optional<gfx::Image> fresh()
    {
        SwitchedScene other;
        other.level.set(level.get());
        other.shift.set(shift.get());
        other.degrees.set(degrees.get());
        other.on.set(false);
        return other.frame();
    }
};

} // namespace drawing_cache_test

TEST(Damage, AJigglingCardStampedFromItsBitmapRepaintsAllItDrawsAndDrew)
{
    // Frame after frame the card turns and bobs while stamped from its bitmap (the damage takes the bitmap's
    // place rather than walking the card); now and then its gauge changes. Repainting only the damage must
    // leave what a whole repaint of the same frame leaves.
    Observable<double> level{0.5}, degrees{0}, bob{0};
    Host host{View(JigglingCard{&level, &degrees, &bob})};
    DamageWindow window{host, {140, 70}};
    window.frame();
    window.expose();
    struct Step {
        double degrees, bob, level;
    };
    const Step steps[] = {{1.1, 0.3, 0.5}, {-1.4, -0.6, 0.5}, {0.2, 0.6, 0.9},
                          {2.5, 0, 0.9},   {-2.5, 0.4, 0.2},  {0, 0, 0.2}};
    for (const Step& s : steps) {
        degrees.set(s.degrees);
        bob.set(s.bob);
        level.set(s.level);
        const gfx::Image damaged = window.frame();
        window.expose();
        EXPECT_LT(worstChannel(damaged, *window.image), 1e-9)
            << s.degrees << "°, bob " << s.bob << ", level " << s.level;
    }
}

namespace drawing_cache_test {

// A long shadowed bar turned by `degrees` in a one-second animation, under a drawing cache or not.
struct AnimatedTurn {
    const Observable<double>* degrees;
    bool cached;
    bool operator==(const AnimatedTurn&) const = default;
    View body(Ctx&) const
    {
        View bar =
            Shape::roundedRect(4).fill(gfx::Color::white()).shadow(gfx::Color{0, 0, 0, 0.8}, 6, 0, 2).frame(90, 16);
        if (cached)
            bar = bar.drawingCache(2);
        return bar.rotationEffect(degrees->get() * 3.14159265358979 / 180)
            .animation(Animation::linear(1), degrees->get())
            .padding(30)
            .frame(150, 80, Alignment::topLeading());
    }
};

} // namespace drawing_cache_test

TEST(Damage, AnAnimatedTurnRepaintsTheShadowItsViewCastsWhereverItTurns)
{
    // Each frame of the turn repaints where the bar and its shadow were and are: repainting only the damage
    // leaves what a whole repaint leaves.
    for (const bool cached : {false, true}) {
        Observable<double> degrees{0};
        auto clock = std::make_shared<ManualAnimationClock>(10);
        Host host{View(AnimatedTurn{&degrees, cached})};
        host.setClock(clock);
        DamageWindow window{host, {150, 80}};
        window.frame();
        window.expose();
        degrees.set(12);
        for (int i = 0; i < 5; ++i) {
            const gfx::Image damaged = window.frame();
            window.expose();
            EXPECT_LT(worstChannel(damaged, *window.image), 1e-9) << (cached ? "cached" : "drawn") << ", frame " << i;
            clock->advanceBy(0.2);
        }
    }
}

TEST(DrawingCache, OneSwitchedOnKeepsItsTurnedInsideAndOneSwitchedOffDrawsAsItIs)
{
    SwitchedScene s;
    s.degrees.set(2);
    s.frame();
    s.frame();
    int before = s.draws;
    s.shift.set(5); // carried: the turned card is stamped, not drawn
    const auto carried = s.frame();
    EXPECT_EQ(s.draws, before);
    EXPECT_TRUE(carried->pixelsEqual(*s.fresh())) << "stamped exactly where it is drawn";

    // A new turn or a change inside shows at once, never the old bitmap.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {{"turn", [&] { s.degrees.set(-1); }}, {"level", [&] { s.level.set(0.9); }}};
    for (const auto& c : changes) {
        c.change();
        const auto shown = s.frame();
        EXPECT_TRUE(shown->pixelsEqual(*s.fresh())) << c.what;
        s.frame();
        EXPECT_TRUE(s.frame()->pixelsEqual(*shown)) << c.what << ": stamped again once still";
    }

    // Off, it draws every frame, keeps no bitmap, and looks the same.
    s.on.set(false);
    const auto off = s.frame();
    EXPECT_TRUE(off->pixelsEqual(*s.fresh()));
    before = s.draws;
    s.frame();
    s.frame();
    EXPECT_EQ(s.draws, before + 2) << "drawn as it is";
    const Node* cache = nullptr;
    std::function<void(const Node&)> findCache = [&](const Node& n) {
        if (n.desc().cachesDrawing())
            cache = &n;
        for (const auto& c : n.children())
            findCache(*c);
    };
    findCache(*s.host.root());
    ASSERT_NE(cache, nullptr) << "the tree keeps its shape";
    EXPECT_FALSE(cache->local<DrawingCacheState>().image) << "its bitmap is let go";
}

namespace drawing_cache_test {

// A card under a drawing cache with a badge `reach` points beyond its top-left corner.
struct BadgedCard {
    const Observable<double>* reach;
    const Observable<bool>* lit;
    bool operator==(const BadgedCard&) const = default;
    View body(Ctx&) const
    {
        View badge = Shape::circle().fill(kOther).frame(8, 8).offset(-reach->get(), -reach->get());
        return Shape::roundedRect(6)
            .fill(kInk)
            .frame(40, 30)
            .overlay(Shape::rect().fill(lit->get() ? kOther : gfx::Color::white()).frame(6, 6))
            .overlay(std::move(badge), Alignment::topLeading())
            .drawingCache(3)
            .padding(20)
            .frame(100, 80, Alignment::topLeading());
    }
};

} // namespace drawing_cache_test

TEST(DrawingCache, ARepaintOfOnlyWhatAKeptSubtreeDrawsBeyondItsFrameDrawsIt)
{
    // A window repaints a corner that lies outside the card and the slack around it (another window uncovered
    // it): the badge there is drawn, from a bitmap as it was drawn, from one with a change inside still to be
    // drawn into it, and after the badge moved further out.
    Observable<double> reach{6};
    Observable<bool> lit{false};
    Host host{View(BadgedCard{&reach, &lit})};
    DamageWindow window{host, {100, 80}};
    FreshWindow fresh{Host{View(BadgedCard{&reach, &lit})}, {100, 80}};
    window.frame();
    const auto repaintCorner = [&](double r) {
        const Rect corner{20 - r, 20 - r, r - 2, r - 2};
        gfx::RasterCanvas canvas(*window.image, gfx::CanvasOrientation::yDown);
        canvas.clipToRect(corner);
        canvas.clearRect(corner);
        host.draw(canvas);
    };
    for (const double r : {6.0, 14.0}) {
        reach.set(r);
        window.frame();
        window.expose(); // the bitmap
        window.expose(); // stamped
        repaintCorner(r);
        EXPECT_EQ(colourAt(*window.image, 20 - r + 3.5, 20 - r + 3.5), kOther) << r << ": the badge's corner is drawn";
        const gfx::Image want = fresh.frame();
        EXPECT_TRUE(window.image->pixelsEqual(want)) << r << ": worst " << worstChannel(*window.image, want);

        // The card changes inside what the bitmap holds; the corner is repainted before the change's damage.
        lit.set(!lit.get());
        host.update(window.size);
        const Node* cache = nullptr;
        const std::function<void(const Node&)> findCache = [&](const Node& n) {
            if (n.desc().cachesDrawing())
                cache = &n;
            for (const auto& c : n.children())
                findCache(*c);
        };
        findCache(*host.root());
        ASSERT_NE(cache, nullptr);
        const auto& state = cache->local<DrawingCacheState>();
        EXPECT_TRUE(state.image && !state.changedUnknown && !state.changed.empty())
            << r << ": the change waits in the bitmap";
        repaintCorner(r);
        EXPECT_EQ(colourAt(*window.image, 20 - r + 3.5, 20 - r + 3.5), kOther) << r << ": drawn with a change pending";
        const gfx::Image& shown = window.frame();
        EXPECT_TRUE(shown.pixelsEqual(fresh.frame())) << r << ": and the change shown";
    }
}

namespace drawing_cache_test {

// Two pages that slide as tab pages do: each under a drawing cache, moved and faded around it, a new page a
// new view. `draws` counts the drawings of the pages' content.
struct SlidingPages {
    const Observable<int>* page;
    int* draws;
    bool operator==(const SlidingPages&) const = default;
    View body(Ctx&) const
    {
        int* counter = draws;
        const int n = page->get();
        View content = CanvasView([counter, n](gfx::Canvas& c, Size s) {
                           ++*counter;
                           c.fillRect({0, 0, s.width, s.height}, n == 1 ? kInk : kOther);
                       })
                           .frame(60, 30)
                           .padding(5)
                           .background(Shape::roundedRect(6).fill(gfx::Color::white()));
        const Transition slide = Transition::custom([](View v, TransitionPhase phase) {
            const double x = phase == TransitionPhase::willAppear ? 30
                : phase == TransitionPhase::didDisappear          ? -30
                                                                  : 0;
            return v.drawingCache().offset(x, 0).opacity(phase == TransitionPhase::identity ? 1 : 0);
        });
        return ZStack(Alignment::topLeading(), {content.transition(slide).id(Key(std::to_string(n)))})
            .padding(10)
            .frame(120, 60, Alignment::topLeading());
    }
};

} // namespace drawing_cache_test

TEST(DrawingCache, APageMountedAsItSlidesInIsDrawnOnceIntoItsBitmap)
{
    // Its cache is new and moving from the first frame: drawn into its bitmap at once, not drawn as it is on
    // the first frame and again into the bitmap on the next. The page leaving is stamped from its own.
    Observable<int> page{1};
    int draws = 0;
    auto clock = std::make_shared<ManualAnimationClock>(5);
    Host host{View(SlidingPages{&page, &draws})};
    host.setClock(clock);
    DamageWindow window{host, {120, 60}};
    window.frame();
    window.expose(); // held still: the first page's bitmap
    withAnimation(Animation::linear(0.5), [&] { page.set(2); });
    const int before = draws;
    for (int i = 1; i <= 6; ++i) {
        clock->setTime(5 + 0.1 * i);
        const gfx::Image& shown = window.frame();
        EXPECT_TRUE(shown.pixelsEqual(wholeRepaint(host, window.size))) << "frame " << i;
    }
    EXPECT_FALSE(host.isAnimating());
    EXPECT_EQ(draws - before, 1);
}
