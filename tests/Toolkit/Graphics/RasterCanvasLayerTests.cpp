#include "Toolkit/Graphics/Blur.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/RasterCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace raster_canvas_layer_test {

using namespace qelvane::gfx;

namespace {

// A group drawn on a canvas, begun either plain or bounded by `bounds`.
struct LayerScene {
    const char* name;
    double scale; // the image's pixels per point
    std::function<void(Canvas&)> before; // state and drawing before the layer
    Rect bounds; // what the group draws into, in user space
    std::function<void(Canvas&)> group; // drawn inside the layer
};

Image drawn(const LayerScene& scene, bool bounded)
{
    Image image = *Image::create(60, 50, scene.scale);
    RasterCanvas c(image);
    c.save();
    scene.before(c);
    if (bounded)
        c.beginBoundedTransparencyLayer(scene.bounds);
    else
        c.beginTransparencyLayer();
    scene.group(c);
    c.endTransparencyLayer();
    c.restore();
    c.fillRect({0, 0, 4, 4}, Color::black()); // drawing goes on where it was after the layer
    return image;
}

int differingPixels(const Image& a, const Image& b)
{
    int count = 0;
    for (int y = 0; y < a.heightPx(); ++y)
        for (int x = 0; x < a.widthPx(); ++x)
            if (a.premultipliedPixel(x, y) != b.premultipliedPixel(x, y))
                ++count;
    return count;
}

void background(Canvas& c) { c.fillRect({0, 0, 60, 50}, Color{0.2, 0.6, 0.9, 1}); }

} // namespace

TEST(RasterCanvasLayerTest, ABoundedLayerLeavesThePixelsOfAPlainOneWhenItsGroupStaysInside)
{
    const Color ink{0.9, 0.3, 0.1, 1};
    const LayerScene scenes[] = {
        {"alpha under a clip",
         1,
         [](Canvas& c) {
             background(c);
             c.clip(Path::circle({30, 25}, 18));
             c.setAlpha(0.6);
         },
         {14, 12, 26, 24},
         [&](Canvas& c) {
             c.fillPath(Path::circle({25, 22}, 9), ink);
             c.strokePath(Path::circle({31, 26}, 7), Color::black(), StrokeStyle::rounded(1.5));
         }},
        {"shadow reaching past the bounds",
         1,
         [](Canvas& c) {
             background(c);
             c.setShadow({{3, -4}, 6, Color{0, 0, 0.3, 0.8}});
         },
         {20, 15, 16, 14},
         [&](Canvas& c) {
             c.fillRect({22, 17, 12, 10}, ink);
         }},
        {"scaled and turned at two pixels a point",
         2,
         [](Canvas& c) {
             background(c);
             c.translate(3.3, 2.7);
             c.rotate(0.3);
             c.setAlpha(0.8);
         },
         {2, 2, 14, 10},
         [&](Canvas& c) {
             c.fillPath(Path::ellipse({3, 3, 12, 8}), ink);
             c.setBlendMode(BlendMode::clear);
             c.fillPath(Path::circle({9, 7}, 2.5), ink);
         }},
        {"taken out of what lies below",
         1,
         [](Canvas& c) {
             background(c);
             c.setBlendMode(BlendMode::destinationOut);
         },
         {10, 10, 20, 8},
         [&](Canvas& c) {
             c.strokePath(Path::polyline(std::vector<Point>{{12, 12}, {28, 16}}), ink, StrokeStyle::rounded(2));
         }},
        {"a bounded layer inside another",
         1,
         [](Canvas& c) {
             background(c);
             c.setAlpha(0.7);
         },
         {5, 5, 40, 35},
         [&](Canvas& c) {
             c.fillRect({6, 6, 20, 20}, Color::white());
             c.setAlpha(0.5);
             c.beginBoundedTransparencyLayer({18, 18, 20, 14});
             c.fillPath(Path::circle({28, 25}, 6), ink);
             c.endTransparencyLayer();
         }},
        {"a blend mode that clears around the group ignores the bounds",
         1,
         [](Canvas& c) {
             background(c);
             c.clip(Path::rect({5, 5, 50, 40}));
             c.setBlendMode(BlendMode::sourceIn);
         },
         {20, 20, 10, 10},
         [&](Canvas& c) {
             c.fillRect({22, 22, 6, 6}, ink);
         }},
    };
    for (const LayerScene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        EXPECT_EQ(differingPixels(drawn(scene, false), drawn(scene, true)), 0);
    }
}

// A shadowed fill blurs a layer of the shape and the blur's reach alone: it must leave the pixels of the
// same fill as a group under the shadow, whose layer covers the whole clip.
TEST(RasterCanvasLayerTest, AShadowedFillLeavesThePixelsOfTheSameFillAsAGroup)
{
    struct Case {
        const char* name;
        double scale;
        std::function<void(Canvas&)> before;
        Path shape;
    };
    const Case cases[] = {
        {"a wide blur far past a small shape", 1,
         [](Canvas& c) {
             c.setShadow({{2, -3}, 14, Color{0, 0, 0.3, 0.9}});
         },
         Path::circle({30, 25}, 4)},
        {"thrown further than it blurs", 1,
         [](Canvas& c) {
             c.setShadow({{17, 11}, 3, Color{0.4, 0, 0, 0.7}});
         },
         Path::roundedRect({8, 8, 14, 10}, 3)},
        {"cut by the clip", 1,
         [](Canvas& c) {
             c.clip(Path::rect({20, 10, 25, 30}));
             c.setShadow({{-4, 2}, 8, Color{0, 0, 0, 0.8}});
         },
         Path::ellipse({12, 14, 20, 18})},
        {"at the canvas's edge", 1,
         [](Canvas& c) {
             c.setShadow({{0, 4}, 10, Color{0, 0.2, 0, 1}});
         },
         Path::rect({-6, 30, 20, 30})},
        {"scaled and turned at two pixels a point", 2,
         [](Canvas& c) {
             c.translate(20.4, 10.6);
             c.rotate(0.4);
             c.setAlpha(0.7);
             c.setShadow({{3, -5}, 9, Color{0, 0, 0.2, 0.6}});
         },
         Path::roundedRect({0, 0, 18, 9}, 4)},
        {"under a blend mode that clears around it", 1,
         [](Canvas& c) {
             c.setBlendMode(BlendMode::sourceIn);
             c.setShadow({{2, 2}, 6, Color{0, 0, 0, 0.8}});
         },
         Path::circle({30, 25}, 7)},
    };
    const Color ink{0.9, 0.3, 0.1, 0.8};
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        const auto drawn = [&](bool asGroup) {
            Image image = *Image::create(60, 50, one.scale);
            RasterCanvas c(image);
            background(c);
            one.before(c);
            if (asGroup)
                c.beginTransparencyLayer();
            c.fillPath(one.shape, ink);
            if (asGroup)
                c.endTransparencyLayer();
            return image;
        };
        EXPECT_EQ(differingPixels(drawn(false), drawn(true)), 0);
    }
}

// The blur's cost follows the layer it blurs: a small shadowed fill on a wide canvas (a card's shadow on a
// sheet twice its width) blurs its own reach, at either scale, whichever rasteriser fills it.
TEST(RasterCanvasLayerTest, AShadowedFillBlursOnlyItsOwnReach)
{
    for (const double scale : {1.0, 2.0}) {
        for (const bool solid : {true, false}) { // our coverage rasteriser, or Qt's
            SCOPED_TRACE(testing::Message() << "scale " << scale << (solid ? ", by coverage" : ", by Qt"));
            blur::releaseShadows();
            Image image = *Image::create(int(800 * scale), int(200 * scale), scale);
            {
                RasterCanvas c(image);
                c.setShadow({{400 * scale, 0}, 10 * scale, Color{0, 0, 0, 0.3}});
                const Path shape = Path::roundedRect({20, 20, 60, 40}, 8);
                // Even-odd fills are left to Qt's rasteriser.
                c.fillPath(shape, Color{1, 1, 1, 1}, solid ? FillRule::nonZero : FillRule::evenOdd);
            }
            // Kept shadows count five bytes a pixel of the layer blurred.
            const std::size_t layerPixels = blur::keptShadowBytes() / 5;
            // The shape grown on every side by 24 points, more than the blur reaches.
            const double reach = (60 + 2 * 24) * (40 + 2 * 24) * scale * scale;
            EXPECT_GT(layerPixels, 0u);
            EXPECT_LT(double(layerPixels), reach) << "the whole canvas is " << image.widthPx() * image.heightPx();
        }
    }
    blur::releaseShadows();
}

TEST(RasterCanvasLayerTest, WhatAGroupDrawsOutsideItsBoundsIsCutAway)
{
    Image image = *Image::create(40, 40, 1);
    {
        RasterCanvas c(image);
        c.beginBoundedTransparencyLayer({10.5, 10, 10, 10});
        c.fillRect({0, 0, 40, 40}, Color::black());
        c.endTransparencyLayer();
    }
    // Pixels counted from the bottom left: the bounds cover columns 10...20 and rows 10...19, whole pixels.
    EXPECT_EQ(image.premultipliedPixel(15, 15).a, 255);
    EXPECT_EQ(image.premultipliedPixel(10, 15).a, 255);
    EXPECT_EQ(image.premultipliedPixel(20, 15).a, 255);
    EXPECT_EQ(image.premultipliedPixel(9, 15).a, 0);
    EXPECT_EQ(image.premultipliedPixel(21, 15).a, 0);
    EXPECT_EQ(image.premultipliedPixel(15, 9).a, 0);
    EXPECT_EQ(image.premultipliedPixel(15, 20).a, 0);
}

TEST(RasterCanvasLayerTest, EmptyOrEndlessBoundsAreTakenSafely)
{
    Image image = *Image::create(20, 20, 1);
    {
        RasterCanvas c(image);
        c.beginBoundedTransparencyLayer(Rect::null()); // a group that shows nothing
        c.fillRect({0, 0, 20, 20}, Color::black());
        c.endTransparencyLayer();
        c.beginBoundedTransparencyLayer({0, 0, INFINITY, 5}); // no usable bounds: the whole canvas
        c.fillRect({0, 10, 20, 10}, Color::black());
        c.endTransparencyLayer();
    }
    EXPECT_EQ(image.premultipliedPixel(10, 5).a, 0);
    EXPECT_EQ(image.premultipliedPixel(10, 15).a, 255);
}

TEST(RasterCanvasLayerTest, SaturationFiltersTheComposedGroupTowardItsLuminance)
{
    // An orange square over a half-transparent blue one inside the layer, on a green canvas outside it.
    const Color orange = Color::rgb8(255, 128, 0), blue = Color::rgb8(0, 0, 255, 0.5), green = Color::rgb8(0, 200, 0);
    struct Case {
        double saturation;
    };
    for (const Case c : {Case{1}, Case{0.35}, Case{0}, Case{1.5}}) {
        Image image = *Image::create(40, 20, 1);
        RasterCanvas canvas(image);
        canvas.fillRect({0, 0, 40, 20}, green);
        canvas.setAlpha(0.8); // the group's alpha applies after the filter
        canvas.beginBoundedTransparencyLayer({0, 0, 30, 20});
        canvas.fillRect({10, 0, 20, 20}, blue);
        canvas.fillRect({0, 0, 20, 20}, orange);
        canvas.endDesaturatedTransparencyLayer(c.saturation);
        canvas.setAlpha(1);

        const auto expect = [&](Color source, Color got, const char* what) {
            const double grey = 0.2126 * source.r + 0.7152 * source.g + 0.0722 * source.b;
            const auto at = [&](double v) { return std::clamp(grey + (v - grey) * c.saturation, 0.0, 1.0); };
            const Color filtered{at(source.r), at(source.g), at(source.b), 1};
            const Color want = green.mixed(filtered, 0.8 * source.a);
            EXPECT_NEAR(got.r, want.r, 0.02) << what << " at " << c.saturation;
            EXPECT_NEAR(got.g, want.g, 0.02) << what << " at " << c.saturation;
            EXPECT_NEAR(got.b, want.b, 0.02) << what << " at " << c.saturation;
        };
        expect(orange, image.pixel(5, 10), "the orange");
        expect({0, 0, 1, 0.5}, image.pixel(25, 10), "the half-transparent blue");
        EXPECT_EQ(image.pixel(35, 10), green) << "outside the group";
    }
}

} // namespace raster_canvas_layer_test
