/*
 * Renders small layer trees to images with LayerRenderer::renderImage and checks their pixels.
 * Some tests compare single points with colours worked out by hand. Others compare whole images
 * with a reference: a second tree that must look the same but takes another route through the
 * renderer, the same tree rendered again, or the same gradient painted straight onto a
 * RasterCanvas. Every tree hangs from a root whose corner sits at the canvas's origin, so the
 * points in the checks are root coordinates with y down. Time is an argument in seconds, so an
 * animated tree can be rendered at whatever moment a check needs.
 */
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/EmitterParticles.h"
#include "Toolkit/Layers/Layer.h"
#include "Toolkit/Layers/LayerDamage.h"
#include "Toolkit/Layers/LayerRenderer.h"
#include "TestAnimations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace qelvane::layers {
namespace {

using gfx::Color;

// The colour at a point (y down, in points) of an image rendered at scale 2.
Color colorAt(const gfx::Image& image, double x, double y)
{
    // Image rows count from the bottom while the tests count y from the top, hence the flip. In an
    // image 40 pixels high, the point (5, 2) is column 10 and row 40 - 1 - 4 = 35. A point on the
    // far right or bottom edge would fall one pixel outside.
    const int px = int(std::floor(x * 2));
    const int row = image.heightPx() - 1 - int(std::floor(y * 2));
    return image.pixel(px, row);
}

void expectColor(const gfx::Image& image, double x, double y, Color expected, const std::string& what)
{
    const Color c = colorAt(image, x, y);
    // Leaves room for 8-bit rounding: a half stored as 128 of 255 reads 0.502, and the tolerance
    // is about 0.006. Colours are compared unmultiplied, so half-transparent white is expected as
    // {1, 1, 1, 0.5}.
    const double tolerance = 1.5 / 255;
    EXPECT_NEAR(c.r, expected.r, tolerance) << what;
    EXPECT_NEAR(c.g, expected.g, tolerance) << what;
    EXPECT_NEAR(c.b, expected.b, tolerance) << what;
    EXPECT_NEAR(c.a, expected.a, tolerance) << what;
}

std::shared_ptr<Layer> rootOfSize(double w, double h, Color background)
{
    auto root = Layer::make();
    // With the anchor in the corner the bounds start at the layer's position. A centred anchor
    // would push half of the root off the canvas to the left and top.
    root->model().anchorPoint = {0, 0};
    root->model().bounds = {0, 0, w, h};
    root->model().backgroundColor = background;
    return root;
}

TEST(LayerRendererTest, ThreeLayerTreeAtTwoTimes)
{
    // A black root; a red square sliding right over two seconds; a green bar fading out.
    auto root = rootOfSize(40, 20, Color::black());
    auto square = Layer::make();
    square->model().bounds = {0, 0, 10, 10};
    // The position places the centre of the bounds, so the square starts out covering x from 0 to
    // 10 and y from 5 to 15.
    square->model().position = {5, 10};
    square->model().backgroundColor = {1, 0, 0, 1};
    square->addAnimation("slide", testing::fromTo("position.x", 5, 25, 100, 2));

    auto bar = Layer::make(LayerKind::shape);
    bar->setFrame({30, 0, 10, 20});
    bar->model().path = gfx::Path::rect({0, 0, 10, 20});
    bar->model().fillColor = {0, 1, 0, 1};
    bar->addAnimation("fade", testing::fromTo("opacity", 1, 0, 100, 2));

    root->addSublayer(square);
    root->addSublayer(bar);

    const auto start = LayerRenderer::renderImage(*root, {40, 20}, 2, 100);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->widthPx(), 80);
    EXPECT_EQ(start->heightPx(), 40);
    expectColor(*start, 5, 10, {1, 0, 0, 1}, "square at its start");
    expectColor(*start, 15, 10, Color::black(), "where the square will be");
    expectColor(*start, 5, 2, Color::black(), "above the square");
    expectColor(*start, 35, 10, {0, 1, 0, 1}, "bar fully shown");

    // One second into both two-second animations, position.x is 15, so the square covers x from 10
    // to 20, and the bar's opacity is 0.5.
    const auto middle = LayerRenderer::renderImage(*root, {40, 20}, 2, 101);
    ASSERT_TRUE(middle);
    expectColor(*middle, 5, 10, Color::black(), "where the square was");
    expectColor(*middle, 15, 10, {1, 0, 0, 1}, "square half way");
    // This point lies in pixel column 19, the last one before the square's edge at column 20, so
    // an error of a single pixel in the slide would show.
    expectColor(*middle, 9.9, 10, Color::black(), "just left of the square");
    expectColor(*middle, 35, 10, {0, 0.5, 0, 1}, "bar half faded over black");

    // The model itself never moved: rendering is a function of the time asked for.
    const auto again = LayerRenderer::renderImage(*root, {40, 20}, 2, 100);
    EXPECT_TRUE(again->pixelsEqual(*start));
}

TEST(LayerRendererTest, OpacityAppliesToTheLayerAsAGroup)
{
    auto root = rootOfSize(20, 10, Color::clear());
    auto group = Layer::make();
    group->setFrame({0, 0, 20, 10});
    // Applied to each child on its own, the opacity would give the overlap an alpha of 0.5 + 0.5 ×
    // 0.5 = 0.75. Composing the children first and fading the result gives 0.5 everywhere.
    group->model().opacity = 0.5;
    for (double x : {0.0, 5.0}) { // two white squares overlapping on 5...10
        auto child = Layer::make();
        child->setFrame({x, 0, 10, 10});
        child->model().backgroundColor = Color::white();
        group->addSublayer(child);
    }
    root->addSublayer(group);
    const auto image = LayerRenderer::renderImage(*root, {20, 10}, 2, 0);
    expectColor(*image, 2, 5, {1, 1, 1, 0.5}, "one square");
    expectColor(*image, 7, 5, {1, 1, 1, 0.5}, "the overlap is no darker");
}

TEST(LayerRendererTest, MasksAndBoundsClip)
{
    auto root = rootOfSize(20, 20, Color::clear());
    auto clipper = Layer::make();
    clipper->setFrame({0, 0, 10, 10});
    clipper->model().masksToBounds = true;
    auto wide = Layer::make();
    wide->setFrame({0, 0, 20, 20});
    wide->model().backgroundColor = {0, 0, 1, 1};
    clipper->addSublayer(wide);
    root->addSublayer(clipper);

    auto masked = Layer::make();
    masked->setFrame({10, 10, 10, 10});
    masked->model().backgroundColor = {1, 0, 0, 1};
    auto mask = Layer::make();
    // The mask is placed in the coordinates of the layer it masks. Its x from 0 to 5 is 10 to 15
    // in the root, which puts the checked point at 12 under it and the one at 18 beyond it.
    mask->setFrame({0, 0, 5, 10}); // only the left half shows
    mask->model().backgroundColor = Color::white();
    masked->setMask(mask);
    root->addSublayer(masked);

    const auto image = LayerRenderer::renderImage(*root, {20, 20}, 2, 0);
    expectColor(*image, 5, 5, {0, 0, 1, 1}, "inside the clip");
    expectColor(*image, 15, 5, Color::clear(), "clipped away");
    expectColor(*image, 12, 15, {1, 0, 0, 1}, "under the mask");
    expectColor(*image, 18, 15, Color::clear(), "outside the mask");
}

// A masked layer over an opaque backdrop: an opaque body, translucent sublayers that overlap and reach past
// the mask, all under a gradient mask of the case's stops, direction and frame.
struct EdgeFadeCase {
    const char* name;
    std::vector<Color> stops;
    // Left empty in two of the cases; their two stops then lie at the ends of the gradient, 0 and
    // 1.
    std::vector<double> locations;
    // Unit points of the mask's frame: {0.5, 0} to {0.5, 1} runs from top to bottom whatever the
    // frame's size.
    gfx::Point start, end;
    gfx::Rect maskFrame;
    double scale;
};

// Builds the same picture for both values of animatedMask. The animation holds the mask's opacity
// at 1, so it changes no colour and only steers the renderer away from the shortcut for still
// gradient masks.
std::shared_ptr<Layer> edgeFadeTree(const EdgeFadeCase& c, bool animatedMask)
{
    auto root = rootOfSize(24, 20, {0.5, 0.5, 0.5, 1});
    auto masked = Layer::make();
    masked->setFrame({2, 1, 20, 16});
    masked->model().backgroundColor = {0.1, 0.3, 0.9, 1};
    // The two parts overlap on x from 6 to 11 and y from 5 to 11, and both stick out of the 20 by
    // 16 layer. Being translucent, they would show up a part that was drawn twice or left out.
    for (const gfx::Rect& r : {gfx::Rect{-3, 2, 14, 9}, gfx::Rect{6, 5, 20, 14}}) {
        auto part = Layer::make();
        part->setFrame(r);
        part->model().backgroundColor = {1, 0.4, 0, 0.6};
        masked->addSublayer(part);
    }
    auto mask = Layer::make(LayerKind::gradient);
    mask->setFrame(c.maskFrame);
    mask->model().colors = c.stops;
    mask->model().locations = c.locations;
    mask->model().startPoint = c.start;
    mask->model().endPoint = c.end;
    if (animatedMask) {
        // An animated mask is always drawn through the whole group: the reference.
        BasicAnimation still = testing::fromTo("opacity", 1, 1, 0, 10);
        // Repeats without end so that the mask still counts as animated at whatever time the tree
        // is rendered.
        still.timing.repeatCount = MediaTiming::forever;
        mask->addAnimation("still", still);
    }
    masked->setMask(mask);
    root->addSublayer(masked);
    return root;
}

// An opacity that rises from 0 to 1 each second, counting how often it is sampled.
class CountedFade : public ClonableAnimation<CountedFade, LayerAnimation> {
public:
    explicit CountedFade(std::shared_ptr<int> samples) : m_samples(std::move(samples))
    {
        timing.duration = 1;
        timing.repeatCount = MediaTiming::forever;
    }

protected:
    void applySample(LayerProperties& props, const TimingSample& sample) const override
    {
        // The method is const, but the count lives behind the pointer and can still change.
        ++*m_samples;
        props.opacity = sample.fraction;
    }

private:
    // Shared, so that a clone of the animation, wherever one is made, adds to the same number the
    // test reads.
    std::shared_ptr<int> m_samples;
};

TEST(LayerRendererTest, AFrameSamplesALayersAnimationsOnceForItsDamageAndItsPasses)
{
    // A square fading in under an edge fade: the render draws the tree twice (straight where the mask is
    // opaque, grouped in its band), after the damage walk has looked at it.
    auto root = rootOfSize(20, 16, Color::clear());
    auto fade = Layer::make(LayerKind::gradient);
    fade->setFrame({0, 0, 20, 16});
    fade->model().colors = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}};
    // The mask is opaque down to y = 0.75 × 16 = 12 and fades out below that. The square spans y
    // from 2 to 14 and so lies in both parts, which makes both passes draw it.
    fade->model().locations = {0, 0.75, 1};
    root->setMask(fade);
    auto square = Layer::make();
    square->setFrame({2, 2, 16, 12});
    square->model().backgroundColor = {1, 0, 0, 1};
    const auto samples = std::make_shared<int>(0);
    square->addAnimation("fade", CountedFade(samples));
    root->addSublayer(square);
    LayerDamage damage;
    // The order matters: the damage walk comes first and samples the animation, and the render at
    // the same time t has to reuse that sample. Both use the one LayerDamage and the same tree
    // from frame to frame.
    const auto frame = [&](double t) {
        damage.take(*root, {t, 2, {0, 0, 20, 16}, false});
        return LayerRenderer::renderImage(*root, {20, 16}, 2, t);
    };
    frame(0.25);
    EXPECT_EQ(*samples, 1) << "the first frame";
    const auto quarter = frame(0.25);
    EXPECT_EQ(*samples, 1) << "the same time again";
    const auto half = frame(0.5);
    EXPECT_EQ(*samples, 2) << "a later time";
    ASSERT_TRUE(quarter && half);
    // At y = 4 the mask is opaque, so the alpha here is the fade alone: a quarter of the way
    // through its one second, then half.
    EXPECT_NEAR(colorAt(*quarter, 10, 4).a, 0.25, 1.5 / 255);
    EXPECT_NEAR(colorAt(*half, 10, 4).a, 0.5, 1.5 / 255);
    // A change of the model at the same time is shown, not the presentation kept from before it.
    square->model().backgroundColor = {0, 0, 1, 1};
    // The time is unchanged, so a cache keyed on time alone would show the old red. The third
    // sample proves that the presentation was worked out afresh, and the alpha of 0.5 that the
    // animation was applied again.
    const auto blue = frame(0.5);
    EXPECT_EQ(*samples, 3) << "after a change of the model";
    ASSERT_TRUE(blue);
    expectColor(*blue, 10, 4, {0, 0, 1, 0.5}, "the new colour at the kept time");
}

TEST(LayerRendererTest, AnEdgeFadeMaskLeavesTheSamePixelsAsTheWholeGroup)
{
    const Color o{0, 0, 0, 1}, clear{0, 0, 0, 0}, half{0, 0, 0, 0.5};
    // The cases vary where the opaque part meets the fade. In the first it ends at 0.8 × 16 = 12.8
    // points in the mask, 13.8 in the root and 27.6 pixels at scale 2, so the boundary cuts
    // through a pixel row. Others have no fading band at all, no opaque part, or a boundary that
    // follows neither rows nor columns.
    const EdgeFadeCase cases[] = {
        {"fade at the bottom", {o, o, clear}, {0, 0.8, 1}, {0.5, 0}, {0.5, 1}, {0, 0, 20, 16}, 2},
        {"fade at the top", {clear, o, o}, {0, 0.25, 1}, {0.5, 0}, {0.5, 1}, {0, 0, 20, 16}, 2},
        {"fade running upwards", {o, clear}, {0.5, 1}, {0.5, 1}, {0.5, 0}, {0, 0, 20, 16}, 2},
        {"fade at the right", {o, o, clear}, {0, 0.6, 1}, {0, 0.5}, {1, 0.5}, {0, 0, 20, 16}, 2},
        {"fades at both ends", {clear, o, o, clear}, {0, 0.2, 0.7, 1}, {0.5, 0}, {0.5, 1}, {0, 0, 20, 16}, 2},
        {"opaque all along", {o, o}, {}, {0.5, 0}, {0.5, 1}, {0, 0, 20, 16}, 2},
        {"nothing opaque", {half, clear}, {}, {0.5, 0}, {0.5, 1}, {0, 0, 20, 16}, 2},
        {"smaller, offset mask", {o, o, clear}, {0, 0.7, 1}, {0.5, 0}, {0.5, 1}, {3, 2, 12, 11}, 2},
        {"mask off the pixel grid", {o, o, clear}, {0, 0.7, 1}, {0.5, 0}, {0.5, 1}, {0.25, 0.3, 12, 11}, 2},
        {"scale 1.5", {o, o, clear}, {0, 0.8, 1}, {0.5, 0}, {0.5, 1}, {0, 0, 20, 16}, 1.5},
        {"diagonal", {o, o, clear}, {0, 0.5, 1}, {0, 0}, {1, 1}, {0, 0, 20, 16}, 2},
    };
    for (const auto& c : cases) {
        const auto drawn = LayerRenderer::renderImage(*edgeFadeTree(c, false), {24, 20}, c.scale, 0);
        const auto whole = LayerRenderer::renderImage(*edgeFadeTree(c, true), {24, 20}, c.scale, 0);
        ASSERT_TRUE(drawn && whole) << c.name;
        // The largest difference of any channel in the whole image, in steps of 1/255.
        int worst = 0;
        for (int y = 0; y < drawn->heightPx(); ++y)
            for (int x = 0; x < drawn->widthPx(); ++x) {
                const Color a = drawn->pixel(x, y), b = whole->pixel(x, y);
                // The colours are multiplied by their alpha before they are compared, so a
                // difference counts only as far as it can be seen.
                for (const double d : {a.r * a.a - b.r * b.a, a.g * a.a - b.g * b.a, a.b * a.a - b.b * b.a, a.a - b.a})
                    worst = std::max(worst, int(std::lround(std::abs(d) * 255)));
            }
        // The same up to the rounding of composing translucent parts in another order.
        EXPECT_LE(worst, 1) << c.name;
    }
}

// A tint: a translucent plain layer masked by a picture with a clear margin, off the pixel grid or on it.
std::shared_ptr<Layer> maskedTintTree(gfx::Rect frame, bool withHiddenSublayer)
{
    auto root = rootOfSize(24, 20, {0.2, 0.6, 0.3, 1});
    auto tint = Layer::make();
    tint->setFrame(frame);
    tint->model().backgroundColor = {0.9, 0.1, 0.5, 1};
    // Multiplies with the mask: where the picture's alpha is 0.8, the tint covers the backdrop by
    // 0.45 × 0.8 = 0.36.
    tint->model().opacity = 0.45;
    if (withHiddenSublayer) {
        // A sublayer, even a hidden one, makes the group and its mask span the whole canvas: the reference.
        auto hidden = Layer::make();
        hidden->model().hidden = true;
        tint->addSublayer(hidden);
    }
    auto picture = gfx::Image::create(20, 16, 2);
    picture->fill(Color::clear());
    {
        gfx::RasterCanvas canvas(*picture, gfx::CanvasOrientation::yDown);
        canvas.scale(2, 2);
        canvas.fillPath(gfx::Path::ellipse({1.5, 1.25, 6.5, 5}), Color{0, 0, 0, 0.8});
    }
    auto mask = Layer::make();
    // Starts at zero and not at the frame's origin, because a mask is placed in the coordinates of
    // the layer it belongs to.
    mask->setFrame({0, 0, frame.width, frame.height});
    mask->model().contents = *picture;
    mask->model().contentsScale = 2;
    tint->setMask(mask);
    root->addSublayer(tint);
    return root;
}

TEST(LayerRendererTest, AMaskedPlainLayerIsCutTheSameWithinItsOwnPixels)
{
    // A group bounded to the layer has to be rounded out to whole pixels, which the frames off the
    // grid try: 4.3 points is 8.6 pixels at scale 2. The last frame ends at (28.6, 23.2) on a 24
    // by 20 canvas, so its group is cut by the canvas too.
    const struct {
        const char* name;
        gfx::Rect frame;
        double scale;
    } cases[] = {
        {"on the pixel grid", {4, 3, 10, 8}, 2},
        {"off the pixel grid", {4.3, 2.85, 10, 8}, 2},
        {"scale 1.5, off the grid", {3.7, 5.1, 9.5, 7.25}, 1.5},
        {"reaching past the canvas", {18.6, 15.2, 10, 8}, 2},
    };
    for (const auto& c : cases) {
        const auto drawn = LayerRenderer::renderImage(*maskedTintTree(c.frame, false), {24, 20}, c.scale, 0);
        const auto whole = LayerRenderer::renderImage(*maskedTintTree(c.frame, true), {24, 20}, c.scale, 0);
        ASSERT_TRUE(drawn && whole) << c.name;
        int worst = 0;
        for (int y = 0; y < drawn->heightPx(); ++y)
            for (int x = 0; x < drawn->widthPx(); ++x) {
                const Color a = drawn->pixel(x, y), b = whole->pixel(x, y);
                for (const double d : {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a})
                    worst = std::max(worst, int(std::lround(std::abs(d) * 255)));
            }
        // No rounding is allowed for here, unlike with the edge fades: bounding the group changes
        // how large it is, not the order in which its parts are composed.
        EXPECT_EQ(worst, 0) << c.name;
    }
}

TEST(LayerRendererTest, CornerRadiusRoundsOnlyTheMaskedCorners)
{
    auto root = rootOfSize(40, 40, Color::clear());
    auto card = Layer::make();
    card->setFrame({0, 0, 40, 40});
    card->model().backgroundColor = Color::white();
    card->model().cornerRadius = 12;
    card->model().continuousCorners = true;
    card->model().maskedCorners = minXMinYCorner | maxXMinYCorner; // the two top corners
    root->addSublayer(card);
    const auto image = LayerRenderer::renderImage(*root, {40, 40}, 2, 0);
    // The points lie half a point in from each corner. For a plain circular corner of radius 12,
    // centred on (12, 12), this one is about 16.3 away from the centre and so well outside the
    // shape.
    expectColor(*image, 0.5, 0.5, Color::clear(), "top left rounded");
    expectColor(*image, 39.5, 0.5, Color::clear(), "top right rounded");
    expectColor(*image, 0.5, 39.5, Color::white(), "bottom left square");
    expectColor(*image, 39.5, 39.5, Color::white(), "bottom right square");
    expectColor(*image, 20, 0.5, Color::white(), "top edge between the corners");
}

TEST(LayerRendererTest, TransformTurnsAboutTheAnchorAndHiddenDrawsNothing)
{
    auto root = rootOfSize(20, 20, Color::clear());
    auto bar = Layer::make();
    // Sixteen by two about (10, 10): x from 2 to 18 and y from 9 to 11 while flat. After a quarter
    // turn the two ranges change places, so each of the checked points is covered in exactly one
    // of the two images.
    bar->model().bounds = {0, 0, 16, 2};
    bar->model().position = {10, 10};
    bar->model().backgroundColor = Color::white();
    // The half turn begins at time 1 and takes two seconds: the angle is 0 at time 1 and half of
    // pi at time 2.
    bar->addAnimation("turn", testing::fromTo("transform.rotation.z", 0, std::numbers::pi, 1, 2));
    root->addSublayer(bar);

    const auto flat = LayerRenderer::renderImage(*root, {20, 20}, 2, 1);
    expectColor(*flat, 3, 10, Color::white(), "lying flat");
    expectColor(*flat, 10, 4, Color::clear(), "nothing above the centre");
    const auto upright = LayerRenderer::renderImage(*root, {20, 20}, 2, 2); // a quarter turn
    expectColor(*upright, 3, 10, Color::clear(), "turned away");
    expectColor(*upright, 10, 4, Color::white(), "standing up");

    // Rendered at the same time as the upright image, so the flag is the one thing that can clear
    // the point that was white there.
    bar->model().hidden = true;
    const auto hidden = LayerRenderer::renderImage(*root, {20, 20}, 2, 2);
    expectColor(*hidden, 10, 4, Color::clear(), "hidden");
}

TEST(LayerRendererTest, StrokeEndDrawsPartOfThePath)
{
    auto root = rootOfSize(20, 10, Color::clear());
    auto line = Layer::make(LayerKind::shape);
    line->setFrame({0, 0, 20, 10});
    gfx::Path path;
    path.moveTo({0, 5});
    path.lineTo({20, 5});
    line->model().path = path;
    // Cleared so that any ink in the image comes from the stroke.
    line->model().fillColor = Color::clear();
    line->model().strokeColor = Color::white();
    line->model().lineWidth = 4;
    // The path is 20 points long, so half of it ends at x = 10, five points away from both checked
    // points.
    line->model().strokeEnd = 0.5;
    root->addSublayer(line);
    const auto image = LayerRenderer::renderImage(*root, {20, 10}, 2, 0);
    expectColor(*image, 5, 5, Color::white(), "first half stroked");
    expectColor(*image, 15, 5, Color::clear(), "second half left out");
}

TEST(LayerRendererTest, ContentsFollowGravity)
{
    auto art = gfx::Image::create(8, 8, 2);
    art->fill({1, 0, 1, 1});
    auto root = rootOfSize(20, 20, Color::clear());
    auto holder = Layer::make();
    holder->setFrame({0, 0, 20, 20});
    holder->model().contents = *art;
    holder->model().contentsScale = 2; // 8 px at 2 px per point: 4 points square
    // The art keeps its size of 4 points in the middle of the 20-point layer and covers 8 to 12 on
    // both axes; x = 7 is one point outside.
    holder->model().contentsGravity = ContentsGravity::center;
    root->addSublayer(holder);
    const auto image = LayerRenderer::renderImage(*root, {20, 20}, 2, 0);
    expectColor(*image, 10, 10, {1, 0, 1, 1}, "centred art");
    expectColor(*image, 7, 10, Color::clear(), "outside its natural size");

    holder->model().contentsGravity = ContentsGravity::resize;
    const auto stretched = LayerRenderer::renderImage(*root, {20, 20}, 2, 0);
    expectColor(*stretched, 1, 1, {1, 0, 1, 1}, "stretched to the bounds");
}

TEST(LayerRendererTest, GradientRunsBetweenUnitPoints)
{
    auto root = rootOfSize(20, 40, Color::clear());
    auto band = Layer::make(LayerKind::gradient);
    band->setFrame({0, 0, 20, 40});
    band->model().colors = {Color::black(), Color::white()};
    // On a height of 40 the blend runs from y = 10 to y = 30. The pixel at y = 20 has its centre
    // at 20.25, and (20.25 - 10) / 20 gives 0.5125.
    band->model().locations = {0.25, 0.75};
    root->addSublayer(band);
    const auto image = LayerRenderer::renderImage(*root, {20, 40}, 2, 0);
    expectColor(*image, 10, 2, Color::black(), "before the first location");
    expectColor(*image, 10, 20, Color::grey(0.5125), "half way (the pixel centre lies a quarter point lower)");
    expectColor(*image, 10, 38, Color::white(), "after the last location");

    // The locations stay as they are and now count along the width of 20: black up to x = 5, white
    // from x = 15.
    band->model().startPoint = {0, 0.5}; // left to right instead
    band->model().endPoint = {1, 0.5};
    const auto across = LayerRenderer::renderImage(*root, {20, 40}, 2, 0);
    expectColor(*across, 1, 20, Color::black(), "left");
    expectColor(*across, 19, 20, Color::white(), "right");
}

TEST(LayerRendererTest, RadialGradientEndsWhereTheEndPointsAxesReach)
{
    // From the centre to the corner (1, 1): the end colour is reached on the inscribed circle (radius
    // half the side), so the corners beyond it are the end colour, not a continued fade.
    auto root = rootOfSize(40, 40, Color::clear());
    auto glow = Layer::make(LayerKind::gradient);
    glow->setFrame({0, 0, 40, 40});
    glow->model().gradientKind = GradientKind::radial;
    glow->model().startPoint = {0.5, 0.5};
    glow->model().endPoint = {1, 1};
    glow->model().colors = {Color::black(), Color::white()};
    root->addSublayer(glow);
    const auto image = LayerRenderer::renderImage(*root, {40, 40}, 2, 0);
    // The pixel's centre is a quarter point off the middle on both axes, about 0.354 points away;
    // divided by the radius of 20 that is 0.0177.
    expectColor(*image, 20.25, 20.25, Color::grey(0.0177), "the centre");
    expectColor(*image, 30.25, 20.25, Color::grey(0.5125), "half way out along x");
    expectColor(*image, 20.25, 30.25, Color::grey(0.5125), "half way out along y");
    // This point is 16 off the centre on each axis, about 22.6 away, and so past the radius of 20.
    expectColor(*image, 36, 36, Color::white(), "the corner lies beyond the end circle");

    // A wide layer: an ellipse, half way out on both axes at the same colour.
    glow->setFrame({0, 0, 40, 20});
    const auto wide = LayerRenderer::renderImage(*root, {40, 40}, 2, 0);
    // The radii are now 20 and 10. The pixel centre is 10.25 out along x, and 10.25 / 20 is
    // 0.5125; the next one is 5.25 out along y, and 5.25 / 10 is 0.525.
    expectColor(*wide, 30.25, 10.25, Color::grey(0.5125), "half way along the long axis");
    expectColor(*wide, 20.25, 15.25, Color::grey(0.5250), "half way along the short axis");
}

TEST(LayerRendererTest, RadialGradientFillsItsRoundedBoundsAsTheGradientClippedToThem)
{
    // The layer's rounded bounds filled with its gradient leave the pixels of the gradient painted through a
    // clip to those bounds: a circle, an ellipse, and square corners. On whole device pixels: a clip's soft edge
    // over a fill's would fade an edge cut through a pixel twice.
    struct Case {
        const char* what;
        gfx::Rect frame;
        double cornerRadius;
        // A unit point like startPoint, and it may lie outside the bounds: 1.1 puts the end a
        // tenth of the height below the layer.
        gfx::Point end;
    };
    const Case cases[] = {
        {"a circle with round corners", {3.5, 2.5, 30, 30}, 9, {1, 1}},
        {"a wide ellipse", {1.5, 6, 36, 18}, 5, {1, 1}},
        {"a tall ellipse off centre, square corners", {6.5, 1.5, 20, 34}, 0, {0.9, 1.1}},
    };
    for (const Case& c : cases) {
        auto root = rootOfSize(40, 40, Color::black());
        auto glow = Layer::make(LayerKind::gradient);
        glow->setFrame(c.frame);
        glow->model().cornerRadius = c.cornerRadius;
        glow->model().gradientKind = GradientKind::radial;
        glow->model().startPoint = {0.4, 0.5};
        glow->model().endPoint = c.end;
        glow->model().colors = {{1, 0.8, 0.2, 0.9}, {0.2, 0.4, 1, 0.3}};
        glow->model().locations = {0.2, 1};
        root->addSublayer(glow);
        const auto drawn = LayerRenderer::renderImage(*root, {40, 40}, 2, 0, {false});
        ASSERT_TRUE(drawn);

        auto reference = gfx::Image::create(80, 80, 2);
        ASSERT_TRUE(reference);
        {
            gfx::RasterCanvas canvas(*reference, gfx::CanvasOrientation::yDown);
            // Stands in for the black root, so that both images compose the translucent stops over
            // the same backdrop.
            canvas.fillRect({0, 0, 40, 40}, Color::black());
            const gfx::Rect& b = c.frame;
            // The unit points are turned into canvas points by hand. For the first case start is
            // (15.5, 17.5) and end is (33.5, 32.5), which gives rx = 18 and ry = 15.
            const gfx::Point start{b.x + 0.4 * b.width, b.y + 0.5 * b.height};
            const gfx::Point end{b.x + c.end.x * b.width, b.y + c.end.y * b.height};
            const double rx = std::abs(end.x - start.x), ry = std::abs(end.y - start.y);
            // The clip has to be set before the transform below, since its path is in plain canvas
            // points; set afterwards, it would be squeezed along with the gradient.
            canvas.clip(c.cornerRadius > 0 ? gfx::Path::roundedRect(b, c.cornerRadius) : gfx::Path::rect(b));
            canvas.translate(start.x, start.y);
            // Turns the circle of radius rx into an ellipse with the radii rx and ry. The
            // translations on either side keep start where it is, so only distances from it are
            // scaled; in the first case heights shrink by 15 / 18.
            canvas.scale(1, ry / rx);
            canvas.translate(-start.x, -start.y);
            gfx::Gradient stops;
            stops.stops = {{0.2, {1, 0.8, 0.2, 0.9}}, {1, {0.2, 0.4, 1, 0.3}}};
            canvas.drawGradient(gfx::RadialGradient{stops, start, 0, start, rx});
        }
        int off = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                const auto a = drawn->premultipliedPixel(x, y), e = reference->premultipliedPixel(x, y);
                const int d = std::max(
                    {std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b), std::abs(a.a - e.a)});
                // Adds one for a pixel whose worst channel is off by more than 3. Smaller
                // differences pass, as the two routes may round differently.
                off += d > 3;
            }
        EXPECT_EQ(off, 0) << c.what;
    }
}

TEST(LayerRendererTest, TextDrawsInsideItsBoundsAndTheSameFromTheCache)
{
    auto root = rootOfSize(60, 20, Color::clear());
    auto label = Layer::make(LayerKind::text);
    label->setFrame({5, 2, 50, 16});
    label->model().text = "Qelvane";
    label->model().font = gfx::Font::system(12, gfx::FontWeight::bold);
    label->model().foregroundColor = {1, 1, 0, 1};
    root->addSublayer(label);
    // The two calls differ only in the trailing option: false draws the text directly, while the
    // default goes through the cache.
    const auto direct = LayerRenderer::renderImage(*root, {60, 20}, 2, 0, {false});
    const auto cached = LayerRenderer::renderImage(*root, {60, 20}, 2, 0);
    int inked = 0, outside = 0;
    for (int y = 0; y < direct->heightPx(); ++y)
        for (int x = 0; x < direct->widthPx(); ++x) {
            const Color c = direct->pixel(x, y);
            // Faint edge pixels are skipped, because at a low alpha the 8-bit rounding makes the
            // recovered colour too coarse for a tolerance of 0.02.
            if (c.a < 0.5)
                continue;
            ++inked;
            EXPECT_NEAR(c.r, 1, 0.02);
            EXPECT_NEAR(c.b, 0, 0.02);
            // The frame's x range of 5 to 55 points is pixels 10 to 109 at scale 2.
            if (x < 10 || x >= 110)
                ++outside;
        }
    // Without this, an image with no text in it would pass the colour and bounds checks.
    EXPECT_GT(inked, 100);
    EXPECT_EQ(outside, 0);
    for (int y = 0; y < direct->heightPx(); ++y)
        for (int x = 0; x < direct->widthPx(); ++x)
            ASSERT_NEAR(direct->pixel(x, y).a, cached->pixel(x, y).a, 2.5 / 255) << x << "," << y;
}

TEST(LayerRendererTest, EmitterDrawsItsParticles)
{
    auto dot = gfx::Image::create(4, 4, 2);
    dot->fill(Color::white());
    auto root = rootOfSize(40, 40, Color::clear());
    auto emitter = Layer::make(LayerKind::emitter);
    emitter->setFrame({0, 0, 40, 40});
    emitter->model().emitterPosition = {20, 5};
    EmitterCell cell;
    cell.contents = *dot;
    cell.color = {0, 1, 1, 1};
    // Two births a second and a lifetime of three seconds: at time 2.2 the five particles born so
    // far are all alive, aged 0.2 to 2.2, and the oldest has fallen to y = 27.
    cell.birthRate = 2;
    cell.lifetime = 3;
    cell.velocity = 10;
    // With y pointing down, a quarter turn from the x axis aims downwards.
    cell.emissionLongitude = std::numbers::pi / 2; // falling
    emitter->emitterCells = {cell};
    emitter->seed = 11;
    root->addSublayer(emitter);

    const double t = 2.2; // born at 0, 0.5, ..., 2.0: at y = 5 + 10 × age
    const auto image = LayerRenderer::renderImage(*root, {40, 40}, 2, t);
    // Asks the particle function for the positions the renderer should have used. The seed and the
    // time must be those of the rendered emitter, or the two sets of particles would not match.
    // The white dot appears in the cell's colour.
    for (const Particle& p : emitterParticles(emitter->model(), emitter->emitterCells, 11, t)) {
        expectColor(*image, p.position.x, p.position.y, {0, 1, 1, 1}, "particle " + std::to_string(p.serial));
    }
    expectColor(*image, 20, 35, Color::clear(), "below the oldest particle");
}

TEST(LayerRendererTest, AShadowedLayerWithoutSublayersCastsTheSameShadowFromItsOwnBounds)
{
    // A lone plain layer's group is bounded to the layer; a wrapper with a sublayer is grouped over the whole
    // canvas. Both must leave the same pixels, the blurred shadow included.
    gfx::Image picture = *gfx::Image::create(24, 24, 2);
    picture.fill(Color{0.9, 0.3, 0.1, 1});
    const auto shadowed = [](Layer& layer) {
        layer.model().shadowColor = Color{0, 0, 0, 1};
        layer.model().shadowOpacity = 0.5;
        layer.model().shadowRadius = 2;
        // Pushes the shadow two points down, so it shows mostly below the layer.
        layer.model().shadowOffset = {0, 2};
    };
    auto lone = rootOfSize(60, 40, Color{1, 1, 1, 1});
    auto icon = Layer::make();
    icon->setFrame({20, 10, 12, 12});
    icon->model().contents = picture;
    icon->model().contentsScale = 2;
    shadowed(*icon);
    lone->addSublayer(icon);

    auto wrapped = rootOfSize(60, 40, Color{1, 1, 1, 1});
    auto wrapper = Layer::make();
    wrapper->setFrame({20, 10, 12, 12});
    // The shadow belongs to the wrapper, which has no content of its own; its shape comes from the
    // sublayer drawn inside the group.
    shadowed(*wrapper);
    auto inner = Layer::make();
    inner->setFrame({0, 0, 12, 12});
    inner->model().contents = picture;
    inner->model().contentsScale = 2;
    wrapper->addSublayer(inner);
    wrapped->addSublayer(wrapper);

    const gfx::Image a = *LayerRenderer::renderImage(*lone, {60, 40}, 2, 0);
    const gfx::Image b = *LayerRenderer::renderImage(*wrapped, {60, 40}, 2, 0);
    EXPECT_TRUE(a.pixelsEqual(b));
    // The icon ends at y = 22 and its shadow, before the blur, at 24. At y = 23 the white root
    // would read 1 if no shadow were drawn, so two images that both lacked it could not pass.
    EXPECT_LT(colorAt(a, 26, 23).r, 0.95); // the shadow shows under the icon
}

} // namespace
} // namespace qelvane::layers

namespace qelvane::layers {
namespace layer_renderer_cull_test {

// A parent cut to bounds off the pixel grid, holding one leaf of the case near its edge; with `reference` the
// leaf gets an empty sublayer, which leaves its pixels alone but keeps the renderer from skipping it.
struct CullCase {
    const char* name;
    // Called anew for each use, so the leaf under the parent and the one under the root are
    // separate layers and can be moved or given a sublayer independently.
    std::shared_ptr<Layer> (*leaf)();
};

std::shared_ptr<Layer> cullTree(const CullCase& c, bool reference)
{
    auto root = Layer::make();
    root->model().anchorPoint = {0, 0};
    root->model().bounds = {0, 0, 24, 20};
    root->model().backgroundColor = {0.2, 0.25, 0.3, 1};
    auto parent = Layer::make();
    // The clip ends at x = 13.65 and y = 16.15 in the root, inside a pixel at each of the scales
    // used below. The leaves are placed against its own size, 12.35 by 14.45.
    parent->setFrame({1.3, 1.7, 12.35, 14.45});
    parent->model().masksToBounds = true;
    auto leaf = c.leaf();
    if (reference)
        leaf->addSublayer(Layer::make());
    parent->addSublayer(leaf);
    root->addSublayer(parent);
    // A leaf of the root reaching in from beyond the canvas's right edge.
    auto outside = c.leaf();
    // Moves the leaf by its position, so its size and content stay the same; the first case then
    // starts at 25.3, past the canvas's width of 24.
    outside->model().position.x += 12.9;
    if (reference)
        outside->addSublayer(Layer::make());
    root->addSublayer(outside);
    return root;
}

TEST(LayerRendererTest, LayersOutsideTheClipAreSkippedWithoutChangingAPixel)
{
    const CullCase cases[] = {
        {"plain, a hair past the right edge",
         [] {
             auto l = Layer::make();
             // Only 0.05 points past the parent's bounds. At scale 2 the leaf starts at pixel 27.4
             // and the clip ends at 27.3, so the two edges share a column even though the shapes
             // don't touch.
             l->setFrame({12.4, 3.1, 6, 5});
             l->model().backgroundColor = {1, 0.5, 0, 1};
             return l;
         }},
        {"bordered, just below",
         [] {
             auto l = Layer::make();
             // Starts 0.15 points below the parent's bounds, which end at 14.45.
             l->setFrame({2.2, 14.6, 6, 4});
             l->model().borderWidth = 1.2;
             l->model().borderColor = {0, 1, 0.5, 1};
             return l;
         }},
        {"picture, half a pixel away",
         [] {
             auto l = Layer::make();
             // The gap to the bounds is 0.25 points, which is half a pixel at scale 2.
             l->setFrame({12.6, 6.3, 4, 4});
             auto image = gfx::Image::create(8, 8, 2);
             image->fill(Color{0.9, 0.1, 0.4, 1});
             l->model().contents = *image;
             l->model().contentsScale = 2;
             return l;
         }},
        {"mitred stroke reaching in",
         [] {
             auto l = Layer::make(LayerKind::shape);
             // The frame is empty and yet the layer draws: its path runs between x = 13.6 and
             // 14.5, and the mitred joint juts out further left. Whether it can be skipped has to
             // be judged from the stroke, not from the bounds.
             l->setFrame({0, 0, 0, 0});
             gfx::Path wedge;
             wedge.moveTo({14.5, 4});
             wedge.lineTo({13.6, 7});
             wedge.lineTo({14.5, 10});
             l->model().path = wedge;
             l->model().fillColor = Color::clear();
             l->model().strokeColor = {1, 1, 0.2, 1};
             l->model().lineWidth = 1.5;
             return l;
         }},
        {"empty plain",
         [] {
             auto l = Layer::make();
             // A frame without area has nothing to fill, so the background colour must not appear
             // whether the layer is skipped or drawn.
             l->setFrame({16, 4, 0, 0});
             l->model().backgroundColor = {1, 0, 0, 1};
             return l;
         }},
    };
    // The same fractions of a point fall differently on the pixel grid at each scale, which
    // changes whether leaf and clip share a pixel: the first case shares a column at 1 and 2 but
    // not at 3.
    for (const CullCase& c : cases)
        for (const double scale : {1.0, 2.0, 3.0}) {
            const auto drawn = LayerRenderer::renderImage(*cullTree(c, false), {24, 20}, scale, 0);
            const auto reference = LayerRenderer::renderImage(*cullTree(c, true), {24, 20}, scale, 0);
            ASSERT_TRUE(drawn && reference) << c.name;
            EXPECT_TRUE(drawn->pixelsEqual(*reference)) << c.name << " at " << scale << "x";
        }
}

} // namespace layer_renderer_cull_test
} // namespace qelvane::layers
