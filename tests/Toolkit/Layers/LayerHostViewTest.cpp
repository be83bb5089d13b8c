/*
 * Shows a LayerHost through a views::Host and checks when that causes repaints. Both tests run on
 * a VirtualMainLoop, which also drives the LayerHost and its animation clock, so time passes just
 * when advanceBy is called. A requested frame arrives during such a call; host.update must then
 * run before pixels or damage are read, because it lays the view out and takes in what changed.
 * One test counts update requests, the other looks at the damage left after each step.
 */
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/LayerHostView.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/Host.h"
#include "TestAnimations.h"
#include "Toolkit/Views/LoopAnimationClock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace qelvane::layers {
namespace {

using namespace std::chrono_literals;

gfx::Color centreColor(views::Host& host, gfx::Size size)
{
    // At scale 2 a size of 40 by 20 points gives 80 by 40 pixels, so the pixel read below is (40,
    // 20).
    auto image = gfx::Image::createForPoints(size, 2);
    {
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
    }
    return image->pixel(image->widthPx() / 2, image->heightPx() / 2);
}

TEST(LayerHostViewTest, ViewShowsTheTreeAndRepaintsOnlyWhileItMoves)
{
    VirtualMainLoop loop{5s};
    auto layers = std::make_shared<LayerHost>(loop, std::make_shared<views::LoopAnimationClock>(loop));
    gfx::Size laidOut{};
    auto fill = Layer::make();
    layers->setOnLayout([&](gfx::Size size) {
        laidOut = size;
        fill->setFrame({0, 0, size.width, size.height});
    });
    fill->model().backgroundColor = {1, 0, 0, 1};
    layers->root()->addSublayer(fill);

    views::Host host(views::View(LayerHostView{layers}));
    int updates = 0;
    host.setOnNeedsUpdate([&] { ++updates; });
    host.update(gfx::Size{40, 20});
    EXPECT_EQ(centreColor(host, {40, 20}).r, 1);
    EXPECT_EQ(laidOut, (gfx::Size{40, 20}));
    EXPECT_EQ(fill->model().contentsScale, 1); // the surface's display scale

    loop.advanceBy(1s); // the frame asked for by the first layout
    // Later counts are taken as differences from here, so the requests of the first layout don't
    // blur them.
    const int afterLayout = updates;
    host.update(gfx::Size{40, 20});
    loop.advanceBy(2s);
    EXPECT_EQ(updates, afterLayout); // still: nothing asks the view to repaint

    fill->addAnimation("fade", testing::fromTo("opacity", 1, 0, 0, 0.5)); // begins now
    for (int i = 0; i < 10; ++i) {
        loop.advanceBy(20ms);
        host.update(gfx::Size{40, 20});
        (void)centreColor(host, {40, 20}); // each frame painted, as a window paints its damage
    }
    EXPECT_GE(updates - afterLayout, 9); // about one per frame
    // Ten steps of 20 ms are 0.2 s of a 0.5 s fade, which leaves an opacity near 0.6; a frame one
    // step behind would still show 0.64.
    EXPECT_LT(centreColor(host, {40, 20}).a, 0.7);

    loop.advanceBy(1s);
    host.update(gfx::Size{40, 20});
    const int settled = updates;
    loop.advanceBy(2s);
    EXPECT_EQ(updates, settled);
    EXPECT_FALSE(layers->isRequestingFrames());
}

// Its owner re-evaluating: a new value for the same host.
struct LayerHostViewTestOwner {
    std::shared_ptr<LayerHost> layers;
    // Not owned: the Observable has to outlive the host that evaluates this value.
    Observable<int>* input;
    bool framesOnly;

    // The value is thrown away; reading it is what ties this evaluation to input, so that a later
    // set runs body again.
    views::View body(views::Ctx&) const
    {
        (void)input->get();
        return views::View(LayerHostView{.host = layers, .drawsOnHostFramesOnly = framesOnly});
    }
};

TEST(LayerHostViewTest, AViewThatDrawsOnHostFramesOnlyIsNotRepaintedByItsOwnersEvaluations)
{
    for (const bool framesOnly : {false, true}) {
        VirtualMainLoop loop{5s};
        auto layers = std::make_shared<LayerHost>(loop, std::make_shared<views::LoopAnimationClock>(loop));
        auto fill = Layer::make();
        layers->setOnLayout([&](gfx::Size size) { fill->setFrame({0, 0, size.width, size.height}); });
        fill->model().backgroundColor = {1, 0, 0, 1};
        layers->root()->addSublayer(fill);
        Observable<int> input{0};
        views::Host host(views::View(LayerHostViewTestOwner{layers, &input, framesOnly}));
        host.update(gfx::Size{40, 20});
        (void)centreColor(host, {40, 20});
        loop.advanceBy(1s);
        host.update(gfx::Size{40, 20});
        (void)host.takeDamage();
        (void)centreColor(host, {40, 20});

        input.set(1); // the owner re-evaluates, the layers stay as they were
        host.update(gfx::Size{40, 20});
        // Compares two bools, so it covers both cases: damage must be there when framesOnly is
        // false and absent when it is true.
        EXPECT_EQ(host.takeDamage().isEmpty(), framesOnly) << framesOnly;
        (void)centreColor(host, {40, 20});

        fill->model().backgroundColor = {0, 0, 1, 1}; // a change, and the host's frame that shows it
        layers->setNeedsDisplay();
        loop.advanceBy(1s);
        host.update(gfx::Size{40, 20});
        EXPECT_FALSE(host.takeDamage().isEmpty()) << framesOnly;
        EXPECT_EQ(centreColor(host, {40, 20}).b, 1) << framesOnly;
    }
}

} // namespace
} // namespace qelvane::layers
