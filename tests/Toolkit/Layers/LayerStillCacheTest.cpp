#include "Support/ImageDifference.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/EmitterCell.h"
#include "Toolkit/Layers/Layer.h"
#include "Toolkit/Layers/LayerRenderer.h"
#include "Toolkit/Layers/LayerStillCache.h"

#include <gtest/gtest.h>

#include <string>

namespace qelvane::layers {
namespace {

constexpr gfx::Size kLandSize{40, 30};

gfx::Image treeSprite()
{
    auto image = gfx::Image::create(12, 8, 2);
    gfx::RasterCanvas c(*image, gfx::CanvasOrientation::yDown);
    c.fillPath(gfx::Path::ellipse({0.5, 0.5, 5, 3}), gfx::Color::hex(0x7FD17A, 0.7));
    return *image;
}

// A sky, a star in front of it, a landscape of still layers, and a moving thing over it.
struct Landscape {
    std::shared_ptr<Layer> root = Layer::make();
    std::shared_ptr<Layer> star = Layer::make();
    std::shared_ptr<Layer> land = Layer::make();
    std::shared_ptr<Layer> hills = Layer::make(LayerKind::gradient);
    std::shared_ptr<Layer> tree = Layer::make();
    std::shared_ptr<Layer> bird = Layer::make();

    Landscape()
    {
        root->model().anchorPoint = {0, 0};
        root->model().bounds = {0, 0, kLandSize.width, kLandSize.height};
        root->model().backgroundColor = gfx::Color::hex(0x203040);
        star->setFrame({5.25, 3.5, 2, 2});
        star->model().backgroundColor = gfx::Color::hex(0xFFFFEE, 0.8);
        root->addSublayer(star);
        land->setFrame({0, 0, kLandSize.width, kLandSize.height});
        land->keepsStillDrawing = true;
        hills->setFrame({0, 14.3, kLandSize.width, 16});
        hills->model().colors = {gfx::Color::hex(0x3A5F3A, 0.6), gfx::Color::hex(0x2A402A)};
        land->addSublayer(hills);
        tree->setFrame({17.3, 10.6, 6, 4});
        tree->model().contents = treeSprite();
        tree->model().contentsScale = 2;
        land->addSublayer(tree);
        root->addSublayer(land);
        bird->setFrame({2, 2, 3, 3});
        bird->model().backgroundColor = gfx::Color::hex(0xE04040);
        root->addSublayer(bird);
    }

    gfx::Image render(double t, bool keep = true) const
    {
        return *LayerRenderer::renderImage(*root, kLandSize, 2, t, {.cacheContents = true, .keepStillGroups = keep});
    }
    std::uint64_t builds() const { return land->stillCache().builds(); }
    bool kept() const { return land->stillCache().holdsBitmap(); }
};

BasicAnimation slideAlong(double from, double to)
{
    BasicAnimation a("position.x");
    a.fromValue = from;
    a.toValue = to;
    a.timing.duration = 1;
    a.timing.beginTime = 0.001; // not "now": the tree has no clock
    a.removedOnCompletion = false;
    return a;
}

TEST(LayerStillCacheTest, AStillGroupIsDrawnOnceIntoABitmapThatLooksLikeItsLayers)
{
    Landscape scene;
    // The first pass draws the layers; the second finds them still, makes the bitmap and shows it; later passes
    // copy it, whatever moves around the group.
    for (int pass = 0; pass < 4; ++pass) {
        scene.bird->model().position.x = 3 + pass;
        scene.star->model().opacity = 0.5 + 0.1 * pass;
        const gfx::Image kept = scene.render(0);
        EXPECT_EQ(scene.kept(), pass >= 1) << pass;
        Landscape plain;
        plain.bird->model().position.x = 3 + pass;
        plain.star->model().opacity = 0.5 + 0.1 * pass;
        EXPECT_LE(test::largestPremultipliedDifference(kept, plain.render(0, false)), 2) << pass;
    }
    EXPECT_EQ(scene.builds(), 1u);
}

TEST(LayerStillCacheTest, AChangeBelowIsDrawnDirectlyUntilTheGroupHoldsStillAgain)
{
    const struct {
        std::string name;
        void (*change)(Landscape&);
    } changes[] = {
        {"moved", [](Landscape& s) { s.tree->model().position.x += 3; }},
        {"recoloured", [](Landscape& s) { s.hills->model().colors[0] = gfx::Color::hex(0x806040, 0.6); }},
        {"added", [](Landscape& s) { s.land->addSublayer(Layer::make()); }},
        {"hidden", [](Landscape& s) { s.tree->model().hidden = true; }},
        {"new contents", [](Landscape& s) { s.tree->model().contents = treeSprite(); }},
        {"animated", [](Landscape& s) { s.tree->addAnimation("slide", slideAlong(10, 30)); }},
    };
    for (const auto& c : changes) {
        Landscape scene;
        (void)scene.render(0.5);
        (void)scene.render(0.5);
        ASSERT_TRUE(scene.kept()) << c.name;
        c.change(scene);
        const gfx::Image changed = scene.render(0.5);
        EXPECT_FALSE(scene.kept()) << c.name;
        // Drawn directly: exactly the layers' own picture.
        EXPECT_TRUE(changed.pixelsEqual(scene.render(0.5, false))) << c.name;
        (void)scene.render(0.5);
        EXPECT_TRUE(scene.kept()) << c.name;
        EXPECT_EQ(scene.builds(), 2u) << c.name;
    }
}

TEST(LayerStillCacheTest, WhatMovesOnItsOwnIsNeverKeptButAStoppedClockIs)
{
    {
        Landscape scene;
        scene.tree->addAnimation("slide", slideAlong(10, 30));
        for (double t : {0.1, 0.2, 0.3, 0.4})
            EXPECT_TRUE(scene.render(t).pixelsEqual(scene.render(t, false))) << t;
        EXPECT_EQ(scene.builds(), 0u);
    }
    {
        // The same animation on a clock that stands still shows the same at every moment.
        Landscape scene;
        scene.tree->addAnimation("slide", slideAlong(10, 30));
        scene.tree->timeBase.speed = 0;
        scene.tree->timeBase.timeOffset = 0.5;
        for (double t : {0.1, 0.2, 0.3})
            (void)scene.render(t);
        EXPECT_TRUE(scene.kept());
        EXPECT_EQ(scene.builds(), 1u);
    }
    {
        Landscape scene;
        auto rain = Layer::make(LayerKind::emitter);
        rain->emitterCells.push_back(EmitterCell{});
        scene.land->addSublayer(rain);
        for (double t : {0.1, 0.1, 0.1})
            (void)scene.render(t);
        EXPECT_EQ(scene.builds(), 0u);
    }
}

TEST(LayerStillCacheTest, TheBitmapFollowsTheGroupByWholePixelsAndIsMadeAgainOffThem)
{
    Landscape scene;
    (void)scene.render(0);
    (void)scene.render(0);
    ASSERT_EQ(scene.builds(), 1u);
    // Half a point at 2x moves the group by one whole device pixel: the same bitmap, copied one pixel over.
    scene.root->model().position = {0.5, 0};
    const gfx::Image shifted = scene.render(0);
    EXPECT_EQ(scene.builds(), 1u);
    Landscape plain;
    plain.root->model().position = {0.5, 0};
    EXPECT_LE(test::largestPremultipliedDifference(shifted, plain.render(0, false)), 2);
    // A quarter of a pixel off whole ones: made again where it now stands.
    scene.root->model().position = {0.625, 0};
    (void)scene.render(0);
    EXPECT_EQ(scene.builds(), 2u);
}

TEST(LayerStillCacheTest, ARendererThatKeepsNoStillGroupsDrawsTheLayers)
{
    Landscape scene;
    for (int pass = 0; pass < 3; ++pass)
        (void)scene.render(0, false);
    EXPECT_EQ(scene.builds(), 0u);
    EXPECT_FALSE(scene.kept());
}

} // namespace
} // namespace qelvane::layers
