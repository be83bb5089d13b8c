#include "Core/Runtime/Observable.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/LayerHostView.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/PaintPieces.h"
#include "Toolkit/Views/ScrollView.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Transaction.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace qelvane::layers {
namespace {

using namespace std::chrono_literals;
using views::Host;

// A square whose colour is an observable's: a view whose change must reach the window.
struct CompositeTestSquare {
    Observable<int>* shade;
    double width, height;

    views::View body(views::Ctx&) const
    {
        const double s = shade->get() / 4.0;
        return views::Shape::rect().fill(gfx::Color{s, 0.2, 1 - s, 1}).frame(width, height);
    }
};

// A backdrop that animates for ever under a square that stays put, and a strip below them.
struct CompositeTestScene {
    std::shared_ptr<LayerHost> layers;
    Observable<int>* under;
    Observable<int>* over;
    Observable<int>* below;

    views::View body(views::Ctx&) const
    {
        views::Children area;
        area.add(views::View(CompositeTestSquare{under, 60, 40}));
        area.add(views::View(LayerHostView{.host = layers, .drawsOnHostFramesOnly = true, .composited = true})
                     .frame(40, 20)
                     .padding(views::EdgeInsets{10, 10, 0, 0}));
        area.add(views::View(CompositeTestSquare{over, 8, 8}).padding(views::EdgeInsets{16, 20, 0, 0}));
        return views::VStack(views::HAlign::leading, 0,
                             {views::ZStack(views::Alignment::topLeading(), std::move(area)).frame(60, 40),
                              views::View(CompositeTestSquare{below, 60, 20})});
    }
};

// The backdrop above, and below it a card kept as a bitmap with a second drawing that moves for ever (a
// gauge's waves) beside a square.
struct TwoBackdropsTestScene {
    std::shared_ptr<LayerHost> layers, gauge;
    Observable<int>* under;
    Observable<int>* over;
    Observable<int>* below;

    views::View body(views::Ctx& cx) const
    {
        views::Children card;
        card.add(views::View(CompositeTestSquare{below, 60, 20}));
        card.add(views::View(LayerHostView{.host = gauge, .composited = true})
                     .frame(20, 12)
                     .padding(views::EdgeInsets{4, 30, 0, 0}));
        return views::VStack(
            views::HAlign::leading, 0,
            {CompositeTestScene{layers, under, over, below}.body(cx).frame(60, 40),
             views::ZStack(views::Alignment::topLeading(), std::move(card)).frame(60, 20).drawingCache()});
    }
};

// A view that never changes, to tell its draws from the others'.
struct CompositeTestStill {
    views::View body(views::Ctx&) const { return views::Shape::rect().fill(gfx::Color{0.1, 0.1, 0.1, 1}).frame(20, 8); }
};

// A gauge that moves on its own with a still view under it, and beside them a bar that changes on every
// frame: the bar's area and the gauge's touch, and the still view lies in the box around both.
struct GaugeBesideABarTestScene {
    std::shared_ptr<LayerHost> gauge;
    Observable<int>* bar;

    views::View body(views::Ctx&) const
    {
        views::View column = views::VStack(views::HAlign::leading, 2,
                                           {views::View(LayerHostView{.host = gauge, .composited = true}).frame(20, 12),
                                            views::View(CompositeTestStill{})});
        // On a ground of its own: a repaint draws over what the window held there.
        views::Children layers;
        layers.add(views::Shape::rect().fill(gfx::Color{1, 1, 1, 1}).frame(60, 60));
        layers.add(views::HStack(views::VAlign::top, 2, {column, views::View(CompositeTestSquare{bar, 8, 24})}));
        return views::ZStack(views::Alignment::topLeading(), std::move(layers));
    }
};

// A layer host whose one layer pulses for ever.
std::shared_ptr<LayerHost> pulsingLayers(VirtualMainLoop& loop, gfx::Color color)
{
    auto layers = std::make_shared<LayerHost>(loop, std::make_shared<views::LoopAnimationClock>(loop));
    auto fill = Layer::make();
    layers->setOnLayout([fill](gfx::Size size) { fill->setFrame({0, 0, size.width, size.height}); });
    fill->model().backgroundColor = color;
    BasicAnimation fade("opacity");
    fade.fromValue = 1.0;
    fade.toValue = 0.2;
    fade.timing.duration = 0.5;
    fade.timing.autoreverses = true;
    fade.timing.repeatCount = MediaTiming::forever;
    fade.removedOnCompletion = false;
    fill->addAnimation("pulse", fade);
    layers->root()->addSublayer(fill);
    return layers;
}

struct CompositeTestRig {
    VirtualMainLoop loop{5s};
    std::shared_ptr<LayerHost> layers = pulsingLayers(loop, {1, 0.5, 0, 1});
    std::shared_ptr<LayerHost> gauge = pulsingLayers(loop, {0, 0.6, 0.3, 1});
    Observable<int> under{0}, over{1}, below{2};
    Host host;
    gfx::Image window = *gfx::Image::createForPoints({60, 60}, 2);

    explicit CompositeTestRig(bool withGauge = false)
        : host(withGauge ? views::View(TwoBackdropsTestScene{layers, gauge, &under, &over, &below})
                         : views::View(CompositeTestScene{layers, &under, &over, &below}))
    {}
    // With a backdrop of its own, made on the rig's loop.
    struct Backdrop {
        std::function<std::shared_ptr<LayerHost>(VirtualMainLoop&)> make;
    };
    explicit CompositeTestRig(const Backdrop& backdrop)
        : layers(backdrop.make(loop)), host(views::View(CompositeTestScene{layers, &under, &over, &below}))
    {}
    // What a window does on a turn of the loop: the update, then a paint of the damage alone.
    void turn(std::chrono::milliseconds step = 20ms)
    {
        loop.advanceBy(step);
        host.update(gfx::Size{60, 60});
        lastRegion = host.takeDamageRegion();
        gfx::RasterCanvas canvas(window, gfx::CanvasOrientation::yDown);
        host.draw(canvas, lastRegion);
    }
    std::vector<gfx::Rect> lastRegion;
    // The whole tree drawn in one pass at this moment.
    gfx::Image plain()
    {
        auto image = gfx::Image::createForPoints({60, 60}, 2);
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
        return *image;
    }
};

// What the host does while it lives: bodies run, views measured, and draws of the views that compose their
// own frames and of any other (by kind).
struct WorkCount {
    Host& host;
    int bodies = 0, measures = 0, ownDraws = 0;
    std::vector<std::string> otherDraws;

    explicit WorkCount(Host& h) : host(h)
    {
        host.setWorkProbe(
            [this](Host::Work work, const views::Node& node) {
                if (work == Host::Work::body)
                    ++bodies;
                else if (work == Host::Work::measure)
                    ++measures;
                else if (node.desc().composesOwnFrames())
                    ++ownDraws;
                else
                    otherDraws.push_back(typeid(node.desc()).name());
            },
            true);
    }
    ~WorkCount() { host.setWorkProbe(nullptr); }
    WorkCount(const WorkCount&) = delete;
    WorkCount& operator=(const WorkCount&) = delete;
};

TEST(LayerHostCompositeTest, UntilItsPicturesAreMadeABackdropsFramesAreWalkedWithTheDamageAroundThem)
{
    CompositeTestRig rig;
    rig.turn();
    // The square over the backdrop changes on each of the next frames: no pictures can be made on them, so the
    // backdrop's frames are repainted in the same walk as the square, not in one of their own.
    for (int i = 0; i < 3; ++i) {
        rig.over.set(2 + i);
        const std::uint64_t walked = views::Host::walkedAreasSinceLaunch();
        rig.turn();
        EXPECT_EQ(rig.lastRegion.size(), 1u) << "frame " << i;
        EXPECT_EQ(views::Host::walkedAreasSinceLaunch(), walked + 1) << "frame " << i;
        EXPECT_TRUE(rig.window.pixelsEqual(rig.plain())) << "frame " << i;
    }
    EXPECT_FALSE(rig.host.keepsComposite());
    // Left alone, its frames come on their own again and are composed.
    for (int i = 0; i < 4; ++i)
        rig.turn();
    EXPECT_TRUE(rig.host.keepsComposite());
}

TEST(LayerHostCompositeTest, AFrameOfTheBackdropAloneTouchesNoOtherView)
{
    CompositeTestRig rig;
    for (int i = 0; i < 6; ++i)
        rig.turn();
    ASSERT_TRUE(rig.host.keepsComposite());

    WorkCount work(rig.host);
    const std::size_t composited = rig.host.compositedFrames();
    for (int i = 0; i < 5; ++i)
        rig.turn();
    EXPECT_EQ(work.bodies, 0);
    EXPECT_EQ(work.measures, 0);
    EXPECT_TRUE(work.otherDraws.empty()) << work.otherDraws.front();
    EXPECT_EQ(work.ownDraws, 5);
    EXPECT_EQ(rig.host.compositedFrames(), composited + 5);
    // And the window shows what one pass over the whole tree draws.
    EXPECT_TRUE(rig.window.pixelsEqual(rig.plain()));
}

TEST(LayerHostCompositeTest, TheProcessCountsAreasWalkedAndFramesComposedApart)
{
    // What the live probe reports: the first frames are drawn by walking the views, the backdrop's later ones
    // are composed alone, drawing no view but the backdrop's.
    const std::uint64_t walked = views::Host::walkedAreasSinceLaunch();
    const std::uint64_t viewsAtStart = views::Host::viewsDrawnSinceLaunch();
    const std::uint64_t leavesAtStart = views::Host::leavesDrawnSinceLaunch();
    CompositeTestRig rig;
    rig.turn();
    EXPECT_GT(views::Host::walkedAreasSinceLaunch(), walked);
    const std::uint64_t viewsDrawn = views::Host::viewsDrawnSinceLaunch() - viewsAtStart;
    const std::uint64_t leavesDrawn = views::Host::leavesDrawnSinceLaunch() - leavesAtStart;
    EXPECT_GT(leavesDrawn, 0u);
    EXPECT_GT(viewsDrawn, leavesDrawn) << "the stacks around the leaves are drawn too";
    for (int i = 0; i < 5; ++i)
        rig.turn();
    ASSERT_TRUE(rig.host.keepsComposite());

    const std::uint64_t walkedBefore = views::Host::walkedAreasSinceLaunch();
    const std::uint64_t composed = views::Host::composedFramesSinceLaunch();
    const std::uint64_t viewsBefore = views::Host::viewsDrawnSinceLaunch();
    for (int i = 0; i < 5; ++i)
        rig.turn();
    EXPECT_EQ(views::Host::composedFramesSinceLaunch(), composed + 5);
    EXPECT_EQ(views::Host::walkedAreasSinceLaunch(), walkedBefore);
    EXPECT_EQ(views::Host::viewsDrawnSinceLaunch(), viewsBefore + 5) << "the backdrop's view alone, once a frame";
}

TEST(LayerHostCompositeTest, AnotherChangeInTheBackdropsAreaRedrawsOnlyThatPartOfTheKeptPictures)
{
    struct Case {
        const char* name;
        Observable<int> CompositeTestRig::*changed;
        bool inArea;
    };
    for (const Case& c : {Case{"over", &CompositeTestRig::over, true}, Case{"under", &CompositeTestRig::under, true},
                          Case{"below", &CompositeTestRig::below, false}}) {
        CompositeTestRig rig;
        for (int i = 0; i < 6; ++i)
            rig.turn();
        ASSERT_TRUE(rig.host.keepsComposite()) << c.name;
        const Host::Stats before = rig.host.stats();

        // A label changing over a sky: the pictures are mended where it changed, not made anew, and the
        // frame that shows the change is composed from them.
        (rig.*c.changed).set(3);
        const std::size_t composited = rig.host.compositedFrames();
        rig.turn();
        EXPECT_TRUE(rig.host.keepsComposite()) << c.name;
        EXPECT_EQ(rig.host.stats().compositeRepairs, before.compositeRepairs + (c.inArea ? 1 : 0)) << c.name;
        EXPECT_EQ(rig.host.stats().compositesMade, before.compositesMade) << c.name;
        EXPECT_EQ(rig.host.stats().compositesDropped, before.compositesDropped) << c.name;
        EXPECT_GT(rig.host.compositedFrames(), composited) << c.name;
        EXPECT_TRUE(rig.window.pixelsEqual(rig.plain())) << c.name;
        // The next frames hold the new colour in the mended pictures.
        const std::size_t after = rig.host.compositedFrames();
        for (int i = 0; i < 3; ++i) {
            rig.turn();
            EXPECT_TRUE(rig.window.pixelsEqual(rig.plain())) << c.name << " frame " << i;
        }
        EXPECT_EQ(rig.host.compositedFrames(), after + 3) << c.name;
    }
}

// The backdrop under a square, moved sideways by an observable: a move must not be mended into pictures made
// for the old place.
struct MovingBackdropTestScene {
    std::shared_ptr<LayerHost> layers;
    Observable<int>* shift;
    Observable<int>* over;

    views::View body(views::Ctx&) const
    {
        views::Children area;
        area.add(views::Shape::rect().fill(gfx::Color{0.9, 0.9, 0.9, 1}).frame(60, 40));
        area.add(views::View(LayerHostView{.host = layers, .drawsOnHostFramesOnly = true, .composited = true})
                     .frame(20, 20)
                     .offset(shift->get(), 0)
                     .padding(views::EdgeInsets{10, 10, 0, 0}));
        area.add(views::View(CompositeTestSquare{over, 40, 8}).padding(views::EdgeInsets{16, 4, 0, 0}));
        return views::ZStack(views::Alignment::topLeading(), std::move(area)).frame(60, 40);
    }
};

TEST(LayerHostCompositeTest, AMoveOfTheBackdropDropsThePicturesAndEveryFrameStillShowsOnePassWorth)
{
    VirtualMainLoop loop{5s};
    Observable<int> shift{0}, over{1};
    Host host(views::View(MovingBackdropTestScene{pulsingLayers(loop, {1, 0.5, 0, 1}), &shift, &over}));
    gfx::Image window = *gfx::Image::createForPoints({60, 60}, 2);
    const auto turn = [&] {
        loop.advanceBy(20ms);
        host.update(gfx::Size{60, 60});
        const std::vector<gfx::Rect> region = host.takeDamageRegion();
        gfx::RasterCanvas canvas(window, gfx::CanvasOrientation::yDown);
        host.draw(canvas, views::paintPieces(region, 8), region);
    };
    const auto plain = [&] {
        gfx::Image image = *gfx::Image::createForPoints({60, 60}, 2);
        gfx::RasterCanvas canvas(image, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
        return image;
    };
    for (int i = 0; i < 6; ++i)
        turn();
    ASSERT_TRUE(host.keepsComposite());
    const std::size_t dropped = host.stats().compositesDropped;
    // Moved along with a change over it in the same turn: the square's damage alone must not mend the pictures.
    shift.set(6);
    over.set(2);
    turn();
    EXPECT_EQ(host.stats().compositesDropped, dropped + 1);
    EXPECT_TRUE(window.pixelsEqual(plain()));
    for (int i = 0; i < 6; ++i) {
        turn();
        EXPECT_TRUE(window.pixelsEqual(plain())) << "frame " << i;
    }
    EXPECT_TRUE(host.keepsComposite());
}

// The backdrop on a ground, shown while an observable says so.
struct ComingAndGoingBackdropTestScene {
    std::shared_ptr<LayerHost> layers;
    Observable<int>* shown;

    views::View body(views::Ctx&) const
    {
        views::Children area;
        area.add(views::Shape::rect().fill(gfx::Color{0.9, 0.9, 0.9, 1}).frame(60, 40));
        if (shown->get())
            area.add(views::View(LayerHostView{.host = layers, .drawsOnHostFramesOnly = true, .composited = true})
                         .frame(20, 20)
                         .padding(views::EdgeInsets{10, 10, 0, 0}));
        return views::ZStack(views::Alignment::topLeading(), std::move(area)).frame(60, 40);
    }
};

TEST(LayerHostCompositeTest, ABackdropThatGoesTakesItsKeptPicturesAlong)
{
    VirtualMainLoop loop{5s};
    Observable<int> shown{1};
    Host host(views::View(ComingAndGoingBackdropTestScene{pulsingLayers(loop, {1, 0.5, 0, 1}), &shown}));
    gfx::Image window = *gfx::Image::createForPoints({60, 60}, 2);
    const auto turn = [&] {
        loop.advanceBy(20ms);
        host.update(gfx::Size{60, 60});
        const std::vector<gfx::Rect> region = host.takeDamageRegion();
        gfx::RasterCanvas canvas(window, gfx::CanvasOrientation::yDown);
        host.draw(canvas, region);
    };
    const auto plain = [&] {
        gfx::Image image = *gfx::Image::createForPoints({60, 60}, 2);
        gfx::RasterCanvas canvas(image, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
        return image;
    };
    for (int i = 0; i < 6; ++i)
        turn();
    ASSERT_TRUE(host.keepsComposite());
    shown.set(0);
    turn();
    EXPECT_FALSE(host.keepsComposite()) << "pictures of a view no longer in the tree";
    EXPECT_TRUE(window.pixelsEqual(plain()));
    // Back again, it is composed anew.
    shown.set(1);
    for (int i = 0; i < 6; ++i)
        turn();
    EXPECT_TRUE(host.keepsComposite());
    EXPECT_TRUE(window.pixelsEqual(plain()));
}

TEST(LayerHostCompositeTest, TwoDrawingsMovingOnTheirOwnEachComposeOneInACardKeptAsABitmap)
{
    CompositeTestRig rig(true);
    for (int i = 0; i < 8; ++i)
        rig.turn();
    {
        WorkCount work(rig.host);
        const std::size_t composited = rig.host.compositedFrames();
        for (int i = 0; i < 5; ++i)
            rig.turn();
        EXPECT_TRUE(work.otherDraws.empty()) << work.otherDraws.size() << " x, first " << work.otherDraws.front();
        EXPECT_EQ(work.ownDraws, 10);
        EXPECT_EQ(rig.host.compositedFrames(), composited + 10);
        EXPECT_TRUE(rig.window.pixelsEqual(rig.plain()));
    }

    // A change in the card beside the gauge shows, and the card's frames compose again after it.
    rig.below.set(3);
    rig.turn();
    EXPECT_TRUE(rig.window.pixelsEqual(rig.plain()));
    for (int i = 0; i < 3; ++i)
        rig.turn();
    const std::size_t again = rig.host.compositedFrames();
    rig.turn();
    EXPECT_EQ(rig.host.compositedFrames(), again + 2);
    EXPECT_TRUE(rig.window.pixelsEqual(rig.plain()));
}

TEST(LayerHostCompositeTest, AGaugesFramesBesideAnotherChangeRepaintNothingElseAroundThem)
{
    VirtualMainLoop loop{5s};
    Observable<int> bar{0};
    Host host(views::View(GaugeBesideABarTestScene{pulsingLayers(loop, {0, 0.6, 0.3, 1}), &bar}));
    gfx::Image window = *gfx::Image::createForPoints({60, 60}, 2);
    // A frame as the panel's widget paints it: the region in pieces, rectangles that touch as one box.
    const auto turn = [&] {
        bar.set((bar.get() + 1) % 4);
        loop.advanceBy(20ms);
        host.update(gfx::Size{60, 60});
        const std::vector<gfx::Rect> region = host.takeDamageRegion();
        gfx::RasterCanvas canvas(window, gfx::CanvasOrientation::yDown);
        host.draw(canvas, views::paintPieces(region, 8), region);
    };
    for (int i = 0; i < 6; ++i)
        turn();
    ASSERT_TRUE(host.keepsComposite());

    WorkCount work(host);
    const std::size_t composited = host.compositedFrames();
    for (int i = 0; i < 5; ++i)
        turn();
    EXPECT_EQ(work.ownDraws, 5);
    EXPECT_EQ(host.compositedFrames(), composited + 5);
    // The bar is drawn on each frame; the still view under the gauge, in the gap between the two, never.
    EXPECT_FALSE(work.otherDraws.empty());
    for (const std::string& kind : work.otherDraws)
        EXPECT_EQ(kind.find("CompositeTestStill"), std::string::npos) << kind;
    gfx::Image plain = *gfx::Image::createForPoints({60, 60}, 2);
    {
        gfx::RasterCanvas canvas(plain, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
    }
    EXPECT_TRUE(window.pixelsEqual(plain));
}

// A card kept as a bitmap with, over a still ground, a row of two gauges side by side (each moving on its own,
// neither composited alone) and a square whose colour changes now and then, the row composing its gauges'
// frames together; below the row, a square beside it. The row moves sideways with `shift`.
struct GaugeRowTestScene {
    std::shared_ptr<LayerHost> left, right;
    Observable<int>* inside;
    Observable<int>* beside;
    Observable<int>* shift;

    views::View body(views::Ctx&) const
    {
        views::View row = views::HStack(views::VAlign::top, 0,
                                        {views::View(LayerHostView{.host = left}).frame(16, 12),
                                         views::View(LayerHostView{.host = right}).frame(16, 12),
                                         views::View(CompositeTestSquare{inside, 8, 8})})
                              .composesFramesTogether()
                              .offset(shift->get(), 0)
                              .padding(views::EdgeInsets{4, 4, 0, 0});
        views::Children card;
        card.add(views::Shape::rect().fill(gfx::Color{0.9, 0.9, 0.9, 1}).frame(60, 40));
        card.add(views::VStack(views::HAlign::leading, 8, {row, views::View(CompositeTestSquare{beside, 20, 8})}));
        return views::VStack(
            views::HAlign::leading, 0,
            {views::ZStack(views::Alignment::topLeading(), std::move(card)).frame(60, 40).drawingCache(),
             views::View(CompositeTestStill{})});
    }
};

struct GaugeRowTestRig {
    VirtualMainLoop loop{5s};
    std::shared_ptr<LayerHost> left = pulsingLayers(loop, {1, 0.5, 0, 1});
    std::shared_ptr<LayerHost> right = pulsingLayers(loop, {0, 0.6, 0.3, 1});
    Observable<int> inside{0}, beside{1}, shift{0};
    Host host{views::View(GaugeRowTestScene{left, right, &inside, &beside, &shift})};
    gfx::Image window = *gfx::Image::createForPoints({60, 60}, 2);

    void turn()
    {
        loop.advanceBy(20ms);
        host.update(gfx::Size{60, 60});
        const std::vector<gfx::Rect> region = host.takeDamageRegion();
        gfx::RasterCanvas canvas(window, gfx::CanvasOrientation::yDown);
        host.draw(canvas, views::paintPieces(region, 8), region);
    }
    // The same scene in a host of its own, drawn whole at this moment: no bitmap or picture kept.
    gfx::Image fresh()
    {
        Host other(views::View(GaugeRowTestScene{left, right, &inside, &beside, &shift}));
        other.update(gfx::Size{60, 60});
        gfx::Image image = *gfx::Image::createForPoints({60, 60}, 2);
        gfx::RasterCanvas canvas(image, gfx::CanvasOrientation::yDown);
        other.draw(canvas);
        return image;
    }
};

bool inFrameGroup(const views::Node& node)
{
    for (const views::Node* n = &node; n; n = n->parent())
        if (n->desc().composesFramesTogether())
            return true;
    return false;
}

TEST(LayerHostCompositeTest, GaugesComposedTogetherDrawTheirRowAloneBetweenKeptPictures)
{
    GaugeRowTestRig rig;
    for (int i = 0; i < 8; ++i)
        rig.turn();
    ASSERT_TRUE(rig.host.keepsComposite());

    int inRow = 0;
    std::vector<std::string> outside;
    rig.host.setWorkProbe(
        [&](Host::Work work, const views::Node& node) {
            if (work != Host::Work::draw)
                return;
            if (inFrameGroup(node))
                ++inRow;
            else
                outside.push_back(typeid(node.desc()).name());
        },
        true);
    const std::uint64_t walked = views::Host::walkedAreasSinceLaunch();
    const std::size_t composited = rig.host.compositedFrames();
    for (int i = 0; i < 5; ++i) {
        rig.turn();
        EXPECT_TRUE(rig.window.pixelsEqual(rig.fresh())) << "frame " << i;
    }
    rig.host.setWorkProbe(nullptr);
    // Both gauges' frames as one box a frame: no walk of the tree, nothing outside the row drawn.
    EXPECT_EQ(rig.host.compositedFrames(), composited + 5);
    EXPECT_EQ(views::Host::walkedAreasSinceLaunch(), walked);
    EXPECT_GT(inRow, 0);
    EXPECT_TRUE(outside.empty()) << outside.size() << " x, first " << outside.front();
}

TEST(LayerHostCompositeTest, AChangeInsideTheRowKeepsItsPicturesAndOneBesideItIsPatchedWhenShown)
{
    GaugeRowTestRig rig;
    for (int i = 0; i < 8; ++i)
        rig.turn();
    ASSERT_TRUE(rig.host.keepsComposite());
    const Host::Stats before = rig.host.stats();

    // A new reading inside the row is drawn with the row: the pictures around it hold nothing of it.
    rig.inside.set(3);
    rig.turn();
    EXPECT_EQ(rig.host.stats().compositeRepairs, before.compositeRepairs);
    EXPECT_EQ(rig.host.stats().compositesMade, before.compositesMade);
    EXPECT_EQ(rig.host.stats().compositesDropped, before.compositesDropped);
    EXPECT_TRUE(rig.window.pixelsEqual(rig.fresh()));

    // A change below the row is walked through the card's bitmap, which is patched there alone; what the row's
    // frames changed in it is patched by the first pass that shows it (here one drawing all of it).
    const auto whole = [&] {
        gfx::Image image = *gfx::Image::createForPoints({60, 60}, 2);
        gfx::RasterCanvas canvas(image, gfx::CanvasOrientation::yDown);
        rig.host.draw(canvas);
        return image;
    };
    for (int i = 0; i < 4; ++i) {
        rig.beside.set(2 + i % 2);
        rig.turn();
        EXPECT_TRUE(rig.window.pixelsEqual(rig.fresh())) << "frame " << i;
        EXPECT_TRUE(whole().pixelsEqual(rig.fresh())) << "frame " << i;
    }
}

TEST(LayerHostCompositeTest, TheRowMovingIsNotMendedIntoPicturesOfItsOldPlace)
{
    GaugeRowTestRig rig;
    for (int i = 0; i < 8; ++i)
        rig.turn();
    ASSERT_TRUE(rig.host.keepsComposite());
    // Moved together with a change inside it in the same turn.
    rig.shift.set(6);
    rig.inside.set(2);
    for (int i = 0; i < 6; ++i) {
        rig.turn();
        EXPECT_TRUE(rig.window.pixelsEqual(rig.fresh())) << "frame " << i;
    }
    EXPECT_TRUE(rig.host.keepsComposite()) << "composed again at the new place";
}

// A still backdrop with a small square drifting over it on whole pixels (`distance` points a second; none:
// running in place), its frames' damage worked out by the host.
std::shared_ptr<LayerHost> driftingLayers(VirtualMainLoop& loop, double distance)
{
    auto layers = std::make_shared<LayerHost>(loop, std::make_shared<views::LoopAnimationClock>(loop));
    layers->setTracksDamage(true);
    layers->setDrawsWholePixelLayers(true);
    auto fill = Layer::make();
    fill->model().backgroundColor = {0.2, 0.4, 0.8, 1};
    auto square = Layer::make();
    square->model().backgroundColor = {1, 1, 1, 1};
    square->drawsOnWholePixels = true;
    layers->setOnLayout([fill, square](gfx::Size size) {
        fill->setFrame({0, 0, size.width, size.height});
        square->setFrame({2, 2, 4, 4});
    });
    BasicAnimation drift("position.x");
    drift.fromValue = 4.0;
    drift.toValue = 4.0 + distance * 4;
    drift.timing.duration = 4;
    drift.timing.repeatCount = MediaTiming::forever;
    drift.removedOnCompletion = false;
    square->addAnimation("drift", drift);
    layers->root()->addSublayer(fill);
    layers->root()->addSublayer(square);
    return layers;
}

double regionArea(const std::vector<gfx::Rect>& region)
{
    double area = 0;
    for (const gfx::Rect& r : region)
        area += r.width * r.height;
    return area;
}

TEST(LayerHostCompositeTest, AFrameComposesAndShowsOnlyWhatItsLayersChanged)
{
    CompositeTestRig rig(CompositeTestRig::Backdrop{[](VirtualMainLoop& loop) { return driftingLayers(loop, 6); }});
    for (int i = 0; i < 6; ++i)
        rig.turn();
    ASSERT_TRUE(rig.host.keepsComposite());
    const std::size_t composited = rig.host.compositedFrames();
    int shown = 0, bodies = 0;
    std::vector<std::string> otherDraws;
    for (int i = 0; i < 30; ++i) {
        {
            WorkCount work(rig.host);
            rig.turn();
            bodies += work.bodies;
            otherDraws.insert(otherDraws.end(), work.otherDraws.begin(), work.otherDraws.end());
        }
        // The square's old and new places at most, not the backdrop's 40 × 20; and nothing between its steps.
        EXPECT_LT(regionArea(rig.lastRegion), 100) << i;
        shown += rig.lastRegion.empty() ? 0 : 1;
        EXPECT_TRUE(rig.window.pixelsEqual(rig.plain())) << i;
    }
    // Six points a second is six or twelve steps in the 0.6 s, one frame each.
    EXPECT_GE(shown, 3);
    EXPECT_LE(shown, 13);
    EXPECT_EQ(bodies, 0);
    EXPECT_TRUE(otherDraws.empty()) << otherDraws.front();
    EXPECT_EQ(rig.host.compositedFrames(), composited + std::size_t(shown));
}

TEST(LayerHostCompositeTest, AFrameThatChangesNoPixelIsNotDrawn)
{
    CompositeTestRig rig(CompositeTestRig::Backdrop{[](VirtualMainLoop& loop) { return driftingLayers(loop, 0); }});
    for (int i = 0; i < 6; ++i)
        rig.turn();
    WorkCount work(rig.host);
    const std::size_t composited = rig.host.compositedFrames();
    for (int i = 0; i < 5; ++i) {
        rig.turn();
        EXPECT_TRUE(rig.lastRegion.empty()) << i;
    }
    EXPECT_EQ(work.ownDraws, 0);
    EXPECT_EQ(rig.host.compositedFrames(), composited);
    EXPECT_TRUE(rig.window.pixelsEqual(rig.plain()));
}

TEST(LayerHostCompositeTest, AFrameBetweenTakingTheDamageAndThePaintIsShownAfterIt)
{
    CompositeTestRig rig(CompositeTestRig::Backdrop{[](VirtualMainLoop& loop) {
        auto layers = pulsingLayers(loop, {1, 0.5, 0, 1});
        layers->setTracksDamage(true);
        return layers;
    }});
    for (int i = 0; i < 6; ++i)
        rig.turn();
    // A frame whose damage the window takes, then another before the paint (the view is told of it only once
    // it has drawn again).
    rig.loop.advanceBy(17ms);
    rig.host.update(gfx::Size{60, 60});
    const std::vector<gfx::Rect> region = rig.host.takeDamageRegion();
    ASSERT_FALSE(region.empty());
    rig.loop.advanceBy(17ms);
    {
        gfx::RasterCanvas canvas(rig.window, gfx::CanvasOrientation::yDown);
        rig.host.draw(canvas, region);
    }
    // The paint showed the frame whose damage it had: the window is whole.
    EXPECT_TRUE(rig.window.pixelsEqual(rig.plain()));
    // The later frame is shown on the next turn, with no time passing.
    const gfx::Image before = rig.window;
    rig.turn(0ms);
    EXPECT_FALSE(rig.lastRegion.empty());
    EXPECT_FALSE(rig.window.pixelsEqual(before));
    EXPECT_TRUE(rig.window.pixelsEqual(rig.plain()));
}

// A layer host whose one layer fades once and then holds still: a drawing that composed its own frames for a
// moment, so its pictures are kept, and now draws nothing new.
std::shared_ptr<LayerHost> settlingLayers(VirtualMainLoop& loop, gfx::Color color)
{
    auto layers = std::make_shared<LayerHost>(loop, std::make_shared<views::LoopAnimationClock>(loop));
    auto fill = Layer::make();
    layers->setOnLayout([fill](gfx::Size size) { fill->setFrame({0, 0, size.width, size.height}); });
    fill->model().backgroundColor = color;
    BasicAnimation fade("opacity");
    fade.fromValue = 1.0;
    fade.toValue = 0.6;
    fade.timing.duration = 0.1;
    fade.timing.autoreverses = true;
    fade.timing.repeatCount = 1;
    fade.removedOnCompletion = false;
    // Added once the layer hears the host's clock, so it starts now.
    layers->root()->addSublayer(fill);
    fill->addAnimation("settle", fade);
    return layers;
}

enum class AnimatedEffect { opacity, offset, scale };
enum class AnimatedPlace { topLevel, inScrollView, inFrameGroup };

// Over a still ground, a composited drawing whose opacity, offset or scale follows `step`, standing at the
// top, inside a scroll view, or in a row that composes its frames together.
struct AnimatedBackdropTestScene {
    std::shared_ptr<LayerHost> layers;
    Observable<int>* step;
    AnimatedEffect effect;
    AnimatedPlace place;

    views::View body(views::Ctx&) const
    {
        const double t = step->get();
        views::View v = views::View(LayerHostView{.host = layers, .composited = true}).frame(20, 12);
        switch (effect) {
        case AnimatedEffect::opacity: v = v.opacity(1 - 0.6 * t); break;
        case AnimatedEffect::offset: v = v.offset(8 * t, 4 * t); break;
        case AnimatedEffect::scale: v = v.scaleEffect(1 - 0.3 * t); break;
        }
        switch (place) {
        case AnimatedPlace::topLevel: v = v.padding(views::EdgeInsets{10, 10, 0, 0}); break;
        case AnimatedPlace::inScrollView:
            v = views::ScrollView(views::Axis::vertical,
                                  views::VStack(views::HAlign::leading, 0,
                                                {v.padding(views::EdgeInsets{10, 10, 0, 0}),
                                                 views::View(CompositeTestStill{}).frame(60, 60)}))
                    .frame(60, 40);
            break;
        case AnimatedPlace::inFrameGroup:
            v = views::HStack(views::VAlign::top, 2, {v, views::View(CompositeTestStill{})})
                    .composesFramesTogether()
                    .padding(views::EdgeInsets{10, 10, 0, 0});
            break;
        }
        views::Children layers;
        layers.add(views::Shape::rect().fill(gfx::Color{0.9, 0.9, 0.9, 1}).frame(60, 60));
        layers.add(std::move(v));
        return views::ZStack(views::Alignment::topLeading(), std::move(layers));
    }
};

// The scene painted as a window paints it (its damage alone, grown to whole points), and a twin of it drawn
// whole on every frame: views that move are stamped differently from views at rest, so the reference must live
// through the same frames.
struct AnimatedBackdropTestRig {
    VirtualMainLoop loop{5s};
    Observable<int> step{0};
    Host host, twin;
    gfx::Image window = *gfx::Image::createForPoints({60, 60}, 2);
    gfx::Image whole = *gfx::Image::createForPoints({60, 60}, 2);

    AnimatedBackdropTestRig(AnimatedEffect effect, AnimatedPlace place)
        : host(views::View(AnimatedBackdropTestScene{settlingLayers(loop, {1, 0.5, 0, 1}), &step, effect, place})),
          twin(views::View(AnimatedBackdropTestScene{settlingLayers(loop, {1, 0.5, 0, 1}), &step, effect, place}))
    {
        host.setClock(std::make_shared<views::LoopAnimationClock>(loop));
        twin.setClock(std::make_shared<views::LoopAnimationClock>(loop));
    }
    void turn()
    {
        loop.advanceBy(20ms);
        host.update(gfx::Size{60, 60});
        std::vector<gfx::Rect> region = host.takeDamageRegion();
        for (gfx::Rect& r : region)
            r = gfx::Rect::fromEdges(std::floor(r.minX()), std::floor(r.minY()), std::ceil(r.maxX()), std::ceil(r.maxY()));
        {
            gfx::RasterCanvas canvas(window, gfx::CanvasOrientation::yDown);
            host.draw(canvas, region);
        }
        twin.update(gfx::Size{60, 60});
        (void)twin.takeDamageRegion();
        whole = *gfx::Image::createForPoints({60, 60}, 2);
        gfx::RasterCanvas canvas(whole, gfx::CanvasOrientation::yDown);
        twin.draw(canvas);
    }
};

TEST(LayerHostCompositeTest, AComposedDrawingThatFadesSlidesOrShrinksIsPaintedAsAWholeRedrawDrawsIt)
{
    struct Case {
        const char* name;
        AnimatedEffect effect;
        AnimatedPlace place;
    };
    for (const Case& c : {Case{"opacity", AnimatedEffect::opacity, AnimatedPlace::topLevel},
                          Case{"offset", AnimatedEffect::offset, AnimatedPlace::topLevel},
                          Case{"scale", AnimatedEffect::scale, AnimatedPlace::topLevel},
                          Case{"opacity in a scroll view", AnimatedEffect::opacity, AnimatedPlace::inScrollView},
                          Case{"offset in a scroll view", AnimatedEffect::offset, AnimatedPlace::inScrollView},
                          Case{"opacity in a frame group", AnimatedEffect::opacity, AnimatedPlace::inFrameGroup}}) {
        AnimatedBackdropTestRig rig(c.effect, c.place);
        // Its own frames come and go: its pictures are kept.
        for (int i = 0; i < 16; ++i)
            rig.turn();
        ASSERT_TRUE(rig.host.keepsComposite()) << c.name;

        withAnimation(views::Animation::linear(0.2), [&] { rig.step.set(1); });
        rig.turn();
        WorkCount work(rig.host);
        for (int i = 0; i < 4; ++i) {
            rig.turn();
            EXPECT_TRUE(rig.window.pixelsEqual(rig.whole)) << c.name << ", frame " << i;
        }
        // The frames of the animation alone run no body.
        EXPECT_EQ(work.bodies, 0) << c.name;
        EXPECT_EQ(work.measures, 0) << c.name;
    }
}

} // namespace
} // namespace qelvane::layers
