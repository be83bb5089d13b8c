/*
 * Checks a view whose picture is a tree of layers built by a drawing type. The view makes the
 * drawing once, tells it its size, and passes it new props when they change. The drawing is
 * created inside the view, out of the tests' reach, so it reports through static counters that
 * each test resets first. The tests also cover the loop and clock given in the environment, the
 * case without a loop, and clicks passing through to the view below.
 */
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Views/InputEvent.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/LayerDrawnView.h"
#include "UI/ViewHarness.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using namespace std::chrono_literals;
using uitest::ViewHarness;
using views::View;

// A drawing that fills the view with one layer and counts what it is told.
struct FillLayers {
    // Compared by value, which lets an update with equal props be told from one that changes the
    // colour.
    struct Props {
        double red = 1;
        bool operator==(const Props&) const = default;
    };
    // Shared by every instance in the process, so counts from one test would run on into the next
    // without resetCounts().
    static inline int built = 0;
    static inline std::vector<gfx::Size> sizes;
    static inline std::vector<double> updates;

    explicit FillLayers(layers::LayerHost& host) : fill(layers::Layer::make())
    {
        ++built;
        host.root()->addSublayer(fill);
    }
    void layout(gfx::Size size)
    {
        sizes.push_back(size);
        fill->setFrame({0, 0, size.width, size.height});
    }
    void update(const Props& props)
    {
        updates.push_back(props.red);
        fill->model().backgroundColor = {props.red, 0, 0, 1};
    }

    // Held so that layout and update can go on changing the layer after the constructor has put it
    // under the root.
    std::shared_ptr<layers::Layer> fill;
};
using FillView = LayerDrawnView<FillLayers>;

void resetCounts()
{
    FillLayers::built = 0;
    FillLayers::sizes.clear();
    FillLayers::updates.clear();
}

// Draws the host into a bitmap at one pixel per point and reads the middle one. For 120 by 40 that
// is pixel 60, 20. The canvas has its own scope so that it is finished with the image before the
// pixel is read.
gfx::Color centre(views::Host& host, gfx::Size size)
{
    auto image = gfx::Image::createForPoints(size, 1);
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
    }
    return image->pixel(image->widthPx() / 2, image->heightPx() / 2);
}

// Carries the observable by pointer. The body reads its value, so a change arrives as new props
// for the same view, not as a new view.
struct Holder {
    const Observable<double>* red;
    bool operator==(const Holder&) const = default;
    View body(views::Ctx&) const { return views::ZStack({View(FillView{{.red = red->get()}}).frame(40, 20)}); }
};

TEST(LayerDrawnViewTest, BuildsOnceIsToldItsSizeAndItsProps)
{
    resetCounts();
    ViewHarness h;
    Observable<double> red{1};
    h.mount(View(Holder{&red}));
    EXPECT_EQ(FillLayers::built, 1);
    EXPECT_EQ(FillLayers::sizes, (std::vector<gfx::Size>{{40, 20}}));
    EXPECT_EQ(centre(*h.host, {120, 40}).r, 1);

    red.set(0.5);
    h.update();
    h.advance(100ms);
    EXPECT_EQ(FillLayers::built, 1); // the same host and drawing
    // One entry for the first props and one for the change: the frames passing in between add
    // none.
    EXPECT_EQ(FillLayers::updates, (std::vector<double>{1, 0.5}));
    EXPECT_NEAR(centre(*h.host, {120, 40}).r, 0.5, 0.01);
    EXPECT_EQ(FillLayers::sizes.size(), 1u); // no new size, no new layout
}

TEST(LayerDrawnViewTest, RunsOnTheEnvironmentsLoopAndClock)
{
    resetCounts();
    ViewHarness h;
    auto media = std::make_shared<views::ManualAnimationClock>(10);
    Observable<double> red{1};
    // Takes the place of the harness's own host, to pair the harness's loop and frame clock with a
    // separate, hand-moved animation clock.
    h.host = std::make_unique<views::Host>(
        View(Holder{&red}),
        views::Env().with<UIRuntimeKey>({.loop = &h.loop, .frameClock = &h.clock, .clock = media}));
    h.update();
    ASSERT_EQ(FillLayers::built, 1);
    // Lets work already posted finish first, so that what is then counted is only timers still
    // waiting.
    h.loop.runUntilIdle();
    EXPECT_EQ(h.loop.pendingTimerCount(), 0u); // a still tree asks for no frames
}

TEST(LayerDrawnViewTest, WithoutALoopItDrawsNothing)
{
    resetCounts();
    // States the condition the test rests on: a runtime with nothing set resolves to a frame clock
    // without a loop. The drawing is then not even constructed.
    ASSERT_EQ(UIRuntime{}.resolvedFrameClock().loop(), nullptr);
    Observable<double> red{1};
    views::Host host(View(Holder{&red}));
    host.update(views::Size{120, 40});
    EXPECT_EQ(FillLayers::built, 0);
}

views::InputEvent pointer(views::InputEvent::Kind kind, views::Point at)
{
    views::InputEvent e;
    e.kind = kind;
    e.position = at;
    e.button = views::InputEvent::Button::primary;
    e.clickCount = 1;
    return e;
}

TEST(LayerDrawnViewTest, AClickReachesTheViewBeneath)
{
    resetCounts();
    ViewHarness h;
    int taps = 0;
    h.mount(views::ZStack({
        views::Shape::rect().fill(gfx::Color::white()).frame(80, 30).onTapGesture([&] { ++taps; }),
        View(FillView{}).frame(80, 30),
    }));
    // Makes sure the layer view is really there, as a tap would reach the shape without any effort
    // if it had not been built.
    ASSERT_EQ(FillLayers::built, 1);
    const views::Point middle{60, 20};
    // A tap needs both halves, press and release, here at the same point.
    h.host->handle(pointer(views::InputEvent::Kind::pointerDown, middle));
    h.host->handle(pointer(views::InputEvent::Kind::pointerUp, middle));
    EXPECT_EQ(taps, 1);
}

} // namespace
} // namespace qelvane
