#include "Mascot/Paint/PaintFixtures.h"
#include "Mascot/Paint/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace mascot_painter_test {

using namespace qelvane;
using namespace qelvane::testing;
using gfx::Path;
using Eyes = MascotExpression::Eyes;

namespace {

const Path body = Path::rect({0, 0, 10, 6});
const Path ear = Path::circle({9, 8}, 1.5);
const Path farAway = Path::circle({100, 100}, 1);

struct MeasureCase {
    std::string name;
    std::function<void(const MascotPainter&)> draw;
    gfx::Rect grown; // null: the recorder stays null
};

} // namespace

TEST(MascotPainterTest, OnlySilhouetteOperationsGrowTheRecorderAndNothingIsDrawnWhileMeasuring)
{
    const std::vector<MeasureCase> cases{
        {"fill", [](const MascotPainter& p) { p.fill(body, Tone::fill); }, body.boundingBox()},
        {"separate", [](const MascotPainter& p) { p.separate(body, Tone::shade); }, body.boundingBox()},
        {"limb",
         [](const MascotPainter& p) {
             p.limb(body, Tone::fill, farAway, MascotPainter::Crease{0.3, 1});
         },
         body.boundingBox()},
        {"head with ears, inner paths left out",
         [](const MascotPainter& p) {
             const MascotPainter::Ear ears[] = {{ear, Tone::shade}};
             const Path inner[] = {farAway};
             p.head(body, ears, inner, Tone::fill);
         },
         body.boundingBox().united(ear.boundingBox())},
        {"sticker", [](const MascotPainter& p) { p.sticker(body, StyleKit::tongue); }, gfx::Rect::null()},
        {"punch", [](const MascotPainter& p) { p.punch(body); }, gfx::Rect::null()},
        {"punchLine", [](const MascotPainter& p) { p.punchLine(body, 0.1); }, gfx::Rect::null()},
        {"highlight", [](const MascotPainter& p) { p.highlight(body, body); }, gfx::Rect::null()},
        {"eye",
         [](const MascotPainter& p) {
             p.eye({5, 3}, {1, 1.35}, {0.7, 1}, 0, Eyes::open);
         },
         gfx::Rect::null()},
        {"whiskers", [](const MascotPainter& p) { p.whiskers(std::vector<Path>{body}, 0.1); }, gfx::Rect::null()},
        {"tongueOut",
         [](const MascotPainter& p) {
             p.tongueOut(body, {0, 0}, {1, 1});
         },
         gfx::Rect::null()},
    };
    for (const auto target : {templ, color}) {
        for (const MeasureCase& c : cases) {
            SCOPED_TRACE(c.name + (target == templ ? " on the template" : " in colour"));
            RecordingCanvas canvas;
            BoundsRecorder recorder;
            c.draw(makePainter(canvas, target, &recorder));
            EXPECT_EQ(recorder.rect, c.grown);
            EXPECT_TRUE(canvas.ops.empty());
        }
    }
}

TEST(MascotPainterTest, SeparateFramesAPartWithAHalfUnitGapWhereFillMerges)
{
    for (const bool separated : {true, false}) {
        Raster raster(24, 12);
        const MascotPainter painter = makePainter(raster.canvas(), templ);
        painter.fill(Path::rect({0, 0, 24, 12}), Tone::fill);
        const Path part = Path::circle({10, 6}, 3);
        if (separated)
            painter.separate(part, Tone::fill);
        else
            painter.fill(part, Tone::fill);
        EXPECT_EQ(raster.alphaAt(10, 6), 255);
        EXPECT_EQ(raster.alphaAt(13.25, 6), separated ? 0 : 255) << "a quarter unit outside the edge";
        EXPECT_EQ(raster.alphaAt(13.8, 6), 255) << "beyond the gap";
    }
}

TEST(MascotPainterTest, PunchLineIsNeverThinnerThanSixTenthsOfAUnitAndOnlyCutsTheTemplate)
{
    Raster raster(20, 10);
    const MascotPainter painter = makePainter(raster.canvas(), templ, nullptr, 2);
    painter.fill(Path::rect({0, 0, 20, 10}), Tone::fill);
    painter.punchLine(Path::polyline(std::vector<gfx::Point>{{2, 5}, {18, 5}}), 0.1);
    // 0.6 × unit 2 = 1.2 wide: cut within 0.6 of the line.
    EXPECT_EQ(raster.alphaAt(10, 5.45), 0);
    EXPECT_EQ(raster.alphaAt(10, 4.55), 0);
    EXPECT_EQ(raster.alphaAt(10, 5.9), 255);

    RecordingCanvas canvas;
    makePainter(canvas, color).punchLine(body, 3);
    makePainter(canvas, color).punch(body);
    EXPECT_TRUE(canvas.ops.empty());
}

TEST(MascotPainterTest, LimbGetsItsGapOnlyOutsideTheBodyItCrosses)
{
    Raster raster(20, 10);
    const MascotPainter painter = makePainter(raster.canvas(), templ);
    painter.fill(Path::rect({0, 0, 20, 10}), Tone::fill);
    const Path over = Path::rect({0, 0, 10, 10});
    painter.limb(Path::rect({6, 2, 8, 2}), Tone::fill, over);
    EXPECT_EQ(raster.alphaAt(12, 4.25), 0) << "gap outside the body";
    EXPECT_EQ(raster.alphaAt(8, 4.25), 255) << "no gap inside it";
    EXPECT_EQ(raster.alphaAt(12, 3), 255);
}

TEST(MascotPainterTest, LimbOutlineShowsOnlyOutsideTheBodyAndTheCreaseOnlyInsideIt)
{
    const Path limb = Path::rect({4, 4, 4, 2});
    struct Case {
        Path over;
        bool crease;
        bool outlineAbove; // ink a tenth of a unit above the limb's top edge
    };
    const std::vector<Case> cases{
        {Path::rect({0, 0, 20, 10}), false, false}, // wholly inside: no outline
        {Path::rect({0, 0, 20, 10}), true, true}, // the faint crease straddles the edge inside the body
        {farAway, true, true}, // wholly outside: outline and no crease
    };
    for (const Case& c : cases) {
        Raster raster(20, 10);
        const std::optional<MascotPainter::Crease> crease = c.crease ? std::optional(MascotPainter::Crease{0.5, 1})
                                                                     : std::nullopt;
        makePainter(raster.canvas(), color).limb(limb, Tone::fill, c.over, crease);
        EXPECT_EQ(raster.alphaAt(6, 6.15) > 0, c.outlineAbove);
        EXPECT_EQ(raster.alphaAt(6, 5), 255);
    }

    RecordingCanvas canvas;
    makePainter(canvas, color).limb(limb, Tone::shade, Path::rect({0, 0, 20, 10}), MascotPainter::Crease{0.4, 2});
    const auto strokes = canvas.strokes();
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[1].color->a, 0.4);
    EXPECT_EQ(strokes[1].style.width, 1.0); // unit × 0.5 × 2
    EXPECT_EQ(canvas.fills().at(0).color, paintColor(distinctPalette().shade));
}

TEST(MascotPainterTest, StickerPaintsColourEvenOnTheTemplate)
{
    RecordingCanvas canvas;
    makePainter(canvas, templ).sticker(body, StyleKit::tongue);
    ASSERT_EQ(canvas.ops.size(), 2u);
    EXPECT_EQ(canvas.ops[0].kind, RecordingCanvas::Kind::stroke);
    EXPECT_EQ(canvas.ops[0].style.width, 0.5);
    EXPECT_EQ(canvas.ops[1].color, paintColor(StyleKit::tongue));
}

TEST(MascotPainterTest, HeadWithoutEarsIsSeparateOnTheTemplateAndStickerInColour)
{
    const auto signature = [](const RecordingCanvas& canvas) {
        std::vector<std::string> out;
        for (const auto& op : canvas.ops)
            out.push_back(std::to_string(int(op.kind)) + "/" + std::to_string(int(op.blend)) + "/" +
                          std::to_string(op.color ? op.color->r + op.color->g * 7 + op.color->a * 13 : -1));
        return out;
    };
    for (const auto target : {templ, color}) {
        RecordingCanvas asHead, asPart;
        makePainter(asHead, target).head(body, {}, {}, Tone::accent);
        if (target == templ)
            makePainter(asPart, target).separate(body, Tone::accent);
        else
            makePainter(asPart, target).sticker(body, distinctPalette().accent);
        EXPECT_EQ(signature(asHead), signature(asPart));
    }
}

TEST(MascotPainterTest, ColourHeadDrawsEarsThenInnerPatchesThenTheHead)
{
    RecordingCanvas canvas;
    const MascotPainter::Ear ears[] = {{ear, Tone::shade}};
    const Path inner[] = {Path::circle({9, 8}, 0.7)};
    makePainter(canvas, color).head(body, ears, inner, Tone::fill);
    const auto fills = canvas.fills();
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].color, paintColor(distinctPalette().shade));
    EXPECT_EQ(fills[1].color, paintColor(distinctPalette().inner));
    EXPECT_EQ(fills[2].color, paintColor(distinctPalette().fill));
}

TEST(MascotPainterTest, HalfEyeKeepsOnlyItsLowerPartInItsOwnTurnedFrameAndDrawsTheLid)
{
    for (const double angle : {0.0, std::numbers::pi / 2}) {
        Raster raster(20, 20);
        makePainter(raster.canvas(), color).eye({10, 10}, {2, 2}, {1, 1}, angle, Eyes::half);
        // "Up" in the eye's frame is +y unturned and -x turned a quarter.
        const gfx::Point up = angle == 0 ? gfx::Point{0, 1} : gfx::Point{-1, 0};
        const auto at = [&](double along) { return gfx::Point{10 + up.x * along, 10 + up.y * along}; };
        EXPECT_EQ(raster.alphaAt(at(1.5).x, at(1.5).y), 0) << "above the lid";
        EXPECT_EQ(raster.alphaAt(at(-1).x, at(-1).y), 255) << "lower eye";
        const gfx::Color lid = raster.colorAt(at(0.52).x, at(0.52).y);
        EXPECT_NEAR(lid.r, StyleKit::outline.r, 0.02) << "lid line";
    }
}

TEST(MascotPainterTest, TemplateEyesAreCutOutOfTheInk)
{
    struct Case {
        Eyes state;
        gfx::Point hole; // offset from the eye centre that is cut
        gfx::Point solid; // offset that keeps its ink
    };
    const std::vector<Case> cases{
        {Eyes::open, {0, 0}, {0, 1.3}},       {Eyes::wide, {0, 1.1}, {0, 1.4}},   {Eyes::half, {0, -0.5}, {0, 0.5}},
        {Eyes::closed, {0, -0.35}, {0, 0.6}}, {Eyes::happy, {0, 0.4}, {0, -0.6}},
    };
    for (const Case& c : cases) {
        Raster raster(20, 10);
        const MascotPainter painter = makePainter(raster.canvas(), templ);
        painter.fill(Path::rect({0, 0, 20, 10}), Tone::fill);
        painter.eye({10, 5}, {2, 2}, {0.7, 1.0}, 0, c.state);
        EXPECT_EQ(raster.alphaAt(10 + c.hole.x, 5 + c.hole.y), 0) << int(c.state);
        EXPECT_EQ(raster.alphaAt(10 + c.solid.x, 5 + c.solid.y), 255) << int(c.state);
    }
}

TEST(MascotPainterTest, ColourEyeGlowsAndCatchesLight)
{
    Raster raster(20, 20);
    makePainter(raster.canvas(), color).eye({10, 10}, {2, 2}, {1, 1}, 0, Eyes::open);
    const gfx::Color glow = raster.colorAt(10 - 0.2, 10 - 1.6);
    EXPECT_NEAR(glow.b, distinctPalette().eyeGlow.b, 0.02);
    const gfx::Color catchlight = raster.colorAt(10 + 0.7, 10 + 0.72);
    EXPECT_NEAR(catchlight.r, 1.0, 0.02);
    EXPECT_NEAR(catchlight.g, 1.0, 0.02);
}

TEST(MascotPainterTest, DetailsWithTheirOwnAlphaKeepIt)
{
    RecordingCanvas canvas;
    const MascotPainter painter = makePainter(canvas, color);
    painter.whiskers(std::vector<Path>{body}, 0.12);
    painter.highlight(ear, body);
    painter.tongueOut(body, {0, 0}, {1, 0});
    const auto strokes = canvas.strokes();
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_EQ(strokes[0].color->a, 0.55);
    EXPECT_EQ(strokes[0].style.width, 0.12);
    EXPECT_EQ(canvas.fills()[0].color, paintColor(StyleKit::highlight));
    EXPECT_EQ(canvas.fills()[0].clipDepth, 1);
    EXPECT_EQ(strokes[2].style.width, 0.14);
    EXPECT_DOUBLE_EQ(strokes[2].color->a, 0.5);
}

} // namespace mascot_painter_test
