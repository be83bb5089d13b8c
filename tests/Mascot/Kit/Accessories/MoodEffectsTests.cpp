#include "Mascot/Kit/Accessories/AccessoryKit.h"
#include "Mascot/Kit/Accessories/PropRules.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/Shapes.h"
#include "Mascot/Paint/PaintFixtures.h"
#include "Mascot/Paint/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace mood_effects_test {

using namespace qelvane;
using namespace qelvane::testing;
using gfx::Path;
using gfx::Point;

namespace {

using Prop = std::function<void(const MascotAnchors&, const MascotPainter&, double)>;

RecordingCanvas record(const Prop& prop, MascotRenderTarget target, double phase, double unit = 1)
{
    RecordingCanvas canvas;
    prop(standInAnchors(), makePainter(canvas, target, nullptr, unit, phase), phase);
    return canvas;
}

void expectSameBounds(const gfx::Rect& a, const gfx::Rect& b, double tolerance = 1e-6)
{
    EXPECT_NEAR(a.minX(), b.minX(), tolerance);
    EXPECT_NEAR(a.minY(), b.minY(), tolerance);
    EXPECT_NEAR(a.maxX(), b.maxX(), tolerance);
    EXPECT_NEAR(a.maxY(), b.maxY(), tolerance);
}

// The bead point of the sweat: 142° on the head, pulled in to 98 %.
Point sweatBead(const MascotAnchors& a)
{
    return a.headCenter +
        PaintIdioms::turned(
               {-0.7880107536067219 * a.headRadius.width * 0.98, 0.6156614753256584 * a.headRadius.height * 0.98},
               a.headAngle);
}

} // namespace

TEST(MoodEffectsTest, SweatDropFliesBackAndShrinksOverHalfACycle)
{
    const double u = 0.5;
    const Point p = sweatBead(standInAnchors());
    const struct {
        double phase;
        Point offset; // in units
        double size;
    } cases[] = {{0, {-1.1, 0.9}, 0.5}, {0.4999999, {-4.7, 0.4}, 0.275}, {0.5, {-1.1, 0.9}, 0.5}};
    for (const auto& c : cases) {
        const RecordingCanvas canvas = record(AccessoryKit::sweat, color, c.phase, u);
        const auto fills = canvas.fills();
        ASSERT_EQ(fills.size(), 3u); // bead, drop, catchlight
        const Path expected = Shapes::teardrop(p + c.offset * u, c.size * u, 0.4363323129985824);
        expectSameBounds(fills[1].bounds(), expected.boundingBox(), 1e-5);
        EXPECT_EQ(fills[1].color, paintColor(StyleKit::sweat));
    }
}

TEST(MoodEffectsTest, SteamFadesInAndOutAndIsNeverOnTheTemplate)
{
    const RecordingCanvas start = record(AccessoryKit::steam, color, 0);
    const auto fills = start.fills();
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].color->a, 0); // first puff at t = 0
    EXPECT_NEAR(fills[2].color->a, 0.95, 1e-12); // second puff half a rise later
    EXPECT_NEAR(PropRules::steamOpacity(1.0), 0, 1e-12);
    EXPECT_NEAR(PropRules::steamOpacity(0.1), 0.5, 1e-12);
    EXPECT_NEAR(PropRules::steamOpacity(0.8), 0.5, 1e-12);
    EXPECT_TRUE(record(AccessoryKit::steam, templ, 0.3).ops.empty());
}

TEST(MoodEffectsTest, SparklesPopAroundTheirMomentAndTheTemplateSkipsTheRearOne)
{
    // At phase 0.5: sparkle 1 full size, sparkle 2 small (distance 0.3), sparkle 0 absent (0.35).
    const RecordingCanvas half = record(AccessoryKit::sparkles, color, 0.5);
    EXPECT_FALSE(half.paintsIn(paintColor(AccessoryKit::sparkleColors[0])));
    const int big = half.firstPaintIn(paintColor(AccessoryKit::sparkleColors[1]));
    const int small = half.firstPaintIn(paintColor(AccessoryKit::sparkleColors[2]));
    ASSERT_GE(big, 0);
    ASSERT_GE(small, 0);
    // The stars turn slowly with the unwrapped phase: 0.6 × 0.5 radians here.
    const MascotAnchors a = standInAnchors();
    const Path full = Shapes::sparkle(a.headTop + Point{4.2, 1.4}, 1.3, 0.28, 0.3);
    expectSameBounds(half.ops[std::size_t(big)].bounds(), full.boundingBox());
    const double pop = 0.35 + 0.65 * (std::cos(std::numbers::pi * 0.3 / 0.35) + 1) / 2;
    const Path popped = Shapes::sparkle(a.rear + Point{-1.0, 3.6}, 1.1 * pop, 0.28, 0.3);
    expectSameBounds(half.ops[std::size_t(small)].bounds(), popped.boundingBox());
    EXPECT_NEAR(pop, 0.382, 1e-3);
    EXPECT_EQ(PropRules::sparklePop(0.33), 0); // below the 0.36 pop threshold

    // At phase 0.8 only the rear sparkle is at full size: the template shows sparkle 1 alone.
    const RecordingCanvas rear = record(AccessoryKit::sparkles, templ, 0.8);
    EXPECT_EQ(rear.fills().size(), 1u);
    EXPECT_TRUE(rear.paintsIn(MascotPainter::black()));
}

TEST(MoodEffectsTest, SleepLettersRiseAndFadeAtBothEnds)
{
    const RecordingCanvas canvas = record(AccessoryKit::zzz, color, 0.1);
    const auto strokes = canvas.strokes();
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_NEAR(strokes[0].alpha, 0.1 / 0.15, 1e-12);
    EXPECT_EQ(strokes[1].alpha, 1); // half a cycle behind: t = 0.6
    EXPECT_EQ(strokes[0].style.width, 0.55);
    EXPECT_EQ(strokes[0].color, paintColor(StyleKit::zzz));
    EXPECT_NEAR(PropRules::zzzOpacity(0.875), 0.5, 1e-12);

    const auto templateStrokes = record(AccessoryKit::zzz, templ, 0.1).strokes();
    ASSERT_EQ(templateStrokes.size(), 2u);
    EXPECT_EQ(templateStrokes[0].style.width, 0.75);
    EXPECT_EQ(templateStrokes[0].color, MascotPainter::black());
}

TEST(MoodEffectsTest, SpeedLinesStreamBackAndFade)
{
    const MascotAnchors a = standInAnchors();
    const auto first = record(AccessoryKit::speedLines, color, 0).strokes();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NEAR(first[0].color->a, 0.75, 1e-12);
    EXPECT_NEAR(first[0].bounds().maxX(), a.rear.x - 0.8, 1e-12);
    EXPECT_NEAR(first[0].bounds().width, 3.4, 1e-12);
    const auto late = record(AccessoryKit::speedLines, color, 0.4999999).strokes();
    EXPECT_NEAR(late[0].color->a, 0.3, 1e-5);
    const auto black = record(AccessoryKit::speedLines, templ, 0).strokes();
    EXPECT_EQ(black[0].color, MascotPainter::black());
    EXPECT_EQ(black[0].style.width, 0.75);
}

TEST(MoodEffectsTest, PanicMarkIsOneSeparatedShapeBesideTheHead)
{
    const MascotAnchors a = standInAnchors();
    const RecordingCanvas canvas = record(AccessoryKit::panicMark, color, 0);
    const auto fills = canvas.fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, paintColor(AccessoryKit::alarm));
    const Point base{a.headTop.x + 2.6, a.headTop.y + 1.6};
    EXPECT_TRUE(fills[0].path.contains(base + Point{0, 2.2}));
    EXPECT_TRUE(fills[0].path.contains(base + Point{-0.12, 0.15}));
    EXPECT_TRUE(fills[0].path.contains(base + Point{0, 3.2}));
    EXPECT_FALSE(fills[0].path.contains(base + Point{1.2, 2.2}));
}

TEST(UmbrellaTest, TemplateIsOneSilhouetteWithRibsCutAndColourHasGores)
{
    const RecordingCanvas templateCanvas = record(AccessoryKit::umbrella, templ, 0);
    int clearStrokes = 0;
    for (const auto& op : templateCanvas.strokes())
        if (op.blend == gfx::BlendMode::clear && op.style.width == 0.6)
            ++clearStrokes;
    EXPECT_EQ(clearStrokes, 2);
    EXPECT_EQ(templateCanvas.strokes()[0].color, MascotPainter::black()); // the shaft, before the gap

    const RecordingCanvas colourCanvas = record(AccessoryKit::umbrella, color, 0);
    const auto strokes = colourCanvas.strokes();
    EXPECT_EQ(strokes[0].style.width, 1.2);
    EXPECT_EQ(strokes[1].color, paintColor(StyleKit::outline));
    EXPECT_TRUE(colourCanvas.paintsIn(paintColor(AccessoryKit::canopyB)));
    EXPECT_TRUE(colourCanvas.paintsIn(paintColor(withAlpha(StyleKit::white, 0.45))));
    // It does not animate.
    EXPECT_EQ(colourCanvas.ops.size(), record(AccessoryKit::umbrella, color, 0.37).ops.size());
    EXPECT_EQ(colourCanvas.inkBounds(), record(AccessoryKit::umbrella, color, 0.37).inkBounds());
}

TEST(UmbrellaTest, RainFallsBesideTheCanopyInColourOnly)
{
    const MascotAnchors a = standInAnchors();
    const auto strokes = record(AccessoryKit::rain, color, 0).strokes();
    ASSERT_EQ(strokes.size(), 6u);
    // The first streak starts 5.3 units above the head top, fully transparent.
    EXPECT_NEAR(strokes[0].bounds().maxY(), a.headTop.y + 5.3, 1e-9);
    EXPECT_NEAR(strokes[0].bounds().maxX(), a.headTop.x - 1 - 11, 1e-9);
    EXPECT_EQ(strokes[0].color->a, 0);
    EXPECT_EQ(PropRules::rainOpacity(0.15), 1);
    EXPECT_EQ(PropRules::rainOpacity(0.8), 1);
    EXPECT_NEAR(PropRules::rainOpacity(0.9), 0.5, 1e-12);
    EXPECT_TRUE(record(AccessoryKit::rain, templ, 0.3).ops.empty());
}

TEST(MoodEffectsTest, MeasuringRecordsOnlySeparatedShapes)
{
    const struct {
        const char* name;
        Prop prop;
        bool grows;
    } cases[] = {
        {"sweat", AccessoryKit::sweat, true},
        {"steam", AccessoryKit::steam, false},
        {"panicMark", AccessoryKit::panicMark, true},
        {"zzz", AccessoryKit::zzz, false},
        {"speedLines", AccessoryKit::speedLines, false},
        {"rain", AccessoryKit::rain, false},
        {"umbrella", AccessoryKit::umbrella, true},
    };
    for (const auto target : {templ, color}) {
        for (const auto& c : cases) {
            RecordingCanvas canvas;
            BoundsRecorder recorder;
            c.prop(standInAnchors(), makePainter(canvas, target, &recorder, 1, 0.2), 0.2);
            EXPECT_EQ(!recorder.rect.isNull(), c.grows) << c.name;
            EXPECT_TRUE(canvas.ops.empty()) << c.name;
        }
    }
}

} // namespace mood_effects_test
