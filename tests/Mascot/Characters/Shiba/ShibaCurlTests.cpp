#include "Mascot/Characters/BodyRecording.h"
#include "Mascot/Characters/Shiba/Shiba.h"
#include "Mascot/Kit/Paint/PaintColor.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace shiba_curl_test {

using namespace testing;
using Kind = RecordingCanvas::Kind;
constexpr MascotRenderTarget templ = MascotRenderTarget::menuBarTemplate;
constexpr MascotRenderTarget colour = MascotRenderTarget::color;

// A level body and a pose whose tail list is `tail`.
QuadrupedPose levelPose(std::vector<double> tail)
{
    QuadrupedPose pose;
    pose.tail = std::move(tail);
    return pose;
}

Shiba::Curl curlOf(const QuadrupedPose& pose, MascotRenderTarget target)
{
    const Shiba shiba;
    return Shiba::curlParts(shiba.solve(pose, target), pose, shiba.rigFor(target), target == templ);
}

bool punchesAnEye(const Shiba::Curl& curl)
{
    RecordingCanvas canvas;
    const Shiba shiba;
    Shiba::drawCurl(curl, MascotPainter({&canvas, templ, shiba.palette(), 1, 0, nullptr}));
    return indexOf(canvas, Kind::fill, gfx::Path::circle(curl.hole, curl.holeRadius), gfx::BlendMode::clear) >= 0;
}

bool shadesTheEye(const Shiba::Curl& curl)
{
    RecordingCanvas canvas;
    const Shiba shiba;
    Shiba::drawCurl(curl, MascotPainter({&canvas, colour, shiba.palette(), 1, 0, nullptr}));
    return indexOf(canvas, Kind::fill, gfx::Path::circle(curl.hole, 1.1 * curl.holeRadius)) >= 0;
}

TEST(ShibaCurl, AnEmptyTailListCurlsInFrontFromTheRigsRoot)
{
    struct Row {
        MascotRenderTarget target;
        gfx::Point first, last;
    };
    for (const Row& row :
         {Row{templ, {0.0933, 0.2005}, {1.1542, 0.4068}}, Row{colour, {0.083, 0.1848}, {1.1204, 0.3959}}}) {
        const Shiba shiba;
        const QuadrupedPose pose = levelPose({});
        const QuadrupedGeometry g = shiba.solve(pose, row.target);
        const Shiba::Curl curl = Shiba::curlParts(g, pose, shiba.rigFor(row.target), row.target == templ);
        const gfx::Point root = g.frame.map(shiba.rigFor(row.target).tailRoot);
        ASSERT_EQ(curl.line.size(), 12u);
        ASSERT_EQ(curl.inner.size(), 11u);
        EXPECT_NEAR(curl.line[1].x - root.x, row.first.x, 1e-3);
        EXPECT_NEAR(curl.line[1].y - root.y, row.first.y, 1e-3);
        EXPECT_NEAR(curl.line[11].x - root.x, row.last.x, 1e-3);
        EXPECT_NEAR(curl.line[11].y - root.y, row.last.y, 1e-3);
        EXPECT_FALSE(curl.behind);
        EXPECT_EQ(curl.uncurl, 0);
        EXPECT_NEAR(curl.holeRadius, row.target == templ ? 0.72 : 0.85 * 0.86, 1e-12);
    }
}

TEST(ShibaCurl, UncurlingEasesAndAHalfUncurledTailStaysInFront)
{
    const Shiba::Curl offline = curlOf(levelPose({0, 0, 1, 0.5, 0, 0}), templ);
    EXPECT_DOUBLE_EQ(offline.uncurl, 0.5);
    EXPECT_FALSE(offline.behind);
    EXPECT_FALSE(punchesAnEye(offline));
    EXPECT_FALSE(shadesTheEye(curlOf(levelPose({0, 0, 1, 0.5, 0, 0}), colour)));

    const Shiba::Curl tired = curlOf(levelPose({0, 0, 1, 0.85, 0, 0}), templ);
    EXPECT_NEAR(tired.uncurl, 0.93925, 1e-12);
    EXPECT_TRUE(tired.behind);

    // Seated: curled, but behind the body, so neither punched nor shaded.
    const Shiba::Curl seated = curlOf(Shiba::sit(0.5), templ);
    EXPECT_TRUE(seated.behind);
    EXPECT_EQ(seated.uncurl, 0);
    EXPECT_FALSE(punchesAnEye(seated));
    EXPECT_FALSE(shadesTheEye(curlOf(Shiba::sit(0.5), colour)));

    // In front and curled: the eye is cut out of the template and shaded in colour.
    EXPECT_TRUE(punchesAnEye(curlOf(Shiba::run(0.2), templ)));
    EXPECT_TRUE(shadesTheEye(curlOf(Shiba::run(0.2), colour)));
}

TEST(ShibaCurl, TheEyeIsPunchedOnlyBelowThreeTenthsUncurled)
{
    Shiba::Curl curl = curlOf(levelPose({0, 0, 1, 0, 0, 0}), templ);
    curl.uncurl = 0.3;
    EXPECT_FALSE(punchesAnEye(curl));
    curl.uncurl = 0.2999;
    EXPECT_TRUE(punchesAnEye(curl));
}

TEST(ShibaCurl, AHangingTailFollowsTheStemAndFadesItsStripe)
{
    const Shiba shiba;
    const QuadrupedPose pose = levelPose({0, 0, 1, 1, 0, 0});
    const Shiba::Curl curl = curlOf(pose, colour);
    EXPECT_EQ(curl.uncurl, 1);
    EXPECT_TRUE(curl.behind);
    // Fully hanging: the tip lies below and behind the root.
    const gfx::Point root = shiba.solve(pose, colour).frame.map(shiba.rig().tailRoot);
    EXPECT_LT(curl.line.back().y, root.y - 3);
    EXPECT_LT(curl.line.back().x, root.x - 1);

    RecordingCanvas canvas;
    Shiba::drawCurl(curl, MascotPainter({&canvas, colour, shiba.palette(), 1, 0, nullptr}));
    const gfx::Color faded = paintColor(scaleAlpha(shiba.palette().secondary, 0.4));
    bool stripe = false;
    for (const auto& op : canvas.strokes())
        stripe = stripe || op.color == faded;
    EXPECT_TRUE(stripe);
}

} // namespace shiba_curl_test
} // namespace qelvane
