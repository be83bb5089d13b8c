#include "Mascot/Characters/BodyRecording.h"
#include "Mascot/Characters/Fox/Fox.h"
#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/StyleKit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qelvane {
namespace fox_drawing_test {

using namespace testing;
using Kind = RecordingCanvas::Kind;
using Mouth = MascotExpression::Mouth;
constexpr MascotRenderTarget templ = MascotRenderTarget::menuBarTemplate;
constexpr MascotRenderTarget colour = MascotRenderTarget::color;

struct Layers {
    int tail = -1;
    int farLeg = -1;
    int nearLeg = -1;
    int head = -1;
};

Layers layersOf(const Fox& fox, const QuadrupedPose& pose, MascotRenderTarget target)
{
    const QuadrupedGeometry g = fox.solve(pose, target);
    const auto body = recordBody(fox, pose, {}, target);
    return {indexOf(body->canvas, Kind::fill, Fox::tailPath(g.tailLine, target == templ)),
            indexOf(body->canvas, Kind::fill, g.frontFar), indexOf(body->canvas, Kind::fill, g.frontNear),
            indexOf(body->canvas, Kind::fill, Fox::headShape(g, fox.rigFor(target)))};
}

TEST(FoxDrawing, TheTailIsDrawnFirstInFrontOfTheLegsOrOverTheFaceByPose)
{
    const Fox fox;
    for (const MascotRenderTarget target : {templ, colour}) {
        for (const QuadrupedPose& running : {Fox::run(0.3), Fox::stretch(), Fox::jump(0.5)}) {
            const Layers run = layersOf(fox, running, target);
            ASSERT_GE(run.tail, 0);
            EXPECT_LT(run.tail, run.farLeg);
        }
        const Layers sit = layersOf(fox, Fox::sit(0.5), target);
        EXPECT_GT(sit.tail, sit.nearLeg);
        EXPECT_LT(sit.tail, sit.head);
        const Layers sleep = layersOf(fox, Fox::sleep(0.5), target);
        EXPECT_GT(sleep.tail, sleep.head);
        if (target == colour) {
            // After the face too: the blush is under the tail.
            const auto body = recordBody(fox, Fox::sleep(0.5), {}, target);
            const gfx::Color blush = paintColor(StyleKit::blush);
            int blushAt = -1;
            for (std::size_t i = 0; i < body->canvas.ops.size(); ++i)
                if (body->canvas.ops[i].color == blush)
                    blushAt = static_cast<int>(i);
            EXPECT_GT(sleep.tail, blushAt);
            EXPECT_GE(blushAt, 0);
        }
        QuadrupedPose curledBeside = Fox::sleep(0.5);
        curledBeside.extra = {0};
        const Layers beside = layersOf(fox, curledBeside, target);
        EXPECT_LT(beside.tail, beside.head);
    }
}

TEST(FoxDrawing, SpeedLinesStartBehindATailThatStreamsOutFurtherThanTheBody)
{
    const Fox fox;
    for (const QuadrupedPose& pose : {Fox::run(0.1), Fox::sit(0.5)}) {
        const QuadrupedGeometry g = fox.solve(pose, colour);
        double least = g.frame.map({-7, 0}).x;
        for (const gfx::Point& p : g.tailLine)
            least = std::min(least, p.x);
        const MascotAnchors anchors = recordBody(fox, pose, {}, colour)->anchors;
        EXPECT_DOUBLE_EQ(anchors.rear.x, least);
        EXPECT_DOUBLE_EQ(anchors.rear.y, g.frame.map({0, 0.6}).y);
    }
    // The run streams its tail out behind the body.
    const QuadrupedGeometry g = fox.solve(Fox::run(0.1), colour);
    EXPECT_LT(recordBody(fox, Fox::run(0.1), {}, colour)->anchors.rear.x, g.frame.map({-7, 0}).x);
}

TEST(FoxDrawing, DroopingEarsAndTheirTipsTurnTogether)
{
    const Fox fox;
    QuadrupedPose swept = Fox::run(0.3);
    swept.earBack += 34;
    MascotExpression droop;
    droop.ears = MascotExpression::Ears::droop;
    EXPECT_EQ(bodyPixels(fox, Fox::run(0.3), droop, colour), bodyPixels(fox, swept, {}, colour));
    EXPECT_NE(bodyPixels(fox, Fox::run(0.3), droop, colour), bodyPixels(fox, Fox::run(0.3), {}, colour));
}

TEST(FoxDrawing, BlushAtFullFlushAndBeyond)
{
    const Fox fox;
    const QuadrupedPose pose = Fox::sit(0.5);
    const QuadrupedGeometry g = fox.solve(pose, colour);
    for (const auto& [flush, rx, ry] : {std::tuple{1.0, 1.4375, 0.78}, std::tuple{2.0, 1.725, 0.91}}) {
        const auto fill = fillIn(recordBody(fox, pose, {.flush = flush}, colour)->canvas,
                                 paintColor(StyleKit::fullBlush));
        ASSERT_TRUE(fill);
        const gfx::Size extent = turnedExtent(rx, ry, g.headAngle);
        EXPECT_NEAR(fill->bounds().width, 2 * extent.width, 1e-3);
        EXPECT_NEAR(fill->bounds().height, 2 * extent.height, 1e-3);
    }
}

TEST(FoxDrawing, TheTemplateShowsATongueApartAndNoOtherFaceMark)
{
    const Fox fox;
    const QuadrupedPose pose = Fox::run(0.2);
    const std::size_t plain = recordBody(fox, pose, {}, templ)->canvas.ops.size();
    EXPECT_EQ(recordBody(fox, pose, {.mouth = Mouth::open}, templ)->canvas.ops.size(), plain);
    const QuadrupedGeometry g = fox.solve(pose, templ);
    const gfx::Path tongue = PaintIdioms::turnedEllipse(headFrame(g)(fox.iconRig().headRadius.width + 0.6, -2.55), 0.58,
                                                        0.82, 0.25);
    const auto out = recordBody(fox, pose, {.mouth = Mouth::tongue}, templ);
    EXPECT_GE(indexOf(out->canvas, Kind::stroke, tongue, gfx::BlendMode::clear), 0);
    EXPECT_GE(indexOf(out->canvas, Kind::fill, tongue), 0);
}

TEST(FoxDrawing, MeasuringDrawsNothingAndReturnsTheSameAnchors)
{
    const Fox fox;
    for (const MascotRenderTarget target : {templ, colour})
        for (const QuadrupedPose& pose : {Fox::run(0.4), Fox::sleep(0.2), Fox::sit(0.3)}) {
            const auto measured = recordBody(fox, pose, {.mouth = Mouth::tongue}, target, true);
            const auto drawn = recordBody(fox, pose, {.mouth = Mouth::tongue}, target, false);
            EXPECT_TRUE(measured->canvas.ops.empty());
            EXPECT_FALSE(measured->recorder.rect.isNull());
            EXPECT_EQ(measured->anchors, drawn->anchors);
        }
}

} // namespace fox_drawing_test
} // namespace qelvane
