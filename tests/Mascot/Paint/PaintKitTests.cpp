#include "Mascot/Kit/MascotOverlay.h"
#include "Mascot/Kit/Paint/CyclePulse.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/Shapes.h"
#include "Mascot/Kit/Paint/Tone.h"
#include "Mascot/Paint/PaintFixtures.h"
#include "Mascot/Paint/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace paint_kit_test {

using namespace qelvane;
using namespace qelvane::testing;
using gfx::Path;
using gfx::Point;

namespace {

constexpr double pi = std::numbers::pi;

void expectNear(Point a, Point b, double tolerance = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

void expectBounds(const gfx::Rect& r, double minX, double minY, double maxX, double maxY, double tolerance = 0.01)
{
    EXPECT_NEAR(r.minX(), minX, tolerance);
    EXPECT_NEAR(r.minY(), minY, tolerance);
    EXPECT_NEAR(r.maxX(), maxX, tolerance);
    EXPECT_NEAR(r.maxY(), maxY, tolerance);
}

} // namespace

TEST(ToneTest, ResolvesNamedFieldsAndCustomColours)
{
    const MascotPalette palette = distinctPalette();
    EXPECT_EQ(Tone::fill.resolved(palette), palette.fill);
    EXPECT_EQ(Tone::inner.resolved(palette), palette.inner);
    EXPECT_EQ(Tone::outline.resolved(palette), palette.outline);
    // A custom colour equal to a palette field keeps its own alpha and is not the named case.
    const Tone custom = Tone::custom(withAlpha(palette.fill, 0.4));
    EXPECT_EQ(custom.resolved(palette), withAlpha(palette.fill, 0.4));
    EXPECT_NE(Tone::custom(palette.fill), Tone::fill);
    EXPECT_EQ(Tone::custom(palette.fill), Tone::custom(palette.fill));
    // Minus zero hashes as zero.
    const std::hash<Tone> hash;
    EXPECT_EQ(hash(Tone::custom({-0.0, 0, 0, 1})), hash(Tone::custom({0.0, 0, 0, 1})));
}

// A palette is a hash key: every field counts, and equal palettes (minus zero for zero) hash alike.
TEST(MascotPaletteTest, HashesFieldByFieldWithMinusZeroAsZero)
{
    using Field = RGBAColor MascotPalette::*;
    const Field fields[] = {&MascotPalette::fill,    &MascotPalette::shade,  &MascotPalette::secondary,
                            &MascotPalette::accent,  &MascotPalette::inner,  &MascotPalette::outline,
                            &MascotPalette::eye,     &MascotPalette::eyeGlow, &MascotPalette::blush,
                            &MascotPalette::nose,    &MascotPalette::highlight};
    using Component = double RGBAColor::*;
    const Component components[] = {&RGBAColor::r, &RGBAColor::g, &RGBAColor::b, &RGBAColor::a};
    const std::hash<MascotPalette> hash;

    const MascotPalette base = distinctPalette();
    std::unordered_set<MascotPalette> set{base};
    std::set<std::size_t> hashes{hash(base)};
    int index = 0;
    for (const Field field : fields) {
        // One component of one field, a different component from field to field.
        MascotPalette changed = base;
        (changed.*field).*components[index % 4] += 0.125;
        EXPECT_NE(changed, base) << index;
        EXPECT_NE(hash(changed), hash(base)) << index;
        EXPECT_TRUE(set.insert(changed).second) << index;
        hashes.insert(hash(changed));
        const MascotPalette twin = changed;
        EXPECT_EQ(hash(twin), hash(changed)) << index;
        EXPECT_FALSE(set.insert(twin).second) << index;
        ++index;
    }
    EXPECT_EQ(hashes.size(), std::size(fields) + 1);
    EXPECT_EQ(set.size(), std::size(fields) + 1);

    // Swapping two fields' colours is another palette.
    MascotPalette swapped = base;
    std::swap(swapped.fill, swapped.shade);
    EXPECT_NE(hash(swapped), hash(base));

    MascotPalette zero;
    for (const Field field : fields)
        zero.*field = RGBAColor{0, 0, 0, 0};
    const std::unordered_set<MascotPalette> zeros{zero};
    for (const Field field : fields) {
        for (const Component component : components) {
            MascotPalette minusZero = zero;
            (minusZero.*field).*component = -0.0;
            ASSERT_EQ(minusZero, zero);
            EXPECT_EQ(hash(minusZero), hash(zero));
            EXPECT_EQ(zeros.count(minusZero), 1u);
        }
    }
}

TEST(MascotOverlayTest, AccessoriesBecomeOverlaysWithOneHatAtMost)
{
    using A = MascotAccessories;
    const struct {
        MascotAccessories accessories;
        std::int64_t overlays;
    } cases[] = {
        {{}, 0},
        {{A::sweat}, 1},
        {{A::umbrella}, 2050},
        {{A::gpu}, 16384},
        {{A::memory}, 32768},
        {{A::network}, 65536},
        {{A::nightcap, A::pumpkin, A::santa}, 4},
        {{A::pumpkin, A::santa}, 4096},
        {{A::santa}, 8192},
        {{A::backpack, A::charging}, 8 | 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MascotOverlay(c.accessories).rawValue, c.overlays) << c.accessories.rawValue;
}

TEST(ShapesTest, SmoothPolylinePassesThroughItsPointsWithTheRightCount)
{
    const std::vector<Point> three{{0, 0}, {4, 2}, {8, 0}};
    for (std::size_t n : {0u, 1u, 2u}) {
        const std::vector<Point> few(three.begin(), three.begin() + long(n));
        EXPECT_EQ(Shapes::smoothPolyline(few, 4), few);
    }
    const auto smooth = Shapes::smoothPolyline(three, 4);
    ASSERT_EQ(smooth.size(), 9u);
    EXPECT_EQ(smooth[0], three[0]);
    expectNear(smooth[4], three[1]);
    EXPECT_EQ(smooth[8], three[2]);
    EXPECT_EQ(Shapes::smoothPolyline(three, 1), three);
    EXPECT_EQ(Shapes::smoothPolyline(three, 0), std::vector<Point>{three[2]});
}

TEST(ShapesTest, AlongGoesByPointIndexNotArcLength)
{
    const std::vector<Point> line{{0, 0}, {10, 0}, {10, 10}};
    const struct {
        double t;
        Point point;
        double angle;
    } cases[] = {
        {-1, {0, 0}, 0}, {0.25, {5, 0}, 0}, {0.5, {10, 0}, pi / 2}, {0.75, {10, 5}, pi / 2}, {2, {10, 10}, pi / 2},
    };
    for (const auto& c : cases) {
        const Shapes::Along a = Shapes::along(line, c.t);
        expectNear(a.point, c.point);
        EXPECT_NEAR(a.angle, c.angle, 1e-12) << c.t;
    }
    EXPECT_EQ(Shapes::along(std::vector<Point>{}, 0.5).point, (Point{0, 0}));
    EXPECT_EQ(Shapes::along(std::vector<Point>{{3, 4}}, 0.5).point, (Point{3, 4}));
}

TEST(ShapesTest, StarTeardropAndEggLandWhereTheyShould)
{
    const Path star = Shapes::sparkle({1, 1}, 2, 0.28, 0);
    expectBounds(star.boundingBox(), -1, -1, 3, 3);
    EXPECT_EQ(star.elements().front().points[0], (Point{3, 1}));

    const Path drop = Shapes::teardrop({0, 0}, 1, 0);
    EXPECT_NEAR(drop.boundingBox().maxX(), 2.1, 1e-9);
    EXPECT_NEAR(drop.boundingBox().minX(), -1, 1e-6);

    const Path ellipse = Shapes::egg(3, 2, 0);
    expectBounds(ellipse.boundingBox(), -3, -2, 3, 2, 1e-6);
    // Top narrower than bottom when tapered: the widest point at y > 1 is inside 3 × (1 - 0.5 × y/2).
    const Path egg = Shapes::egg(3, 2, 0.5);
    EXPECT_FALSE(egg.contains({2.2, 1.5}));
    EXPECT_TRUE(egg.contains({2.2, -1.0}));
    const Path flat = Shapes::egg(3, 0, 0.2);
    EXPECT_EQ(flat.boundingBox().height, 0);
}

TEST(ShapesTest, ClosedLoopSamplesItsOutlineSamplesPlusOneTimes)
{
    int calls = 0;
    const Path square = Shapes::closedLoop(4, [&calls](double t) {
        ++calls;
        return Point{std::cos(2 * pi * t), std::sin(2 * pi * t)};
    });
    EXPECT_EQ(calls, 5);
    // move, four lines (the last back to the start), close
    ASSERT_EQ(square.elements().size(), 6u);
    expectNear(square.elements()[1].points[0], {0, 1}, 1e-12);
    EXPECT_TRUE(square.contains({0.3, 0.3}));
    EXPECT_FALSE(square.contains({0.6, 0.6}));
}

TEST(ShapesTest, UnionOfNothingOneAndTwoDiscs)
{
    EXPECT_TRUE(Shapes::unionOf(std::vector<Path>{}).isEmpty());
    const Path disc = Path::circle({0, 0}, 1);
    EXPECT_EQ(Shapes::unionOf({disc}), disc);
    const Path both = Shapes::unionOf({disc, Path::circle({1.5, 0}, 1)});
    expectBounds(both.boundingBox(), -1, -1, 2.5, 1, 0.01);
    // One outline: the inner arcs are gone, so the overlap's middle is no boundary.
    EXPECT_TRUE(both.contains({0.75, 0}));
    EXPECT_TRUE(both.contains({0.75, 0}, gfx::FillRule::evenOdd));
}

TEST(VariableStrokeTest, EndsAndProfiles)
{
    // No points: a disc on the origin; one point: a disc on it.
    expectBounds(Shapes::variableStroke(std::vector<Point>{}, 4, [](double) { return 2.0; }).boundingBox(), -1, -1, 1,
                 1);
    expectBounds(Shapes::variableStroke(std::vector<Point>{{5, 5}}, 4, [](double) { return 3.0; }).boundingBox(), 3.5,
                 3.5, 6.5, 6.5);
    // Tapered capsule of width 2 from (0,0) to (10,0).
    expectBounds(Shapes::tapered(std::vector<Point>{{0, 0}, {10, 0}}, 2, 2, 8).boundingBox(), -1, -1, 11, 1);
    // A straight three-point line of constant width 3.2: a stadium 3.2 wide, line length + 3.2 long.
    const Path stadium = Shapes::variableStroke(std::vector<Point>{{0, 0}, {3, 0}, {6, 0}}, 3,
                                                [](double) { return 3.2; });
    expectBounds(stadium.boundingBox(), -1.6, -1.6, 7.6, 1.6);
    // A profile that ends at zero width gives a point there.
    const Path pointed = Shapes::tapered(std::vector<Point>{{0, 0}, {10, 0}}, 2, 0, 4);
    EXPECT_NEAR(pointed.boundingBox().maxX(), 10, 1e-3);
    EXPECT_FALSE(pointed.contains({9.9, 0.3}));
}

TEST(VariableStrokeTest, CoincidentPointsAndHairpinsStayFiniteAndSimple)
{
    const Path repeated = Shapes::tapered(std::vector<Point>{{0, 0}, {0, 0}, {4, 0}}, 1, 1, 1);
    const gfx::Rect r = repeated.boundingBox();
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.width));

    // A tight hairpin: the inner edge waits instead of looping, and the result has one outline that fills
    // the same under both rules (no self-crossing).
    const std::vector<Point> hairpin{{0, 0}, {6, 0}, {6.4, 0.6}, {0, 1.2}};
    const Path bent = Shapes::tapered(hairpin, 1.4, 1.4, 6);
    for (const Point probe : {Point{3, 0}, Point{3, 1.2}, Point{6.3, 0.6}, Point{3, 0.6}})
        EXPECT_EQ(bent.contains(probe), bent.contains(probe, gfx::FillRule::evenOdd)) << probe.x << "," << probe.y;
    EXPECT_TRUE(bent.contains({3, 0}));
}

TEST(PaintIdiomsTest, BlushColourStopsAtFullFlushWhileItsSizeKeepsGrowing)
{
    EXPECT_EQ(PaintIdioms::blushColor(StyleKit::blush, 0), StyleKit::blush);
    EXPECT_EQ(PaintIdioms::blushColor(StyleKit::blush, 1), StyleKit::fullBlush);
    EXPECT_EQ(PaintIdioms::blushColor(StyleKit::blush, 2), StyleKit::fullBlush);
    EXPECT_EQ(PaintIdioms::blushColor(StyleKit::blush, -1), StyleKit::blush);

    const struct {
        double flush;
        double rx, ry;
    } cases[] = {{0, 1.2, 0.68}, {1, 1.5, 0.816}, {2, 1.8, 0.952}, {-1, 0.9, 0.544}};
    for (const auto& c : cases) {
        RecordingCanvas canvas;
        PaintIdioms::blush(makePainter(canvas, MascotRenderTarget::color), {0, 0}, {1.2, 0.68}, 0, c.flush);
        ASSERT_EQ(canvas.fills().size(), 1u);
        expectBounds(canvas.fills()[0].bounds(), -c.rx, -c.ry, c.rx, c.ry, 1e-6);
    }
    RecordingCanvas templateCanvas;
    PaintIdioms::blush(makePainter(templateCanvas, MascotRenderTarget::menuBarTemplate), {0, 0}, {1, 1}, 0, 1);
    EXPECT_TRUE(templateCanvas.ops.empty());
}

TEST(PaintIdiomsTest, ShadeBandPaintsOnlyTheLowerStripOfTheShape)
{
    Raster raster(10, 10);
    PaintIdioms::shadeBand(makePainter(raster.canvas(), MascotRenderTarget::color), Path::rect({2, 2, 6, 6}), 1.1,
                           withAlpha(StyleKit::outline, 1));
    EXPECT_EQ(raster.alphaAt(5, 2.5), 255);
    EXPECT_EQ(raster.alphaAt(5, 3.5), 0);
    EXPECT_EQ(raster.alphaAt(5, 1.5), 0);
}

TEST(PaintIdiomsTest, BowedCurvesAndShapesRoundedByTheirStroke)
{
    // Bowing to the right of the chord's direction.
    expectNear(PaintIdioms::bowedControl({0, 0}, {2, 0}, 0.3), {1, -0.3});
    expectNear(PaintIdioms::bowedControl({0, 0}, {0, 2}, 0.5), {0.5, 1});
    // A degenerate chord stays finite.
    const Point still = PaintIdioms::bowedControl({1, 1}, {1, 1}, 0.3);
    EXPECT_TRUE(std::isfinite(still.x) && std::isfinite(still.y));

    const Path square = Path::rect({0, 0, 2, 2});
    expectBounds(PaintIdioms::roundedByStroke(square, 0.4).boundingBox(), -0.2, -0.2, 2.2, 2.2);
    EXPECT_EQ(PaintIdioms::roundedByStroke(square, 0), square);
}

TEST(CyclePulseTest, RaisedCosineBumpWrapsAroundTheCycle)
{
    EXPECT_DOUBLE_EQ(blip(0.3, 0.3, 0.25), 1);
    EXPECT_DOUBLE_EQ(blip(1.3, 0.3, 0.25), 1);
    EXPECT_NEAR(blip(0.425, 0.3, 0.25), 0.5, 1e-12);
    EXPECT_EQ(blip(0.55, 0.3, 0.25), 0);
    EXPECT_NEAR(blip(0.95, 0.05, 0.2), blip(0.15, 0.05, 0.2), 1e-12); // across the wrap
    EXPECT_NEAR(blip(-0.7, 0.3, 0.25), 1, 1e-12); // negative phases wrap too
}

} // namespace paint_kit_test
