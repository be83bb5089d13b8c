#include "Toolkit/Graphics/Path.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/Layer.h"
#include "Toolkit/Layers/LayerDamage.h"
#include "Toolkit/Layers/LayerRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace qelvane::layers {
namespace {

using gfx::Color;
using gfx::Rect;

constexpr gfx::Size kArea{80, 50};

std::shared_ptr<Layer> plainLayer(const Rect& frame, Color color)
{
    auto layer = Layer::make();
    layer->setFrame(frame);
    layer->model().backgroundColor = color;
    return layer;
}

// A tree with one of each thing that draws: a backdrop, a clipping group with two squares, a masked square, a
// shadowed one, a ring, a label, a gradient and a picture that drifts on whole pixels.
struct DamageScene {
    std::shared_ptr<Layer> root = Layer::make();
    std::shared_ptr<Layer> backdrop, group, a, b, masked, mask, shadowed, ring, label, gradient, picture;

    DamageScene()
    {
        root->model().anchorPoint = {0, 0};
        root->setFrame({0, 0, kArea.width, kArea.height});
        backdrop = plainLayer({0, 0, 80, 50}, {0.9, 0.9, 0.8, 1});
        group = plainLayer({4, 4, 30, 20}, Color::clear());
        group->model().masksToBounds = true;
        a = plainLayer({2, 2, 10, 10}, {1, 0, 0, 1});
        b = plainLayer({8, 6, 10, 10}, {0, 0, 1, 1});
        group->addSublayer(a);
        group->addSublayer(b);
        masked = plainLayer({40, 4, 16, 16}, {0, 0.6, 0, 1});
        mask = plainLayer({0, 0, 8, 16}, {0, 0, 0, 1});
        masked->setMask(mask);
        shadowed = plainLayer({60, 6, 10, 10}, {1, 1, 1, 1});
        shadowed->model().shadowOpacity = 0.6;
        shadowed->model().shadowRadius = 2;
        ring = Layer::make(LayerKind::shape);
        ring->setFrame({6, 28, 16, 16});
        gfx::Path circle;
        circle.addEllipse({0, 0, 16, 16});
        ring->model().path = circle;
        ring->model().fillColor = Color::clear();
        ring->model().strokeColor = {0.2, 0.2, 0.2, 1};
        ring->model().lineWidth = 2;
        label = Layer::make(LayerKind::text);
        label->setFrame({28, 30, 30, 12});
        label->model().text = "42%";
        label->model().font = gfx::Font::system(10);
        label->model().foregroundColor = {0, 0, 0, 1};
        gradient = Layer::make(LayerKind::gradient);
        gradient->setFrame({60, 30, 16, 16});
        gradient->model().colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
        picture = plainLayer({30, 22, 9, 5}, {0.3, 0.5, 0.9, 1});
        picture->drawsOnWholePixels = true;
        for (const auto& l : {backdrop, group, masked, shadowed, ring, label, gradient, picture})
            root->addSublayer(l);
    }
};

gfx::Image rendered(const Layer& root, double t, double scale, bool whole)
{
    return *LayerRenderer::renderImage(root, kArea, scale, t, {.cacheContents = false, .wholePixelLayers = whole});
}

// Every pixel that differs between the two pictures lies in one of the rectangles (points).
::testing::AssertionResult covers(const gfx::Image& before, const gfx::Image& after, const std::vector<Rect>& rects,
                                  double scale)
{
    const int w = before.widthPx(), h = before.heightPx();
    int missed = 0;
    std::ostringstream first;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (before.premultipliedPixel(x, h - 1 - y) == after.premultipliedPixel(x, h - 1 - y))
                continue;
            const gfx::Point p{(x + 0.5) / scale, (y + 0.5) / scale};
            bool in = false;
            for (const Rect& r : rects)
                in = in || r.contains(p);
            if (!in && missed++ == 0)
                first << "pixel " << x << "," << y << " changed outside the damage";
        }
    if (missed)
        return ::testing::AssertionFailure() << first.str() << " (" << missed << " in all)";
    return ::testing::AssertionSuccess();
}

double areaOf(const std::vector<Rect>& rects)
{
    double sum = 0;
    for (const Rect& r : rects)
        sum += r.width * r.height;
    return sum;
}

struct ChangeCase {
    const char* name;
    std::function<void(DamageScene&)> change;
    double seconds = 0; // time that passes with it
};

const std::vector<ChangeCase>& changeCases()
{
    static const std::vector<ChangeCase> cases = {
        {"a square moves", [](DamageScene& s) { s.a->model().position.x += 3.25; }},
        {"a square recolours", [](DamageScene& s) { s.b->model().backgroundColor = {1, 1, 0, 1}; }},
        {"a square hides", [](DamageScene& s) { s.b->model().hidden = true; }},
        {"a square leaves", [](DamageScene& s) { s.a->removeFromSuperlayer(); }},
        {"a square arrives", [](DamageScene& s) { s.group->addSublayer(plainLayer({14, 1, 6, 6}, {0, 1, 1, 1})); }},
        {"two squares swap order", [](DamageScene& s) { s.group->insertSublayer(s.b, 0); }},
        {"the group fades", [](DamageScene& s) { s.group->model().opacity = 0.5; }},
        {"the group moves", [](DamageScene& s) { s.group->model().position.y += 1.5; }},
        {"the group's clip shrinks", [](DamageScene& s) { s.group->setFrame({4, 4, 12, 20}); }},
        {"the mask slides", [](DamageScene& s) { s.mask->model().position.x += 5; }},
        {"the shadow darkens", [](DamageScene& s) { s.shadowed->model().shadowOpacity = 1; }},
        {"the ring is trimmed", [](DamageScene& s) { s.ring->model().strokeEnd = 0.4; }},
        {"the label changes", [](DamageScene& s) { s.label->model().text = "100%"; }},
        {"the gradient turns", [](DamageScene& s) { s.gradient->model().colors = {{0, 1, 0, 1}, {1, 1, 1, 1}}; }},
        {"a square's animation runs",
         [](DamageScene& s) {
             BasicAnimation slide("position.x");
             slide.fromValue = s.b->model().position.x;
             slide.toValue = s.b->model().position.x + 10;
             slide.timing.duration = 1;
             s.b->addAnimation("slide", slide);
         },
         0.3},
        {"the picture drifts past a pixel", [](DamageScene& s) { s.picture->model().position.x += 0.8; }},
    };
    return cases;
}

TEST(LayerDamageTest, EveryChangedPixelLiesInTheDamageAndLittleElseDoes)
{
    for (const double scale : {1.0, 2.0})
        for (const ChangeCase& c : changeCases()) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale) + "x");
            DamageScene scene;
            LayerDamage damage;
            const Rect area{0, 0, kArea.width, kArea.height};
            ASSERT_FALSE(damage.take(*scene.root, {0, scale, area, true}).has_value()); // the first frame: all
            const gfx::Image before = rendered(*scene.root, 0, scale, true);
            c.change(scene);
            const auto rects = damage.take(*scene.root, {c.seconds, scale, area, true});
            ASSERT_TRUE(rects.has_value());
            const gfx::Image after = rendered(*scene.root, c.seconds, scale, true);
            EXPECT_FALSE(before.pixelsEqual(after)); // the change shows
            EXPECT_TRUE(covers(before, after, *rects, scale));
            // A change in one corner of the picture is not the whole picture.
            EXPECT_LT(areaOf(*rects), 0.5 * area.width * area.height);
        }
}

TEST(LayerDamageTest, AFrameThatChangesNothingDamagesNothing)
{
    DamageScene scene;
    BasicAnimation spin("opacity");
    spin.fromValue = 1.0;
    spin.toValue = 1.0; // runs, and shows the same
    spin.timing.duration = 10;
    scene.a->addAnimation("still", spin);
    LayerDamage damage;
    const Rect area{0, 0, kArea.width, kArea.height};
    ASSERT_FALSE(damage.take(*scene.root, {0, 2, area, true}));
    for (const double t : {0.1, 0.2, 0.5}) {
        const auto rects = damage.take(*scene.root, {t, 2, area, true});
        ASSERT_TRUE(rects.has_value());
        EXPECT_TRUE(rects->empty()) << t;
    }
    // Reaching the model without changing it is no change either.
    scene.backdrop->model();
    EXPECT_TRUE(damage.take(*scene.root, {0.6, 2, area, true})->empty());
}

TEST(LayerDamageTest, ASlowDriftOnWholePixelsDamagesOnlyWhenItCrossesOne)
{
    struct Case {
        double scale;
        bool whole;
        int expectedDamagedSteps; // of eight steps of 1/8 pt
    };
    // 1 pt in all: on whole pixels a frame changes only when the rounded place does (1x: at half a point; 2x:
    // at a quarter and at three quarters).
    for (const Case& c : {Case{1, true, 1}, Case{2, true, 2}, Case{1, false, 8}, Case{2, false, 8}}) {
        SCOPED_TRACE(std::to_string(c.scale) + (c.whole ? "x whole" : "x free"));
        DamageScene scene;
        LayerDamage damage;
        const Rect area{0, 0, kArea.width, kArea.height};
        ASSERT_FALSE(damage.take(*scene.root, {0, c.scale, area, c.whole}));
        gfx::Image before = rendered(*scene.root, 0, c.scale, c.whole);
        int damaged = 0;
        for (int i = 0; i < 8; ++i) {
            scene.picture->model().position.x += 0.125;
            const auto rects = damage.take(*scene.root, {0, c.scale, area, c.whole});
            ASSERT_TRUE(rects);
            const gfx::Image after = rendered(*scene.root, 0, c.scale, c.whole);
            EXPECT_TRUE(covers(before, after, *rects, c.scale)) << i;
            damaged += rects->empty() ? 0 : 1;
            before = after;
        }
        EXPECT_EQ(damaged, c.expectedDamagedSteps);
    }
}

TEST(LayerDamageTest, ANewScaleOrAreaIsAllOfIt)
{
    DamageScene scene;
    LayerDamage damage;
    const Rect area{0, 0, kArea.width, kArea.height};
    EXPECT_FALSE(damage.take(*scene.root, {0, 2, area, true}));
    EXPECT_TRUE(damage.take(*scene.root, {0, 2, area, true}));
    EXPECT_FALSE(damage.take(*scene.root, {0, 1, area, true}));
    EXPECT_FALSE(damage.take(*scene.root, {0, 1, {0, 0, 60, 50}, true}));
    damage.reset();
    EXPECT_FALSE(damage.take(*scene.root, {0, 1, {0, 0, 60, 50}, true}));
}

TEST(LayerDamageTest, MergingKeepsEveryPointAndTheCount)
{
    struct Case {
        std::vector<Rect> rects;
        std::size_t max;
        std::size_t expected;
    };
    const std::vector<Case> cases = {
        {{}, 4, 0},
        {{{0, 0, 10, 10}, {10, 0, 10, 10}}, 4, 1}, // touching: one
        {{{0, 0, 10, 10}, {40, 40, 10, 10}}, 4, 2}, // apart: both
        {{{0, 0, 2, 2}, {10, 0, 2, 2}, {20, 0, 2, 2}, {0, 30, 2, 2}, {10, 30, 2, 2}}, 2, 2},
        {{{0, 0, 0, 5}, {3, 3, 4, 4}}, 4, 1}, // an empty one goes
    };
    for (const Case& c : cases) {
        const std::vector<Rect> out = LayerDamage::merged(c.rects, c.max);
        EXPECT_EQ(out.size(), c.expected);
        for (const Rect& r : c.rects) {
            if (r.isEmpty())
                continue;
            bool held = false;
            for (const Rect& o : out)
                held = held || (o.minX() <= r.minX() && o.minY() <= r.minY() && o.maxX() >= r.maxX() &&
                                o.maxY() >= r.maxY());
            EXPECT_TRUE(held);
        }
    }
    // Past a few dozen pieces, one box.
    std::vector<Rect> many;
    for (int i = 0; i < 60; ++i)
        many.push_back({i * 5.0, (i % 7) * 9.0, 2, 2});
    EXPECT_EQ(LayerDamage::merged(many, 6).size(), 1u);
}

} // namespace
} // namespace qelvane::layers
