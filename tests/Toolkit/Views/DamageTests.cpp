#include "TestViews.h"

#include "Core/Runtime/Observable.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace damage_test {

using namespace qelvane;
using namespace qelvane::views;
using namespace qelvane::views::test;

namespace {

// A row whose width follows an observable; drawn with a shadow of radius 2.
struct Bar {
    const Observable<double>* width;
    bool operator==(const Bar&) const = default;
    View body(Ctx&) const
    {
        return Shape::rect().fill(gfx::Color::black()).frame(width->get(), 10).shadow(gfx::Color::black(), 2);
    }
};

// A group shown on a flag: a box, and one nested deeper that an offset or a scale carries beyond the
// group's frame; a still box stands apart to the right.
struct Arrival {
    const Observable<bool>* shown;
    bool scaled;
    bool operator==(const Arrival&) const = default;
    View body(Ctx&) const
    {
        View far = Box(10, 10).offset(100, 50);
        if (scaled)
            far = Box(10, 10).scaleEffect(4, UnitPoint::topLeading()).offset(70, 30);
        View group = VStack(HAlign::leading, 0, {Box(20, 10), VStack(HAlign::leading, 0, {std::move(far)})})
                         .frame(30, 30, Alignment::topLeading())
                         .padding(10);
        return ZStack(Alignment::topLeading(), {when(shown->get(), std::move(group)), Box(40, 10).offset(160, 0)})
            .frame(200, 100, Alignment::topLeading());
    }
};

// A box nested in a small group, with a shadow that may reach far beyond the group's frame, or carried there
// by an offset; a still box apart.
struct Reaching {
    const Observable<double>* shadow;
    const Observable<double>* x;
    bool operator==(const Reaching&) const = default;
    View body(Ctx&) const
    {
        View inner = Shape::rect()
                         .fill(gfx::Color::black())
                         .frame(10, 10)
                         .shadow(gfx::Color::black(), shadow->get())
                         .offset(x->get(), 0);
        View group = VStack(HAlign::leading, 0,
                            {Shape::rect().fill(gfx::Color::black()).frame(10, 10),
                             VStack(HAlign::leading, 0, {std::move(inner)})})
                         .frame(20, 20, Alignment::topLeading());
        return ZStack(Alignment::topLeading(),
                      {std::move(group), Shape::rect().fill(gfx::Color::black()).frame(10, 10).offset(0, 40)})
            .frame(200, 60, Alignment::topLeading());
    }
};

} // namespace

TEST(Damage, ARepaintDrawsASubtreeThatReachedItsAreaSinceAnEarlierRepaintSkippedIt)
{
    // Where a subtree draws is kept between repaints: a change of the tree, and each moment of a motion,
    // must show in it. The area far to the right is cleared and repainted alone after each paint.
    struct Case {
        const char* name;
        double shadow, x;
        bool animated;
    };
    for (const Case& c : {Case{"a shadow grown", 20, 0, false}, Case{"carried by a motion", 0, 160, true}}) {
        Observable<double> shadow{0}, x{0};
        Host host(View(Reaching{&shadow, &x}));
        auto clock = std::make_shared<ManualAnimationClock>(1.0);
        host.setClock(clock);
        auto window = gfx::Image::createForPoints({200, 60}, 1);
        const Rect far{c.animated ? 100.0 : 22.0, 0, 90, 30};
        const auto paint = [&] {
            host.update(Size{200, 60});
            const std::vector<Rect> region = host.takeDamageRegion();
            gfx::RasterCanvas canvas(*window, gfx::CanvasOrientation::yDown);
            for (const Rect& r : region) // as a window clears what it repaints
                canvas.clearRect(r);
            host.draw(canvas, region);
            canvas.clearRect(far);
            host.draw(canvas, std::span<const Rect>(&far, 1));
        };
        const auto plain = [&] {
            auto image = gfx::Image::createForPoints({200, 60}, 1);
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            host.draw(canvas);
            return *image;
        };
        paint();
        paint(); // the far area alone, skipping the group
        const auto change = [&] {
            shadow.set(c.shadow);
            x.set(c.x);
        };
        if (c.animated)
            withAnimation(Animation::linear(1), change);
        else
            change();
        for (int i = 0; i < 6; ++i) {
            paint();
            EXPECT_TRUE(window->pixelsEqual(plain())) << c.name << ", frame " << i;
            clock->advanceBy(0.2);
        }
    }
}

TEST(Damage, AViewMountedWithItsSubtreeRepaintsAllItsViewsDrawAndNothingApart)
{
    // The far box lies at 110...120 across and 70...80 down (carried by an offset, or scaled from 80, 50).
    for (const bool scaled : {false, true}) {
        Observable<bool> shown{false};
        Host host(View(Arrival{&shown, scaled}));
        host.update(Size{200, 100});
        host.takeDamage();
        shown.set(true);
        host.update(Size{200, 100});
        const Rect d = host.takeDamage();
        EXPECT_LE(d.minX(), 10) << "scaled " << scaled;
        EXPECT_LE(d.minY(), 10) << "scaled " << scaled;
        EXPECT_GE(d.maxX(), 120) << "scaled " << scaled;
        EXPECT_GE(d.maxY(), 80) << "scaled " << scaled;
        EXPECT_LT(d.maxX(), 150) << "scaled " << scaled << ": the still box is not repainted";
    }
}

TEST(Damage, OnlyWhatChangedIsRepaintedAndNothingWhenIdle)
{
    Observable<double> a{50}, b{60};
    Host host(VStack(HAlign::leading, 20, {Bar{&a}, Bar{&b}}));
    host.update(Size{200, 100});
    host.takeDamage(); // the first paint covers everything

    host.update(Size{200, 100});
    EXPECT_TRUE(host.takeDamage().isNull()) << "no change, no damage";

    b.set(80);
    host.update(Size{200, 100});
    const Rect d = host.takeDamage();
    // The second bar (y 30...40) with its shadow's reach, never the first bar (y 0...10).
    EXPECT_LE(d.minY(), 30 - 4);
    EXPECT_GE(d.maxY(), 40 + 4);
    EXPECT_GT(d.minY(), 10);
    EXPECT_GE(d.maxX(), 80 + 4);
}

TEST(Damage, ANewEnvironmentDamagesEverything)
{
    Host host(Box(50, 10).padding(5));
    host.update(Size{100, 40});
    host.takeDamage();
    host.setEnvironment(Env().with<ColorSchemeKey>(ColorScheme::dark));
    host.update(Size{100, 40});
    EXPECT_EQ(host.takeDamage(), (Rect{-1, -1, 102, 42}));
}

TEST(Damage, ChangesBeforeTheFirstPaintAreCoveredByItAndMeasuredAfterIt)
{
    Observable<double> a{50}, b{60};
    Host host(VStack(HAlign::leading, 20, {Bar{&a}, Bar{&b}}));
    host.update(Size{200, 100});
    const Rect whole = host.takeDamage();
    ASSERT_FALSE(whole.isNull());

    // A capture lays out frame after frame before anything is painted: what changed meanwhile is inside
    // the whole tree, which is what the first paint takes.
    Host fresh(VStack(HAlign::leading, 20, {Bar{&a}, Bar{&b}}));
    for (const double width : {70.0, 90.0, 60.0}) {
        b.set(width);
        fresh.update(Size{200, 100});
    }
    EXPECT_EQ(fresh.takeDamage(), whole);

    // Afterwards only what changes is damaged again.
    b.set(80);
    fresh.update(Size{200, 100});
    const Rect d = fresh.takeDamage();
    EXPECT_GT(d.minY(), 10);
    EXPECT_GE(d.maxX(), 80 + 4);
    EXPECT_TRUE(fresh.takeDamage().isNull());
}

TEST(Damage, ARebuiltCardRepaintsWhatItDrawsDifferentlyNotItsUnchangedShadow)
{
    Observable<int> value{1};
    struct Card {
        const Observable<int>* value;
        bool operator==(const Card&) const = default;
        View body(Ctx&) const
        {
            return VStack(HAlign::leading, 0,
                          {Box(30, 10), Shape::rect().fill(gfx::Color::black()).frame(10.0 * value->get(), 10)})
                .padding(10)
                .background(Shape::roundedRect(8).fill(gfx::Color::white()).shadow(gfx::Color::black(), 10, 0, 3));
        }
    };
    Host host(VStack(HAlign::leading, 0, {View(Card{&value}).padding(40)}));
    host.update(Size{200, 200});
    host.takeDamage();
    value.set(2); // the bar (x 50...70, y 60...70) grows; the card's shadow stays as it was
    host.update(Size{200, 200});
    const Rect d = host.takeDamage();
    EXPECT_GE(d.minX(), 49);
    EXPECT_GE(d.minY(), 59);
    EXPECT_LE(d.maxY(), 71);
}

TEST(Damage, RelayoutThatEndsWhereItStartedDamagesNothing)
{
    // Baseline alignment places children twice while laying out; when they end where they
    // were, nothing is repainted.
    auto make = [](bool flexible) {
        return HStack(VAlign::firstTextBaseline, 4, {Box(20, 10), flexible ? Flexible(30, 30, 1000, 12) : Box(30, 12)})
            .fixedSize()
            .padding(20);
    };
    Host host(make(false));
    host.update(Size{100, 60});
    host.takeDamage();
    host.setRoot(make(true)); // a new description that lays out the same
    host.update(Size{100, 60});
    EXPECT_TRUE(host.takeDamage().isNull());
}

TEST(Damage, CanvasViewsRepaintOnWhatTheyReadWithoutRebuilding)
{
    Observable<double> level{0.5};
    Host host(VStack(HAlign::leading, 0,
                     {Box(10, 30), CanvasView([&](gfx::Canvas& c, Size s) {
                                       c.fillRect({0, 0, s.width * level.get(), s.height}, gfx::Color::black());
                                   }).frame(50, 20)}));
    host.update(Size{60, 50});
    auto img = gfx::Image::createForPoints({60, 50}, 1);
    {
        gfx::RasterCanvas canvas(*img, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
    }
    host.takeDamage();
    host.resetStats();
    level.set(0.8);
    EXPECT_TRUE(host.needsUpdate());
    host.update(Size{60, 50});
    EXPECT_EQ(host.stats().bodies + host.stats().measures, 0u);
    EXPECT_EQ(host.takeDamage(), (Rect{-1, 29, 52, 22}));
}

TEST(Damage, ARepaintOfACanvasAndThePaintAfterItMakeNoLayoutPass)
{
    // A canvas that draws a level (a header's sky at each of its frames), beside a box whose width a body reads.
    struct Sized {
        const Observable<double>* width;
        bool operator==(const Sized&) const = default;
        View body(Ctx&) const { return Box(width->get(), 10); }
    };
    struct Case {
        std::string name;
        std::function<void(Observable<double>& level, Observable<double>& width)> change;
        Size size;
        std::size_t passes; // over the update that follows the change and the paint's own
    };
    const std::vector<Case> cases = {
        {"only what the canvas draws", [](auto& level, auto&) { level.set(0.8); }, {60, 50}, 0},
        {"nothing", [](auto&, auto&) {}, {60, 50}, 0},
        {"what a body reads", [](auto&, auto& width) { width.set(20); }, {60, 50}, 1},
        {"the window's size", [](auto&, auto&) {}, {70, 50}, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Observable<double> level{0.5}, width{10};
        Host host(
            VStack(HAlign::leading, 0,
                   {View(Sized{&width}), CanvasView([&](gfx::Canvas& c, Size s) {
                                             c.fillRect({0, 0, s.width * level.get(), s.height}, gfx::Color::black());
                                         }).frame(50, 20)}));
        host.update(Size{60, 50});
        auto img = gfx::Image::createForPoints({70, 50}, 1);
        {
            gfx::RasterCanvas canvas(*img, gfx::CanvasOrientation::yDown);
            host.draw(canvas);
        }
        host.takeDamage();
        host.resetStats();
        k.change(level, width);
        host.update(k.size); // the update the change asked for
        const Rect damage = host.takeDamage();
        host.update(k.size); // the paint's
        EXPECT_EQ(host.stats().layoutPasses, k.passes);
        EXPECT_FALSE(host.needsUpdate());
        if (k.name == "only what the canvas draws") {
            EXPECT_EQ(damage, (Rect{-1, 9, 52, 22}));
        }
    }
}

} // namespace damage_test
