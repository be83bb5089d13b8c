#include "Mascot/Characters/BodyRecording.h"
#include "Mascot/Characters/Fox/Fox.h"
#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/Shapes.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace fox_tail_test {

using namespace testing;
using Kind = RecordingCanvas::Kind;
constexpr MascotRenderTarget templ = MascotRenderTarget::menuBarTemplate;
constexpr MascotRenderTarget colour = MascotRenderTarget::color;

const std::vector<gfx::Point> line{{0, 0}, {-2.5, 1}, {-5, 1.5}, {-7.5, 1}, {-9.5, 0}};

TEST(FoxTail, SwellsToItsFullestAtFiftyEightPercentAndEndsTwoWide)
{
    for (const auto& [a, b] : {std::pair{1.6, 4.6}, std::pair{1.5, 4.0}}) {
        EXPECT_DOUBLE_EQ(Fox::tailWidth(0, a, b), a);
        EXPECT_NEAR(Fox::tailWidth(0.58 - 1e-12, a, b), b, 1e-9);
        EXPECT_DOUBLE_EQ(Fox::tailWidth(0.58, a, b), b);
        EXPECT_NEAR(Fox::tailWidth(0.58 + 1e-12, a, b), b, 1e-9);
        EXPECT_DOUBLE_EQ(Fox::tailWidth(1, a, b), 2.0);
        EXPECT_GT(Fox::tailWidth(0.3, a, b), a);
        EXPECT_LT(Fox::tailWidth(0.3, a, b), b);
    }
    // The icon's tail is slimmer than the illustration's.
    EXPECT_LT(Fox::tailPath(line, true).boundingBox().height, Fox::tailPath(line, false).boundingBox().height);
}

TEST(FoxTail, TheWhiteTipStartsAtSeventyTwoPercentOfTheSmoothedLine)
{
    EXPECT_EQ(Shapes::smoothPolyline(line, 8).size(), 33u);
    EXPECT_EQ(Fox::tipStart(33), 23u);
}

TEST(FoxTail, MeasuringRecordsTheOutlineOnly)
{
    const Fox fox;
    const gfx::Path path = Fox::tailPath(line, false);
    for (const MascotRenderTarget target : {templ, colour}) {
        RecordingCanvas canvas;
        BoundsRecorder recorder;
        Fox::drawTail(path, line, MascotPainter({&canvas, target, fox.palette(), 1, 0, &recorder}), true);
        EXPECT_TRUE(canvas.ops.empty());
        EXPECT_EQ(recorder.rect, path.boundingBox());
    }
}

TEST(FoxTail, TheTemplateTailIsOneSolidShape)
{
    const Fox fox;
    const gfx::Path path = Fox::tailPath(line, true);
    RecordingCanvas behind;
    Fox::drawTail(path, line, MascotPainter({&behind, templ, fox.palette(), 1, 0, nullptr}), false);
    ASSERT_EQ(behind.ops.size(), 1u);
    EXPECT_EQ(behind.ops[0].path, path);

    RecordingCanvas front;
    Fox::drawTail(path, line, MascotPainter({&front, templ, fox.palette(), 1, 0, nullptr}), true);
    EXPECT_EQ(indexOf(front, Kind::stroke, path, gfx::BlendMode::clear), 0);
    EXPECT_EQ(front.fills().size(), 1u);
}

TEST(FoxTail, InColourTheTipIsWhiteWithThreeTuftsAndTheUndersideShaded)
{
    const Fox fox;
    const gfx::Path path = Fox::tailPath(line, false);
    RecordingCanvas canvas;
    Fox::drawTail(path, line, MascotPainter({&canvas, colour, fox.palette(), 1, 0, nullptr}), false);
    int white = 0;
    for (const auto& op : canvas.fills())
        white += op.color == paintColor(fox.palette().secondary);
    EXPECT_EQ(white, 4); // the band and three tufts
    EXPECT_TRUE(fillIn(canvas, paintColor(withAlpha(fox.palette().shade, 0.3))));
    EXPECT_TRUE(fillIn(canvas, paintColor(fox.palette().highlight)));

    // A line too short to smooth into five points keeps only the outline.
    const std::vector<gfx::Point> stub{{0, 0}, {-3, 1}};
    RecordingCanvas shortTail;
    Fox::drawTail(Fox::tailPath(stub, false), stub, MascotPainter({&shortTail, colour, fox.palette(), 1, 0, nullptr}),
                  false);
    EXPECT_EQ(shortTail.fills().size(), 1u);
}

} // namespace fox_tail_test
} // namespace qelvane
