#include "Mascot/Characters/BodyRecording.h"
#include "Mascot/Characters/Shiba/Shiba.h"
#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/StyleKit.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace shiba_drawing_test {

using namespace testing;
using Kind = RecordingCanvas::Kind;
using Eyes = MascotExpression::Eyes;
using Mouth = MascotExpression::Mouth;
constexpr MascotRenderTarget templ = MascotRenderTarget::menuBarTemplate;
constexpr MascotRenderTarget colour = MascotRenderTarget::color;

TEST(ShibaDrawing, EarsOfTheExpressionAddToTheSleepingSweep)
{
    const Shiba shiba;
    for (const auto& [ears, sweep] :
         {std::pair{MascotExpression::Ears::droop, 52.0}, std::pair{MascotExpression::Ears::perk, 12.0},
          std::pair{MascotExpression::Ears::back, 42.0}}) {
        QuadrupedPose swept = Shiba::sleep(0.3);
        ASSERT_EQ(swept.earBack, 18);
        swept.earBack = sweep;
        MascotExpression expression;
        expression.ears = ears;
        EXPECT_EQ(bodyPixels(shiba, Shiba::sleep(0.3), expression, colour), bodyPixels(shiba, swept, {}, colour))
            << rawValue(ears);
    }
}

TEST(ShibaDrawing, PantsForATongueOrAnOpenMouthWithWideEyes)
{
    EXPECT_TRUE(Shiba::pants({Eyes::open, {}, Mouth::tongue, 0}));
    EXPECT_TRUE(Shiba::pants({Eyes::wide, {}, Mouth::open, 0}));
    EXPECT_FALSE(Shiba::pants({Eyes::open, {}, Mouth::open, 0}));
    EXPECT_FALSE(Shiba::pants({Eyes::wide, {}, Mouth::smile, 0}));
    EXPECT_FALSE(Shiba::pants({Eyes::happy, {}, Mouth::neutral, 0}));
}

TEST(ShibaDrawing, TheTongueHangsBelowTheHeadAndWagsTwicePerCycle)
{
    const double a = 0.2;
    EXPECT_NEAR(Shiba::tongueAngle(a, Mouth::open, 0), a - radians(78), 1e-12);
    EXPECT_NEAR(Shiba::tongueAngle(a, Mouth::tongue, 0), a - radians(78), 1e-12);
    EXPECT_NEAR(Shiba::tongueAngle(a, Mouth::open, 0.125), a - radians(78) + radians(14), 1e-12);
    EXPECT_NEAR(Shiba::tongueAngle(a, Mouth::tongue, 0.125), a - radians(78) + radians(9), 1e-12);
    EXPECT_NEAR(Shiba::tongueAngle(a, Mouth::tongue, 0.625), Shiba::tongueAngle(a, Mouth::tongue, 0.125), 1e-12);
}

TEST(ShibaDrawing, TheTemplateShowsAPantingTongueApartAndNoOtherMouth)
{
    const Shiba shiba;
    const QuadrupedPose pose = Shiba::run(0.3);
    const std::size_t plain = recordBody(shiba, pose, {}, templ)->canvas.ops.size();
    EXPECT_EQ(recordBody(shiba, pose, {Eyes::open, {}, Mouth::smile, 0}, templ)->canvas.ops.size(), plain);
    EXPECT_EQ(recordBody(shiba, pose, {Eyes::open, {}, Mouth::open, 0}, templ)->canvas.ops.size(), plain);

    const QuadrupedGeometry g = shiba.solve(pose, templ);
    const gfx::Path tongue = Shiba::tongueOutline(headFrame(g), Mouth::tongue, 0.4);
    const auto panting = recordBody(shiba, pose, {Eyes::open, {}, Mouth::tongue, 0}, templ, false, 0.4);
    EXPECT_GE(indexOf(panting->canvas, Kind::stroke, tongue, gfx::BlendMode::clear), 0);
    EXPECT_GE(indexOf(panting->canvas, Kind::fill, tongue), 0);
}

TEST(ShibaDrawing, ColourMouthsAndTongue)
{
    const Shiba shiba;
    const QuadrupedPose pose = Shiba::run(0.3);
    const gfx::Color mouthInk = paintColor(StyleKit::mouthInk);
    // Only the neutral mouth is the closed curve; every other mouth is the open one.
    EXPECT_FALSE(fillIn(recordBody(shiba, pose, {Eyes::open, {}, Mouth::neutral, 0}, colour)->canvas, mouthInk));
    EXPECT_TRUE(fillIn(recordBody(shiba, pose, {Eyes::open, {}, Mouth::smile, 0}, colour)->canvas, mouthInk));
    // An open mouth with open eyes does not pant; with wide eyes the tongue hangs out.
    const QuadrupedGeometry g = shiba.solve(pose, colour);
    const gfx::Path tongue = Shiba::tongueOutline(headFrame(g), Mouth::open, 0);
    EXPECT_LT(indexOf(recordBody(shiba, pose, {Eyes::open, {}, Mouth::open, 0}, colour)->canvas, Kind::fill, tongue),
              0);
    EXPECT_GE(indexOf(recordBody(shiba, pose, {Eyes::wide, {}, Mouth::open, 0}, colour)->canvas, Kind::fill, tongue),
              0);
}

TEST(ShibaDrawing, BlushGrowsWithTheFlushWhileItsColourStopsAtFullFlush)
{
    const Shiba shiba;
    const QuadrupedPose pose = Shiba::sit(0.5);
    const QuadrupedGeometry g = shiba.solve(pose, colour);
    struct Row {
        double flush;
        RGBAColor colour;
        double rx, ry;
    };
    for (const Row& row : {Row{0, StyleKit::blush, 1.2, 0.68}, Row{1, StyleKit::fullBlush, 1.5, 0.816},
                           Row{2, StyleKit::fullBlush, 1.8, 0.952}}) {
        const auto fill = fillIn(recordBody(shiba, pose, {.flush = row.flush}, colour)->canvas, paintColor(row.colour));
        ASSERT_TRUE(fill) << row.flush;
        const gfx::Size extent = turnedExtent(row.rx, row.ry, g.headAngle);
        EXPECT_NEAR(fill->bounds().width, 2 * extent.width, 1e-3) << row.flush;
        EXPECT_NEAR(fill->bounds().height, 2 * extent.height, 1e-3) << row.flush;
        EXPECT_NEAR(fill->bounds().midY(), headFrame(g)(1.25, -1.25).y, 1e-6);
    }
}

TEST(ShibaDrawing, TheCurlGoesBeforeTheBodyWhenBehindAndAfterItsSheenWhenInFront)
{
    const Shiba shiba;
    for (const MascotRenderTarget target : {templ, colour}) {
        const QuadrupedPose sitting = Shiba::sit(0.5);
        const QuadrupedGeometry gs = shiba.solve(sitting, target);
        const Shiba::Curl back = Shiba::curlParts(gs, sitting, shiba.rigFor(target), target == templ);
        const auto seated = recordBody(shiba, sitting, {}, target);
        const int curl = indexOf(seated->canvas, Kind::fill, back.path);
        ASSERT_GE(curl, 0);
        EXPECT_LT(curl, indexOf(seated->canvas, Kind::fill, gs.body));
        EXPECT_GT(curl, indexOf(seated->canvas, Kind::fill, gs.hindFar));

        const QuadrupedPose running = Shiba::run(0.3);
        const QuadrupedGeometry gr = shiba.solve(running, target);
        const Shiba::Curl front = Shiba::curlParts(gr, running, shiba.rigFor(target), target == templ);
        const auto runner = recordBody(shiba, running, {}, target);
        const int over = indexOf(runner->canvas, Kind::fill, front.path);
        EXPECT_GT(over, indexOf(runner->canvas, Kind::fill, gr.body));
        EXPECT_LT(over, indexOf(runner->canvas, Kind::fill, gr.hindNear));
    }
}

TEST(ShibaDrawing, AnchorsComeFromTheTargetsRig)
{
    const Shiba shiba;
    const QuadrupedPose pose = Shiba::run(0.1);
    for (const auto& [target, radius, eye] : {std::tuple{templ, gfx::Size{4.8, 4.3}, gfx::Point{1.9, 0.55}},
                                              std::tuple{colour, gfx::Size{5.0, 4.6}, gfx::Point{2.0, 0.65}}}) {
        const QuadrupedGeometry g = shiba.solve(pose, target);
        const HeadFrame h = headFrame(g);
        const MascotAnchors anchors = recordBody(shiba, pose, {}, target)->anchors;
        EXPECT_EQ(anchors.headRadius, radius);
        EXPECT_EQ(anchors.headTop, h(-0.2, radius.height));
        EXPECT_EQ(anchors.eye, h(eye.x, eye.y));
        EXPECT_EQ(anchors.snout, h(5.6, -2.4));
        EXPECT_EQ(anchors.back, g.frame.map({1.3, 3.7}));
        EXPECT_EQ(anchors.rear, g.frame.map({-6.8, 0.6}));
        EXPECT_DOUBLE_EQ(anchors.backLength, 4.4 * pose.stretch);
    }
}

} // namespace shiba_drawing_test
} // namespace qelvane
