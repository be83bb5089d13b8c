#include "Mascot/Characters/BodyRecording.h"
#include "Mascot/Characters/Cat/Cat.h"
#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/StyleKit.h"
#include "Mascot/Kit/Rigs/GallopTracks.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace cat_drawing_test {

using namespace testing;
using Kind = RecordingCanvas::Kind;
using Mouth = MascotExpression::Mouth;
constexpr MascotRenderTarget templ = MascotRenderTarget::menuBarTemplate;
constexpr MascotRenderTarget colour = MascotRenderTarget::color;

TEST(CatDrawing, EachTargetDrawsWithItsOwnProportions)
{
    const Cat cat(Cat::Variant::vadiz);
    const QuadrupedPose pose = GallopTracks::cat().pose(0.2);
    for (const auto& [target, radius] :
         {std::pair{templ, gfx::Size{5.2, 4.5}}, std::pair{colour, gfx::Size{5.4, 4.7}}}) {
        const auto body = recordBody(cat, pose, {}, target);
        const QuadrupedGeometry g = cat.solve(pose, target);
        const HeadFrame h = headFrame(g);
        EXPECT_EQ(body->anchors.headRadius, radius);
        EXPECT_EQ(body->anchors.headCenter, g.headCenter);
        EXPECT_EQ(body->anchors.headTop, h(-0.1, radius.height));
        EXPECT_EQ(body->anchors.snout, h(5.0, -1.3));
        EXPECT_EQ(body->anchors.back, g.frame.map({-1.0, 3.5}));
        EXPECT_EQ(body->anchors.rear, g.frame.map({-7.2, 0.6}));
        EXPECT_DOUBLE_EQ(body->anchors.backLength, 4.8 * pose.stretch);
        EXPECT_DOUBLE_EQ(body->anchors.backAngle, radians(pose.tilt));
        EXPECT_EQ(body->anchors.paw, g.frontNearLimb.paw);
        EXPECT_EQ(body->anchors.hatFit, MascotAnchors::HatFit::plain);
        // The body is the target's own outline.
        EXPECT_GE(indexOf(body->canvas, Kind::fill, g.body), 0);
    }
}

TEST(CatDrawing, TheExpressionsEarsAddToTheSweepBeforeSolving)
{
    const Cat cat(Cat::Variant::vadiz);
    for (const auto& [ears, offset] :
         {std::pair{MascotExpression::Ears::droop, 36.0}, std::pair{MascotExpression::Ears::back, 22.0},
          std::pair{MascotExpression::Ears::perk, -6.0}}) {
        QuadrupedPose swept = Cat::sit(0.5);
        swept.earBack += offset; // 2 + offset outside the flick
        MascotExpression expression;
        expression.ears = ears;
        EXPECT_EQ(bodyPixels(cat, Cat::sit(0.5), expression, templ), bodyPixels(cat, swept, {}, templ))
            << rawValue(ears);
    }
}

TEST(CatDrawing, ATailAtHalfInFrontStandsApartInFrontOfTheLegs)
{
    const Cat cat(Cat::Variant::vadiz);
    QuadrupedPose pose = Cat::sit(0.5);
    pose.tailInFront = 0.5;
    const QuadrupedGeometry g = cat.solve(pose, templ);
    const auto body = recordBody(cat, pose, {}, templ);
    const int gap = indexOf(body->canvas, Kind::stroke, g.tail, gfx::BlendMode::clear);
    ASSERT_GE(gap, 0);
    EXPECT_GT(gap, indexOf(body->canvas, Kind::fill, g.frontNear));

    pose.tailInFront = 0.49;
    const auto behind = recordBody(cat, pose, {}, templ);
    EXPECT_LT(indexOf(behind->canvas, Kind::stroke, g.tail, gfx::BlendMode::clear), 0);
    EXPECT_LT(indexOf(behind->canvas, Kind::fill, g.tail), indexOf(behind->canvas, Kind::fill, g.body));
}

TEST(CatDrawing, TheTemplateFaceIsTheEyeHolePlusATongueOnlyWhenItSticksOut)
{
    const Cat cat(Cat::Variant::vadiz);
    const QuadrupedPose pose = Cat::sit(0.5);
    const QuadrupedGeometry g = cat.solve(pose, templ);
    const HeadFrame h = headFrame(g);
    const auto plain = recordBody(cat, pose, {}, templ);
    for (const Mouth mouth : {Mouth::smile, Mouth::open})
        EXPECT_EQ(recordBody(cat, pose, {.mouth = mouth}, templ)->canvas.ops.size(), plain->canvas.ops.size());

    const auto tongue = recordBody(cat, pose, {.mouth = Mouth::tongue}, templ);
    const gfx::Path blob = PaintIdioms::turnedEllipse(h(4.75, -2.05), 0.62, 0.85, 0.2);
    EXPECT_GE(indexOf(tongue->canvas, Kind::stroke, blob, gfx::BlendMode::clear), 0);
    EXPECT_GE(indexOf(tongue->canvas, Kind::fill, blob), 0);
    // Nothing in any colour but black.
    for (const auto& op : tongue->canvas.ops) {
        if (op.color) {
            EXPECT_EQ(op.color->r + op.color->g + op.color->b, 0);
        }
    }
}

TEST(CatDrawing, BlushGrowsWithTheFlushWhileItsColourStopsAtFullFlush)
{
    const Cat cat(Cat::Variant::vadiz);
    const QuadrupedPose pose = Cat::sit(0.5);
    const QuadrupedGeometry g = cat.solve(pose, colour);
    const gfx::Point centre = headFrame(g)(1.7, -1.4);
    for (const double flush : {0.0, 1.0, 2.0}) {
        const auto body = recordBody(cat, pose, {.flush = flush}, colour);
        const RGBAColor expected = flush == 0 ? StyleKit::blush : StyleKit::fullBlush;
        const auto fill = fillIn(body->canvas, paintColor(expected));
        ASSERT_TRUE(fill) << flush;
        const gfx::Size extent = turnedExtent(1.25 * (1 + 0.25 * flush), 0.7 * (1 + 0.2 * flush), g.headAngle);
        EXPECT_NEAR(fill->bounds().midX(), centre.x, 1e-6);
        EXPECT_NEAR(fill->bounds().width, 2 * extent.width, 1e-3) << flush;
        EXPECT_NEAR(fill->bounds().height, 2 * extent.height, 1e-3) << flush;
    }
}

TEST(CatDrawing, OnlyTheGoldenCatWearsACrown)
{
    const QuadrupedPose pose = GallopTracks::cat().pose(0);
    const gfx::Color gold = paintColor(StyleKit::gold);
    EXPECT_TRUE(fillIn(recordBody(Cat(Cat::Variant::golden), pose, {}, colour)->canvas, gold));
    EXPECT_FALSE(fillIn(recordBody(Cat(Cat::Variant::vadiz), pose, {}, colour)->canvas, gold));
    // The crown is part of the golden cat's silhouette: it widens the measured bounds upwards.
    const auto golden = recordBody(Cat(Cat::Variant::golden), pose, {}, templ, true);
    const auto ginger = recordBody(Cat(Cat::Variant::vadiz), pose, {}, templ, true);
    EXPECT_GT(golden->recorder.rect.maxY(), ginger->recorder.rect.maxY());
    EXPECT_TRUE(golden->canvas.ops.empty());
}

TEST(CatFinish, GoldenSparklesPopAroundTheirMoments)
{
    const double u = 0.8;
    // At 0.1 the first sparkle is at full size and the others (0.35 away) are hidden.
    EXPECT_NEAR(*Cat::sparkleRadius(0.1, 0.1, 1.25, u), 1.25 * u, 1e-12);
    EXPECT_FALSE(Cat::sparkleRadius(0.1, 0.45, 1.0, u));
    EXPECT_FALSE(Cat::sparkleRadius(0.1, 0.75, 0.9, u));
    // At 0.35 the first has gone (0.25 away) and the second is 0.1 from its moment.
    EXPECT_FALSE(Cat::sparkleRadius(0.35, 0.1, 1.25, u));
    EXPECT_NEAR(*Cat::sparkleRadius(0.35, 0.45, 1.0, u), 0.6545084971874737 * u, 1e-12);
    // A faint sparkle shows at 0.35 unit as soon as its strength passes 0.05.
    EXPECT_NEAR(*Cat::sparkleRadius(0.3, 0.1, 0.2, u), 0.35 * u, 1e-12);
    EXPECT_FALSE(Cat::sparkleRadius(0.1 + 0.22, 0.1, 1.25, u));
    EXPECT_TRUE(Cat::sparkleRadius(0.1 + 0.2, 0.1, 1.25, u));
}

TEST(CatFinish, TheGingerCatLeavesTheCanvasAloneAndTheTemplateShowsOneSparkle)
{
    MascotAnchors anchors;
    anchors.headTop = {10, 14};
    anchors.rear = {2, 8};
    anchors.snout = {16, 10};
    anchors.bodyCenter = {8, 8};
    for (const MascotRenderTarget target : {templ, colour}) {
        RecordingCanvas canvas;
        Cat(Cat::Variant::vadiz).finish(anchors, 0.1, {&canvas, target, {}, 1, 0.1, nullptr});
        EXPECT_TRUE(canvas.ops.empty());
    }
    const Cat golden(Cat::Variant::golden);
    RecordingCanvas first;
    golden.finish(anchors, 0.1, {&first, templ, golden.palette(), 1, 0.1, nullptr});
    EXPECT_EQ(first.fills().size(), 1u);
    RecordingCanvas second;
    golden.finish(anchors, 0.45, {&second, templ, golden.palette(), 1, 0.45, nullptr});
    EXPECT_TRUE(second.ops.empty());
    // In colour the shine lands only on what is drawn.
    RecordingCanvas shine;
    golden.finish(anchors, 0.45, {&shine, colour, golden.palette(), 1, 0.45, nullptr});
    ASSERT_FALSE(shine.fills().empty());
    EXPECT_EQ(shine.fills().front().blend, gfx::BlendMode::sourceAtop);
}

} // namespace cat_drawing_test
} // namespace qelvane
