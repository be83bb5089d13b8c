/*
 * Renders small views into in-memory images and compares pixels, ink counts and cache counters
 * with values worked out from the layout. One-off views go through the render() helper. Tests
 * about repainting or caching keep a Host alive, call update() to bring it up to date, then draw
 * it on a y-down RasterCanvas or hand it to ImageRenderer::render. Animated tests also give the
 * Host a ManualAnimationClock, so a half-way frame is the same on each run. Several tests wrap a
 * shape in a ZStack with a clear square: that draws alike but bypasses the shadow cache, and so
 * serves as the reference for the cached result.
 */
#include "SampleSheet.h"
#include "TestViews.h"

#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Graphics/SymbolRegistry.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/Graphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace drawing_test {

using namespace qelvane;
using namespace qelvane::views;
using namespace qelvane::views::test;

namespace {

// The straight colour at a point given in points from the top-left corner.
gfx::Color probe(const gfx::Image& img, double xPt, double yPt)
{
    // The casts truncate, so a point picks the pixel that contains it: at scale 2, 41.5 pt is
    // pixel 83. The point must lie inside the image, as nothing here checks the range.
    const int x = static_cast<int>(xPt * img.scale());
    const int yFromTop = static_cast<int>(yPt * img.scale());
    // Row 0 of the image is the bottom one, so the row counted from the top is flipped. In an
    // image 120 px high, row 83 from the top is row 36.
    return img.pixel(x, img.heightPx() - 1 - yFromTop);
}

} // namespace

TEST(Drawing, SampleSheetRendersInBothAppearances)
{
    const auto img = ImageRenderer(sampleSheet()).scale(2).render();
    // Ends the test here when there is no image, since the lines below dereference the optional.
    ASSERT_TRUE(img);
    // At scale 2 this makes the sheet 600 pt wide, so its second half starts at 300 pt, which is
    // why the last check looks at x = 305.
    EXPECT_EQ(img->widthPx(), 1200);
    const auto dir = std::filesystem::path(QELVANE_BUILD_DIR) / "views";
    // Does nothing when the directory is already there, so repeated runs in the same build tree
    // work.
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img->writePng(dir / "sample-sheet.png"));
    // The page behind the card differs between the halves.
    EXPECT_GT(probe(*img, 5, 5).r, 0.8);
    EXPECT_LT(probe(*img, 305, 5).r, 0.2);
}

namespace {

// The result is empty when the renderer refuses the view. Callers that dereference it at once rely
// on the view having a size. At the default scale of 1, a point and a pixel are the same length.
std::optional<gfx::Image> render(const View& v, ColorScheme scheme = ColorScheme::light, double scale = 1)
{
    return ImageRenderer(v).colorScheme(scheme).scale(scale).render();
}

// Counts pixels that are at least about half covered (alpha 128 to 255), so the faint outer edge
// of an antialiased line is left out of the count.
int inkPixels(const gfx::Image& img)
{
    int n = 0;
    for (int y = 0; y < img.heightPx(); ++y)
        for (int x = 0; x < img.widthPx(); ++x)
            n += img.premultipliedPixel(x, y).a > 127;
    return n;
}

const gfx::Color kRed = gfx::Color::rgb8(255, 0, 0);
const gfx::Color kBlue = gfx::Color::rgb8(0, 0, 255);

} // namespace

TEST(Drawing, ColourPairsAndLabelLevelsResolvePerAppearance)
{
    // The first colour of the pair is for light, the second for dark. The same view value is
    // rendered under both schemes, so the choice has to be made at render time, not when the view
    // is built.
    const View square = Shape::rect().fill(ColorPair(kRed, kBlue)).frame(10, 10);
    EXPECT_EQ(probe(*render(square, ColorScheme::light), 5, 5), kRed);
    EXPECT_EQ(probe(*render(square, ColorScheme::dark), 5, 5), kBlue);

    // A level inside a level: the secondary stack's tertiary square is the tertiary label colour.
    const View nested =
        VStack({Shape::rect().fill(Hierarchy::tertiary).frame(10, 10)}).foregroundStyle(Hierarchy::secondary);
    EXPECT_NEAR(probe(*render(nested), 5, 5).a, 0.58, 0.01);
    EXPECT_NEAR(probe(*render(nested, ColorScheme::dark), 5, 5).a, 0.56, 0.01);
}

TEST(Drawing, OpacityClipAndInsideStrokes)
{
    EXPECT_NEAR(probe(*render(Shape::rect().fill(kRed).frame(10, 10).opacity(0.5)), 5, 5).a, 0.5, 0.01);
    // A hidden view keeps its 10 × 10 size: there is still an image to probe, with nothing drawn
    // in it.
    EXPECT_EQ(probe(*render(Shape::rect().fill(kRed).frame(10, 10).hidden()), 5, 5).a, 0);

    // The circle has a radius of 10 about (10, 10). The pixel at (1, 1) has its centre 8.5 away on
    // both axes, about 12 in all, so it lies in the corner that the clip cuts off.
    const auto clipped = render(Shape::rect().fill(kRed).frame(20, 20).clipShape(Shape::circle()));
    EXPECT_EQ(probe(*clipped, 10, 10), kRed);
    EXPECT_EQ(probe(*clipped, 1, 1).a, 0);

    // An inside stroke of 4 fills the outer 4 points of a 20-point square and leaves the middle.
    const auto border = render(Shape::rect().strokeBorder(kRed, 4).frame(20, 20));
    EXPECT_EQ(probe(*border, 0.5, 10), kRed);
    // Pixel 3 is the last one of the 4-point band at scale 1, so this checks the full width of the
    // stroke and the line above checks that it starts at the very edge.
    EXPECT_EQ(probe(*border, 3.5, 10), kRed);
    EXPECT_EQ(probe(*border, 10, 10).a, 0);
}

TEST(Drawing, TrimStrokesTheGivenShareOfTheOutline)
{
    // The stroke is centred on the outline, so its outer 2 points pass the 60-point frame and are
    // cut where they leave the image. The cut is the same in each quadrant, so the ratios below
    // still follow the trimmed share.
    const auto full = render(Shape::circle().stroke(kRed, 4).frame(60, 60));
    const auto half = render(Shape::circle().trim(0, 0.5).stroke(kRed, 4).frame(60, 60));
    const auto quarter = render(Shape::circle().trim(0.25, 0.5).stroke(kRed, 4).frame(60, 60));
    // The cast forces a floating-point division; two ints would give 0 here. The tolerance leaves
    // room for the antialiased ends of the trimmed line.
    EXPECT_NEAR(double(inkPixels(*half)) / inkPixels(*full), 0.5, 0.05);
    EXPECT_NEAR(double(inkPixels(*quarter)) / inkPixels(*full), 0.25, 0.05);
    // From three o'clock clockwise: the first half is the lower half on screen.
    EXPECT_GT(probe(*half, 30, 58).a, 0.5);
    EXPECT_EQ(probe(*half, 30, 2).a, 0);
}

namespace {

// Alpha at four heights on the vertical line through the card's centre, the colour at that centre,
// and the number of blurs the host's cache holds after drawing.
struct ShadowProbe {
    double near, far, beyond, above;
    gfx::Color middle;
    std::size_t cached;
};

ShadowProbe shadowOf(const View& content)
{
    // The content is expected to be 40 × 20. With 20 of padding the whole is 80 × 60, the size of
    // the image below, and the card covers x 20 to 60 and y 20 to 40.
    Host host(content.shadow(gfx::Color::black(), 4, 0, 3).padding(20));
    host.update(Proposal{});
    // Both passes paint over this one image without clearing it, so the alphas read below are
    // those of two layers. They are fit for comparing two calls of this function, not for checking
    // the strength of a single shadow.
    auto img = gfx::Image::createForPoints({80, 60}, 2);
    for (int i = 0; i < 2; ++i) { // the second pass must reuse the first's blur
        gfx::RasterCanvas canvas(*img, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
    }
    // The shadow shape is the card moved down by 3, so its lower edge is at y = 43. The probes at
    // 41.5, 50 and 58 lie just inside that edge, 7 below it and 15 below it; the one at 18 is 2
    // above the card but 5 above the shadow's top edge.
    return {probe(*img, 40, 41.5).a, probe(*img, 40, 50).a, probe(*img, 40, 58).a,
            probe(*img, 40, 18).a,   probe(*img, 40, 30),   host.shadowCache().size()};
}

} // namespace

TEST(Drawing, ShadowsFallOffBelowAndAreCachedForShapes)
{
    const View shape = Shape::roundedRect(6).fill(gfx::Color::white()).frame(40, 20);
    const ShadowProbe cached = shadowOf(shape);
    // The clear 1 × 1 square adds no ink, but makes the content a group rather than a single
    // shape. Its shadow is then blurred from a drawn layer and leaves no entry in the cache, as
    // the last size check confirms.
    const ShadowProbe group = shadowOf(ZStack({shape, Shape::rect().fill(gfx::Color::clear()).frame(1, 1)}));
    for (const auto& p : {cached, group}) {
        EXPECT_GT(p.near, 0.05);
        EXPECT_LT(p.far, p.near);
        EXPECT_EQ(p.beyond, 0);
        EXPECT_LT(p.above, p.near) << "the offset goes down";
        EXPECT_EQ(p.middle, gfx::Color::white());
    }
    EXPECT_EQ(cached.cached, 1u);
    EXPECT_EQ(group.cached, 0u);
    EXPECT_NEAR(cached.near, group.near, 0.05) << "both ways draw the same shadow";
}

TEST(Drawing, AGroupsShadowFallsUnderWhatItDrawsBeyondItsFrame)
{
    // A group's shadow is blurred from a layer as large as what the group draws: a dot offset far beyond
    // the group's frame keeps its shadow, in a whole repaint and in one that leaves most of the group out.
    const View group = ZStack({Shape::rect().fill(gfx::Color::white()).frame(20, 10),
                               Shape::circle().fill(kRed).frame(10, 10).offset(60, 0)})
                           .frame(20, 10, Alignment::topLeading())
                           .shadow(gfx::Color::black(), 2, 0, 6)
                           .padding(10)
                           .frame(100, 40, Alignment::topLeading());
    // The dot is centred in the 20 × 10 stack at (10, 5), moved by 60 to (70, 5) and by the
    // padding to (80, 15). It covers y 10 to 20 and its shadow y 16 to 26, so y = 23 is clear of
    // the dot and y = 36 is 10 below the shadow's edge.
    Host host(group);
    host.update(Size{100, 40});
    // The second clip starts at x = 25 and so leaves out most of the group's own frame, which runs
    // from 10 to 30, while the dot and its shadow stay inside.
    for (const Rect clip : {Rect{0, 0, 100, 40}, Rect{25, 0, 75, 40}}) {
        auto img = gfx::Image::createForPoints({100, 40}, 2);
        {
            gfx::RasterCanvas canvas(*img, gfx::CanvasOrientation::yDown);
            canvas.clipToRect(clip);
            host.draw(canvas);
        }
        EXPECT_EQ(probe(*img, 80, 15), kRed) << clip.x;
        EXPECT_GT(probe(*img, 80, 23).a, 0.3) << clip.x << ": the dot's shadow, 6 pt below it";
        EXPECT_EQ(probe(*img, 80, 36).a, 0) << clip.x;
    }
}

TEST(Drawing, ARepaintOfOnlyAShadowBeyondItsContainerDrawsTheShadow)
{
    // Shadows that fall outside every view above them: a repaint of a strip that holds nothing but the
    // shadow must draw it as a whole repaint does, not leave the old edge there.
    const View card = Shape::roundedRect(6).fill(gfx::Color::white());
    const struct {
        const char* name;
        View view;
        Rect strip; // below or beside the 40 × 20 card at (20, 20), inside its shadow
    } cases[] = {
        {"a shadowed shape in a frame",
         card.shadow(gfx::Color::black(), 4, 0, 3).frame(40, 20).padding(20),
         {20, 42, 40, 6}},
        {"a shadowed background",
         Spacer(0).frame(40, 20).background(card.shadow(gfx::Color::black(), 4, 0, 3)).padding(20),
         {20, 42, 40, 6}},
        {"a shadow inside stacks",
         VStack({ZStack({card.shadow(gfx::Color::black(), 4, 6, 0)}).frame(40, 20)}).padding(20),
         {61, 20, 6, 20}},
    };
    for (const auto& c : cases) {
        // One host serves both paints of a case, so the strip is drawn with whatever the whole
        // repaint left in the shadow cache.
        Host host(c.view.frame(80, 60, Alignment::topLeading()));
        host.update(Size{80, 60});
        // Each call starts with a new image, so nothing from an earlier paint can fill in for a
        // shadow that was skipped. An empty clip means a whole repaint.
        const auto paint = [&](std::optional<Rect> clip) {
            auto img = gfx::Image::createForPoints({80, 60}, 2);
            gfx::RasterCanvas canvas(*img, gfx::CanvasOrientation::yDown);
            if (clip)
                canvas.clipToRect(*clip);
            host.draw(canvas);
            return *img;
        };
        const gfx::Image whole = paint(std::nullopt), strip = paint(c.strip);
        const Point inside{c.strip.x + 1, c.strip.y + 1};
        // Without this check two blank paints would count as equal. For the first strip the point
        // is (21, 43), on the lower edge of the shadow.
        EXPECT_GT(probe(whole, inside.x, inside.y).a, 0.05) << c.name << ": the strip holds shadow";
        int differing = 0;
        // Steps of half a point from a quarter point in hit the centre of each device pixel once
        // at scale 2. A strip of 40 × 6 points gives 80 × 12 samples.
        for (double y = c.strip.minY() + 0.25; y < c.strip.maxY(); y += 0.5)
            for (double x = c.strip.minX() + 0.25; x < c.strip.maxX(); x += 0.5)
                differing += probe(strip, x, y) != probe(whole, x, y);
        EXPECT_EQ(differing, 0) << c.name << ": pixels of the strip unlike the whole repaint's";
    }
}

TEST(Drawing, ACachedShadowTurnedByAFewDegreesMatchesTheTurnedGroupsShadow)
{
    // Drawn upright about its centre on whole pixels (cheap), the cached blur of a jiggling card stays within
    // a few percent of the exactly turned one.
    const View shape = Shape::roundedRect(6).fill(gfx::Color::white()).frame(40, 20);
    const View group = ZStack({shape, Shape::rect().fill(gfx::Color::clear()).frame(1, 1)});
    for (const double degrees : {1.5, -1.0, 5.0}) {
        // Builds its own host and image on each call, so the cached and the group version share
        // nothing. The angle is given in radians, hence the conversion.
        const auto shadowed = [&](const View& v) {
            Host host(v.shadow(gfx::Color::black(), 4, 0, 3).rotationEffect(degrees * M_PI / 180).padding(20));
            host.update(Proposal{});
            auto img = gfx::Image::createForPoints({80, 60}, 2);
            gfx::RasterCanvas canvas(*img, gfx::CanvasOrientation::yDown);
            host.draw(canvas);
            return img;
        };
        const auto cached = shadowed(shape);
        const auto turned = shadowed(group);
        // Two points at the sides, 18 from the centre line, are where the turn shows most: at 5
        // degrees the shadow's edge there moves by about 1.6 points. The other three lie straight
        // below the card.
        for (const auto& [x, y] : {std::pair{40.0, 42.5}, {40.0, 46.0}, {22.0, 40.0}, {58.0, 40.0}, {40.0, 50.0}})
            EXPECT_NEAR(probe(*cached, x, y).a, probe(*turned, x, y).a, 0.06) << degrees << " at " << x << ',' << y;
    }
}

TEST(Drawing, StrokedShapesShadowsAreBlurredOnceAndMatchAFreshBlur)
{
    gfx::StrokeStyle dashed;
    dashed.width = 1.5;
    dashed.dashes = {5, 4};
    const gfx::Color glow{0, 0, 1, 0.6};
    const struct {
        const char* name;
        View stroke;
    } cases[] = {
        {"border", Shape::roundedRect(6).strokeBorder(kRed, 2)},
        {"centred", Shape::roundedRect(6).stroke(kRed, 3)},
        {"dashed", Shape::capsule().strokeBorder(kRed, dashed)},
        {"trimmed", Shape::circle().trim(0.1, 0.6).stroke(kRed, 4)},
    };
    for (const auto& c : cases) {
        // Gives each paint a new image but keeps the caller's host, so what carries over from one
        // paint to the next is the host's state and not old pixels.
        const auto draw = [&](Host& host) {
            host.update(Proposal{});
            auto img = gfx::Image::createForPoints({100, 70}, 2);
            gfx::RasterCanvas canvas(*img, gfx::CanvasOrientation::yDown);
            host.draw(canvas);
            return img;
        };
        Host host(c.stroke.frame(50, 24).shadow(glow, 6, 0, 2).padding(23));
        // This picture is thrown away; the call is there to fill the cache, so that the next one
        // shows the stored blur.
        draw(host);
        const auto cached = draw(host);
        EXPECT_EQ(host.shadowCache().misses(), 1u) << c.name << ": drawn twice, blurred once";
        EXPECT_EQ(host.shadowCache().size(), 1u) << c.name;

        // The same stroke beside an empty view is a group, blurred afresh on every paint.
        Host fresh(ZStack({c.stroke, Shape::rect().fill(gfx::Color::clear()).frame(1, 1)})
                       .frame(50, 24)
                       .shadow(glow, 6, 0, 2)
                       .padding(23));
        const auto blurred = draw(fresh);
        // Shows that the reference really went round the cache. If groups were cached too, the
        // comparison below would prove nothing.
        EXPECT_EQ(fresh.shadowCache().misses(), 0u) << c.name;
        ASSERT_TRUE(cached && blurred);
        // The largest difference in one channel, and the number of pixels with visible ink. The
        // second guards against two empty images passing as a match.
        int worst = 0, inked = 0;
        for (int y = 0; y < cached->heightPx(); ++y)
            for (int x = 0; x < cached->widthPx(); ++x) {
                // Premultiplied values are compared because the glow fades to almost nothing:
                // straight colours there are divided by a tiny alpha, which would blow rounding up
                // into large differences.
                const auto a = cached->premultipliedPixel(x, y), b = blurred->premultipliedPixel(x, y);
                worst = std::max(
                    {worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
                inked += a.a > 2;
            }
        EXPECT_LE(worst, 10) << c.name << ": the cached glow looks like a fresh one (of 255)";
        EXPECT_GT(inked, 500) << c.name << ": something was drawn";
    }
}

TEST(Drawing, ACachedStrokeGlowTurnsWithItsStroke)
{
    // A glow hugs its thin line: a card jiggling by a degree or two keeps its ring's glow on the ring.
    const View ring = Shape::roundedRect(10).strokeBorder(kRed, 2).frame(240, 120);
    const View group = ZStack({ring, Shape::rect().fill(gfx::Color::clear()).frame(1, 1)}).frame(240, 120);
    for (const double degrees : {1.5, -1.0}) {
        const auto shadowed = [&](const View& v) {
            // The padding of 24 makes 288 × 168 out of 240 × 120, the size of the image below, and
            // leaves the glow room to fade out as the ring turns.
            Host host(v.shadow(gfx::Color{0, 0, 1, 0.6}, 6).rotationEffect(degrees * M_PI / 180).padding(24));
            host.update(Proposal{});
            auto img = gfx::Image::createForPoints({288, 168}, 2);
            gfx::RasterCanvas canvas(*img, gfx::CanvasOrientation::yDown);
            host.draw(canvas);
            return img;
        };
        const auto cached = shadowed(ring), turned = shadowed(group);
        int worst = 0;
        for (int y = 0; y < cached->heightPx(); ++y)
            for (int x = 0; x < cached->widthPx(); ++x)
                worst = std::max(worst,
                                 std::abs(cached->premultipliedPixel(x, y).a - turned->premultipliedPixel(x, y).a));
        EXPECT_LE(worst, 6) << degrees << " degrees (of 255)";
    }
}

TEST(Drawing, AStrokedShapesShadowIsBlurredAgainWhenTheStrokeChanges)
{
    const auto ring = [](double width) {
        return Shape::roundedRect(6).strokeBorder(kRed, width).frame(50, 24).shadow(gfx::Color::black(), 6).padding(20);
    };
    Host host(ring(2));
    // Reused for all the paints without being cleared, which does no harm because this test reads
    // counters and no pixels.
    auto img = gfx::Image::createForPoints({90, 64}, 2);
    const auto draw = [&] {
        host.update(Proposal{});
        gfx::RasterCanvas canvas(*img, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
    };
    draw();
    draw();
    EXPECT_EQ(host.shadowCache().misses(), 1u);
    // Replaces the view but keeps the host, and with it the shadow cache and its counters, so the
    // miss counts below run on from the first ring.
    host.setRoot(ring(3));
    draw();
    EXPECT_EQ(host.shadowCache().misses(), 2u) << "a wider stroke is blurred again";
    draw();
    EXPECT_EQ(host.shadowCache().misses(), 2u);
    host.setRoot(ring(2));
    draw();
    EXPECT_EQ(host.shadowCache().misses(), 2u) << "the first width is still kept";
}

// A scale that a clock drives update after update (a chip popping in) reuses a blur made for a scale
// nearby; a single change, and the scale once it stops changing, are blurred for their exact scale.
TEST(Drawing, AShadowUnderAScaleChangingEveryUpdateReusesANearbyBlur)
{
    const auto chip = [](double scale) {
        return Shape::capsule().fill(kRed).frame(60, 24).shadow(gfx::Color::black(), 8).scaleEffect(scale).padding(30);
    };
    // The expected misses can be traced by hand. In the driven case 1 and 1.02 are each blurred,
    // and 1.08 is still only about 6 % from 1.02, so three updates reuse that blur. In the far
    // case 1.2 is about 18 % from 1.02 and 1.4 about 17 % from 1.2, so both are blurred again.
    // Where 1.06 comes twice, the second one counts as standing still and gets its exact blur.
    const struct {
        const char* name;
        std::vector<double> scales; // one update and repaint each
        std::size_t misses;
    } cases[] = {
        {"at rest", {1, 1, 1}, 1},
        {"one change", {1, 1.05, 1.05}, 2},
        {"driven: the first change is exact, the rest reuse it", {1, 1.02, 1.04, 1.06, 1.08}, 2},
        {"driven, then still: exact again", {1, 1.02, 1.04, 1.06, 1.06}, 3},
        {"driven far: a blur more than 12 % away is not reused", {1, 1.02, 1.2, 1.4}, 4},
    };
    for (const auto& c : cases) {
        Host host(chip(c.scales.front()));
        auto img = gfx::Image::createForPoints({140, 100}, 2);
        for (std::size_t i = 0; i < c.scales.size(); ++i) {
            // The host was built with the first scale, so the first round draws that root as it
            // is.
            if (i > 0)
                host.setRoot(chip(c.scales[i]));
            host.update(Proposal{});
            gfx::RasterCanvas canvas(*img, gfx::CanvasOrientation::yDown);
            host.draw(canvas);
        }
        EXPECT_EQ(host.shadowCache().misses(), c.misses) << c.name;
    }
}

TEST(Drawing, RendererUsesTheIdealSizeAndRefusesEmptyViews)
{
    // 10.2 points at scale 2 are 20.4 pixels, which round up to 21 so that the last partly covered
    // column is kept; 5 points give exactly 10.
    const auto img = render(Shape::rect().fill(kRed).frame(10.2, 5), ColorScheme::light, 2);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->widthPx(), 21);
    EXPECT_EQ(img->heightPx(), 10);
    // A view with nothing in it gives an empty optional, not an image of size zero.
    EXPECT_FALSE(render(View()));
}

TEST(Drawing, LogicLayerColoursResolveLikeGraphicsColours)
{
    // The dark colour is half transparent, so the second check also shows that alpha survives the
    // conversion to a graphics colour.
    const RGBAColor light{1, 0, 0, 1}, dark{0, 0, 1, 0.5};
    const View square = Shape::rect().fill(ColorPair(light, dark)).frame(4, 4);
    EXPECT_EQ(probe(*render(square, ColorScheme::light), 2, 2), kRed);
    EXPECT_NEAR(probe(*render(square, ColorScheme::dark), 2, 2).a, 0.5, 0.01);
}

TEST(Drawing, SymbolsLookTheSameStampedFromTheirCacheAsFilledAnew)
{
    // Drawn at offsets across a device pixel, twice (the second time from the cache), in two colours:
    // each time within a sliver of the outline filled directly at the same place.
    const gfx::Font font = gfx::Font::system(12, gfx::FontWeight::medium);
    const auto outline = gfx::SymbolRegistry::shared().path("power", 12, {0, 0}, gfx::FontWeight::medium, true);
    ASSERT_TRUE(outline);
    for (const gfx::Color color : {kRed, kBlue}) {
        // A device pixel is half a point at scale 2, so 0.13 is about a quarter of a pixel and 0.5
        // exactly one. Going down the offset is half as large, which gives the two axes different
        // fractions.
        for (double dx : {0.0, 0.13, 0.26, 0.37, 0.5, 0.88}) {
            for (int pass = 0; pass < 2; ++pass) {
                const View v = Symbol("power")
                                   .font(font)
                                   .foregroundStyle(ColorPair(color, color))
                                   .offset(3 + dx, 4 + dx / 2)
                                   .frame(20, 20, Alignment::topLeading());
                const auto drawn = render(v, ColorScheme::light, 2);
                ASSERT_TRUE(drawn);
                auto direct = gfx::Image::createForPoints({20, 20}, 2);
                {
                    gfx::RasterCanvas rc(*direct, gfx::CanvasOrientation::yDown);
                    // Repeats the view's offset and adds 6, half the symbol's size of 12. For dx =
                    // 0.26 the outline goes to (9.26, 10.13).
                    rc.translate(3 + dx + 6, 4 + dx / 2 + 6);
                    rc.fillPath(*outline, color);
                }
                double worst = 0;
                // Counted on the direct drawing, so that the match cannot come from two empty
                // images.
                int ink = 0;
                for (int y = 0; y < drawn->heightPx(); ++y)
                    for (int x = 0; x < drawn->widthPx(); ++x) {
                        const gfx::Color a = drawn->pixel(x, y), b = direct->pixel(x, y);
                        worst = std::max(worst, std::abs(a.a - b.a));
                        ink += b.a > 0.5;
                        // Red tells the two test colours apart: it is 1 in one and 0 in the other.
                        // Faint edge pixels are passed over, since their colour is less exact.
                        if (a.a > 0.5) {
                            EXPECT_EQ(a.r > 0.5, color.r > 0.5) << "the colour it was asked for";
                        }
                    }
                EXPECT_GT(ink, 40);
                EXPECT_LT(worst, 0.2) << "offset " << dx << " pass " << pass; // an eighth of a pixel at most
            }
        }
    }
}

namespace {

// A still background behind a cache: `draws` counts how often its content is really drawn.
struct CachedBackground {
    const Observable<std::uint64_t>* key;
    const Observable<double>* offset;
    int* draws;
    bool operator==(const CachedBackground&) const = default;
    View body(Ctx&) const
    {
        // Key and counter are copied into locals so that the drawing closure captures them and not
        // this view, which need not live as long as the closure. The key also picks the colour, so
        // a stale bitmap shows as the wrong one.
        const std::uint64_t k = key->get();
        int* counter = draws;
        return CanvasView([k, counter](gfx::Canvas& canvas, Size size) {
                   ++*counter;
                   canvas.fillRect({0, 0, size.width, size.height}, k == 1 ? kRed : kBlue);
                   // Fractional edges and a half-transparent fill produce antialiased and blended
                   // pixels, where a bitmap stamped slightly off or blended twice would differ.
                   canvas.fillPath(gfx::Path::ellipse({3.3, 2.7, 11.1, 7.9}), gfx::Color::rgb8(0, 255, 0, 0.5));
               })
            .frame(40, 30)
            .drawingCache(k)
            .offset(offset->get(), 0)
            .frame(60, 30, Alignment::topLeading());
    }
};

} // namespace

TEST(Drawing, ADrawingCacheStampsWhatItsContentDrewUntilItsKeyChanges)
{
    Observable<std::uint64_t> key{1};
    Observable<double> offset{5};
    int draws = 0;
    Host host(View(CachedBackground{&key, &offset, &draws}));
    // Updates first, so that changes to the observables reach the view before it is rendered.
    // Scale 2 makes the starting offset of 5 points a whole 10 pixels.
    const auto frame = [&] {
        host.update(Size{60, 30});
        return ImageRenderer::render(host, Proposal::of(Size{60, 30}), 2);
    };
    const auto direct = frame();
    ASSERT_TRUE(direct);
    EXPECT_EQ(draws, 1) << "the first frame draws it as it is";
    const auto cached = frame();
    EXPECT_EQ(draws, 2) << "the second fills the bitmap";
    const auto stamped = frame();
    EXPECT_EQ(draws, 2) << "later frames stamp it";
    // The match has to be exact, not close: at a whole-pixel offset a stamp copies pixels one to
    // one.
    EXPECT_TRUE(cached->pixelsEqual(*direct));
    EXPECT_TRUE(stamped->pixelsEqual(*direct));

    key.set(2);
    const auto changed = frame();
    // The new key costs one more draw in this frame, which shows that the old bitmap was not used.
    EXPECT_EQ(draws, 3);
    // With the offset of 5 this is (5, 20) inside the content, below the ellipse that ends at y =
    // 10.6, so the plain ground colour is expected.
    EXPECT_EQ(probe(*changed, 10, 20), kBlue);
    EXPECT_TRUE(frame()->pixelsEqual(*changed));
    EXPECT_TRUE(frame()->pixelsEqual(*changed));

    // Off the device pixel grid it is drawn as it is every time.
    offset.set(5.3);
    // Taken afresh because the two frames compared above were not counted. The offset of 5.3
    // points is 10.6 pixels, and the key has not changed, so the offset alone decides here.
    const int before = draws;
    frame();
    frame();
    EXPECT_EQ(draws, before + 2);
}

namespace {

// A red 20 pt square at the top-leading or top-trailing corner of a frame whose width animates.
struct SquareInGrowingFrame {
    const Observable<double>* width;
    Alignment alignment;
    bool operator==(const SquareInGrowingFrame&) const = default;
    View body(Ctx&) const
    {
        return Shape::rect()
            .fill(ColorPair(kRed, kRed))
            .frame(20, 20)
            .frame(width->get(), 30, alignment)
            .frame(220, 30, Alignment::topLeading());
    }
};

} // namespace

TEST(Drawing, AChildKeepsToTheEdgeItStandsAgainstWhileItsParentResizes)
{
    struct Case {
        Alignment alignment;
        double left; // where the square is drawn half-way through 100 -> 200 pt
    };
    for (const Case& c : {Case{Alignment::topLeading(), 0}, Case{Alignment::topTrailing(), 130}}) {
        Observable<double> width{100};
        // The clock stands at 1.0 and moves only when the test sets it. It goes into the host
        // before the first update, so the animation started below is timed by it.
        auto clock = std::make_shared<ManualAnimationClock>(1.0);
        Host host(View(SquareInGrowingFrame{&width, c.alignment}));
        host.setClock(clock);
        // Settles the view at its starting width; the animation needs this as the state to leave
        // from.
        host.update(Size{220, 30});
        withAnimation(Animation::linear(1), [&] { width.set(200); });
        // Takes in the new width while the clock still reads 1.0, so the animation starts at that
        // time. Without this update, moving the clock would not give a half-way frame.
        host.update(Size{220, 30});
        // Half a second into a linear animation of one second: the frame is 150 wide, and a
        // trailing square 20 wide starts at 130.
        clock->setTime(1.5);
        const auto img = ImageRenderer::render(host, Proposal::of(Size{220, 30}), 1);
        ASSERT_TRUE(img);
        EXPECT_EQ(probe(*img, c.left + 0.5, 10), kRed) << c.left;
        EXPECT_EQ(probe(*img, c.left + 19.5, 10), kRed) << c.left;
        EXPECT_NE(probe(*img, c.left + 20.5, 10), kRed) << c.left;
        // For the leading square the point would be at -0.5, outside the image. The cast in
        // probe() would turn that into column 0, which is red, and the check would fail.
        if (c.left > 0) {
            EXPECT_NE(probe(*img, c.left - 0.5, 10), kRed) << c.left;
        }
    }
}

TEST(Drawing, AStacksChildKeepsItsPlaceAlongTheStackWhileTheStackGrows)
{
    // A 40 pt header, a 20 pt bar and a page growing from 100 to 300 pt: half-way the bar is still drawn
    // right under the header, not squeezed up into it with the stack's drawn height.
    struct Panel {
        // Read through get() in body(), as the comparison below sees only the address. The flag
        // lives in the test and has to outlive the host.
        const Observable<bool>* tall;
        bool operator==(const Panel&) const = default;
        View body(Ctx&) const
        {
            // Gives both schemes the same colour, so the expected pixels do not depend on the
            // appearance.
            const auto fill = [](gfx::Color c, double h) { return Shape::rect().fill(ColorPair(c, c)).frame(100, h); };
            return VStack(HAlign::leading, 0,
                          {fill(kBlue, 40), fill(kRed, 20), fill(gfx::Color::rgb8(0, 160, 0), tall->get() ? 300 : 100)})
                .fixedSize(Axes::vertical)
                .frame(View::Flex{.maxHeight = kInfinity, .alignment = Alignment::top()});
        }
    };
    Observable<bool> tall{false};
    auto clock = std::make_shared<ManualAnimationClock>(1.0);
    Host host(View(Panel{&tall}));
    host.setClock(clock);
    // The height is left open, so the stack decides it: 160 points before the change and 360
    // after.
    host.update(Proposal{100, std::nullopt});
    withAnimation(Animation::linear(1), [&] { tall.set(true); });
    host.update(Proposal{100, std::nullopt});
    clock->setTime(1.5);
    const auto img = ImageRenderer::render(host, Proposal{100, std::nullopt}, 1);
    ASSERT_TRUE(img);
    // The bar covers y 40 to 60 in both the old and the new layout, so it should not move in
    // between. Probes one point inside its two edges, and one just above it, catch a shift of
    // little more than a point.
    EXPECT_EQ(probe(*img, 50, 41), kRed);
    EXPECT_EQ(probe(*img, 50, 59), kRed);
    EXPECT_EQ(probe(*img, 50, 39), kBlue);
}

TEST(Drawing, ATextWhoseFrameGrowsIsDrawnWholeOnTheWay)
{
    // A label given 20 pt, then its whole width: half-way it is not cut to "Proc..." in the frame shown.
    struct Label {
        const Observable<bool>* wide;
        bool operator==(const Label&) const = default;
        View body(Ctx&) const
        {
            // The text is leading in its frame, so it starts at x = 0 and its last letters end at
            // its measured width. Half-way the frame is 110 points wide.
            return Text("Processes and threads")
                .font(gfx::Font::system(13))
                .lineLimit(1)
                .frame(wide->get() ? 200.0 : 20.0, 20, Alignment::leading())
                .frame(220, 20, Alignment::topLeading());
        }
    };
    // Has to use the same string and font as the label, because the strip searched for ink is
    // placed by this width.
    const double whole = gfx::Text::measure("Processes and threads", gfx::Font::system(13)).width;
    // Returns the strongest alpha in a band of columns over the full height, so the row order does
    // not matter. An empty band gives 0.
    const auto inkBeyond = [](const gfx::Image& img, double fromPt, double toPt) {
        double most = 0;
        for (int y = 0; y < img.heightPx(); ++y)
            for (int x = static_cast<int>(fromPt * img.scale()); x < static_cast<int>(toPt * img.scale()); ++x)
                most = std::max(most, img.pixel(x, y).a);
        return most;
    };
    Observable<bool> wide{false};
    auto clock = std::make_shared<ManualAnimationClock>(1.0);
    Host host(View(Label{&wide}));
    host.setClock(clock);
    host.update(Size{220, 20});
    withAnimation(Animation::linear(1), [&] { wide.set(true); });
    host.update(Size{220, 20});
    clock->setTime(1.5);
    const auto img = ImageRenderer::render(host, Proposal::of(Size{220, 20}), 2);
    ASSERT_TRUE(img);
    // Looks at the last 12 points of the text. A label cut short would end before them and leave
    // the band empty.
    EXPECT_GT(inkBeyond(*img, whole - 12, whole), 0.5) << "its last letters";
}

TEST(Drawing, SaturationGreysTheGroupBelowIt)
{
    // Red and half-transparent blue overlapping: the group is filtered as one, then put down.
    const View group =
        ZStack(
            Alignment::topLeading(),
            {
                Shape::rect().fill(ColorPair(kRed, kRed)).frame(20, 10),
                Shape::rect().fill(ColorPair(kBlue.withAlpha(0.5), kBlue.withAlpha(0.5))).frame(10, 10).offset(10, 0),
            })
            .frame(20, 10, Alignment::topLeading());
    // Expected colours where the red stands alone and where the blue covers it, for one amount.
    struct Case {
        double amount;
        gfx::Color red, overlap;
    };
    // Pure red turns into a grey of 0.2126 and pure blue into one of 0.0722. The overlap is an
    // even mix of the two colours, so its grey is 0.1063 + 0.0361 = 0.1424.
    const double greyRed = 0.2126, greyOverlap = 0.5 * 0.2126 + 0.5 * 0.0722; // red under half blue
    for (const Case& c :
         {Case{1, kRed, {0.5, 0, 0.5, 1}}, Case{0, gfx::Color::grey(greyRed), gfx::Color::grey(greyOverlap)}}) {
        const auto img = render(group.saturation(c.amount), ColorScheme::light, 2);
        ASSERT_TRUE(img);
        const gfx::Color red = probe(*img, 5, 5), overlap = probe(*img, 15, 5);
        EXPECT_NEAR(red.r, c.red.r, 0.02) << c.amount;
        EXPECT_NEAR(red.g, c.red.g, 0.02) << c.amount;
        EXPECT_NEAR(overlap.r, c.overlap.r, 0.02) << c.amount;
        EXPECT_NEAR(overlap.b, c.overlap.b, 0.02) << c.amount;
        // The blue is half transparent but lies on opaque red, so the overlap stays fully covered
        // whatever the amount.
        EXPECT_NEAR(overlap.a, 1, 0.01);
    }
}

TEST(Drawing, BrightnessAddsItsAmountToEveryChannelClamped)
{
    // An opaque square, a half-transparent one and bare ground: the amount moves each colour channel by
    // itself, never past 0 or 1, and leaves coverage alone.
    const View group = HStack(VAlign::top, 0,
                              {
                                  Shape::rect().fill(gfx::Color{0.5, 0.2, 0.9, 1}).frame(10, 10),
                                  Shape::rect().fill(gfx::Color{0.2, 0.4, 0.6, 0.5}).frame(10, 10),
                              })
                           .frame(30, 10, Alignment::topLeading());
    // The two expected results are straight colours, with the alpha as it was before the change.
    struct Case {
        double amount;
        gfx::Color opaque, half;
    };
    // Both ends of the range are reached: 0.9 + 0.3 stops at 1, and 0.2 - 0.3 at 0. The second
    // square shows that the amount goes to the straight colour: 0.2 becomes 0.5, whereas adding
    // 0.3 to its premultiplied 0.1 would come out as 0.8.
    for (const Case& c : {Case{0.3, {0.8, 0.5, 1, 1}, {0.5, 0.7, 0.9, 0.5}},
                          Case{-0.3, {0.2, 0, 0.6, 1}, {0, 0.1, 0.3, 0.5}}}) {
        const auto img = render(group.brightness(c.amount), ColorScheme::light, 2);
        ASSERT_TRUE(img);
        // The squares fill x 0 to 10 and 10 to 20; the frame of 30 leaves the last 10 points empty
        // for the third probe.
        const gfx::Color opaque = probe(*img, 5, 5), half = probe(*img, 15, 5), bare = probe(*img, 25, 5);
        for (const auto& [got, want] : {std::pair{opaque, c.opaque}, std::pair{half, c.half}}) {
            // The colour tolerance is wider than that for alpha because at half coverage one step
            // of 255 in a premultiplied channel is already about 0.008 in the straight colour.
            EXPECT_NEAR(got.r, want.r, 0.015) << c.amount;
            EXPECT_NEAR(got.g, want.g, 0.015) << c.amount;
            EXPECT_NEAR(got.b, want.b, 0.015) << c.amount;
            EXPECT_NEAR(got.a, want.a, 0.01) << c.amount;
        }
        // A positive amount must not lighten ground that nothing was drawn on, so the alpha here
        // has to be exactly 0.
        EXPECT_EQ(bare.a, 0) << c.amount;
    }
}

} // namespace drawing_test
