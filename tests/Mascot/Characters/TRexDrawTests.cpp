#include "Mascot/Characters/TRex/TRex.h"
#include "Mascot/Characters/TRex/TRexMotion.h"
#include "Mascot/Characters/BodyDrawing.h"
#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/Shapes.h"
#include "Mascot/Kit/Paint/StyleKit.h"
#include "Toolkit/Graphics/RasterCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace qelvane {
namespace t_rex_draw_test {

using namespace testing;
using Target = MascotRenderTarget;

BipedPose restPose()
{
    BipedPose pose;
    pose.legNear = {0, 0};
    pose.legFar = {0, 0};
    pose.tail = {};
    pose.extra = {};
    return pose;
}

TEST(TRexGeom, ARestPoseStandsOnItsAnkles)
{
    const TRexRig& rig = TRexRig::color();
    const TRexGeometry g(rig, TRexParts(rig), restPose(), 0);
    EXPECT_TRUE(near(g.legNearJoints.hip, {0.1, 6.0}, 1e-12));
    EXPECT_NEAR(g.legNearJoints.ankle.y, 0.3, 1e-12);
    EXPECT_NEAR(g.legNearJoints.footAngle, 0, 1e-12);
    EXPECT_NEAR(g.legFarJoints.footHalf, 0.5 * 1.45 * 0.94, 1e-12);
    // The far leg is 0.94 the size of the near one.
    EXPECT_NEAR(g.legFarJoints.hip.y - g.legFarJoints.ankle.y, 0.94 * 5.7, 1e-9);
}

TEST(TRexGeom, TheJawOpensClockwiseUpToThirtySixDegrees)
{
    const TRexRig& rig = TRexRig::color();
    const TRexParts parts(rig);
    const auto drop = [&](double opening) {
        const TRexGeometry g(rig, parts, restPose(), opening);
        return (g.headAngle - g.jawAngle) * 180 / std::numbers::pi;
    };
    EXPECT_EQ(drop(0), 0);
    EXPECT_EQ(drop(-1), 0);
    EXPECT_EQ(drop(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_NEAR(drop(1), 30, 1e-9);
    EXPECT_NEAR(drop(5), 36, 1e-9);
}

TEST(TRexGeom, TailLineSpikesAndTheirOrder)
{
    const TRexRig& rig = TRexRig::color();
    const BipedPose pose = TRexMotion::run(0.3, rig, true);
    const TRexGeometry g(rig, TRexParts(rig), pose, 0);
    ASSERT_EQ(g.tailLine.size(), 6u);
    EXPECT_TRUE(near(g.tailLine[1], g.frame.map(rig.tailRoot), 1e-12));
    // The first tail spike is placed from the root itself.
    EXPECT_TRUE(near(Shapes::along(g.tailLine, 0.2).point, g.tailLine[1], 1e-12));
    int subpaths = 0;
    for (const auto& element : g.spikes.elements())
        subpaths += element.verb == gfx::Path::Verb::move ? 1 : 0;
    EXPECT_EQ(subpaths, 8);

    // An empty tail lays the tail along the body.
    const TRexGeometry straight(rig, TRexParts(rig), restPose(), 0);
    EXPECT_NEAR(straight.tailLine.back().y, straight.tailLine[1].y, 1e-12);
    EXPECT_GT(straight.tailLine.back().x, straight.tailLine[1].x);
}

TEST(TRexDraw, TheMouthForcesTheJawOpen)
{
    struct Row {
        MascotExpression::Mouth mouth;
        Target target;
        double pose, drawn;
    };
    using Mouth = MascotExpression::Mouth;
    for (const Row& row : std::vector<Row>{{Mouth::open, Target::color, 0, 0.6},
                                           {Mouth::open, Target::menuBarTemplate, 0, 0.5},
                                           {Mouth::open, Target::color, 0.9, 0.9},
                                           {Mouth::tongue, Target::color, 0.1, 0.32},
                                           {Mouth::tongue, Target::menuBarTemplate, 0, 0.12},
                                           {Mouth::smile, Target::color, 0.14, 0.14},
                                           {Mouth::neutral, Target::color, 0, 0}})
        EXPECT_EQ(TRex::jawOpening(row.pose, row.mouth, row.target), row.drawn);
}

TEST(TRexDraw, CreaseInteriorAndLowerTeethByOpening)
{
    const TRex trex;
    const auto draw = [&](double opening) {
        BipedPose pose = TRexMotion::sit(0, TRexRig::color());
        pose.extra[2] = opening;
        return drawBody(trex, pose, {}, Target::color);
    };
    const gfx::Color mouthInk = paintColor(StyleKit::mouthInk);
    const gfx::Color tooth = paintColor(TRex::tooth());
    // Claws 2 and fingers 2 and upper teeth 3 are tooth-coloured at every opening.
    struct Row {
        double opening;
        int mouth, teeth;
    };
    for (const Row& row : std::vector<Row>{{0.04, 0, 7}, {0.05, 1, 7}, {0.2, 1, 7}, {0.21, 1, 9}}) {
        const auto drawn = draw(row.opening);
        EXPECT_EQ(drawn->paintsIn(mouthInk), row.mouth) << row.opening;
        EXPECT_EQ(drawn->paintsIn(tooth), row.teeth) << row.opening;
    }
}

// A part of the canvas, in drawing units.
using Region = std::function<bool(gfx::Point)>;

Region within(const gfx::Path& shape)
{
    return [&shape, box = shape.boundingBox()](gfx::Point p) {
        return p.x >= box.x && p.y >= box.y && p.x <= box.x + box.width && p.y <= box.y + box.height &&
               shape.contains(p);
    };
}

// Whether the region holds p or any point `margin` away from it; with a negative margin, whether it holds
// p and every such point.
bool touches(const Region& region, gfx::Point p, double margin)
{
    const bool all = margin < 0;
    for (int k = -1; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4, r = k < 0 ? 0 : std::abs(margin);
        if (region(p + gfx::Point{r * std::cos(a), r * std::sin(a)}) != all)
            return !all;
    }
    return all;
}

bool sameColour(const gfx::Color& a, const gfx::Color& b)
{
    constexpr double tolerance = 3.0 / 255;
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

std::string describe(gfx::Point p, const gfx::Color& c)
{
    const auto byte = [](double v) { return std::to_string(int(std::lround(v * 255))); };
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") is rgb(" + byte(c.r) + ", " + byte(c.g) +
           ", " + byte(c.b) + ")";
}

TEST(TRexDraw, TheTorsoHidesTheSpikeShadingAndTheTailMarkings)
{
    // The spikes and the tail are painted before the torso, their markings with them: where the torso lies
    // over them it shows its fill and its own markings, never the spike shading, the tail's stripes, belly
    // or shade band.
    struct Row {
        const char* clip;
        BipedPose pose;
    };
    struct Overlay {
        Region region;
        RGBAColor colour;
    };
    const TRexRig& rig = TRexRig::color();
    const TRex trex;
    const MascotPalette palette = trex.palette();
    for (const Row& row : std::vector<Row>{{"run 0.1", TRexMotion::run(0.1, rig, true)},
                                           {"run 0.6", TRexMotion::run(0.6, rig, true)},
                                           {"sit", TRexMotion::sit(0, rig)}}) {
        const TRexGeometry g(rig, TRexParts(rig), row.pose, channel(row.pose.extra, 2, 0));
        const auto F = [&](double x, double y) { return g.frame.map({x, y}); };
        const gfx::Rect box = g.body.boundingBox();
        constexpr double scale = 12;
        gfx::Image image = *gfx::Image::createForPoints(box.size(), scale);
        {
            gfx::RasterCanvas canvas(image);
            canvas.translate(-box.x, -box.y);
            trex.drawBody(row.pose, {}, {&canvas, Target::color, palette, 0.1, 0, nullptr});
        }
        // The torso's own markings, in the order they are laid over its fill.
        const gfx::Path belly = PaintIdioms::turnedEllipse(F(1.6, -1.7), 3.6, 2.3, radians(-12));
        const gfx::Path stripes[] = {gfx::Path::circle(F(-2.6, 2.3), 0.5), gfx::Path::circle(F(-1.3, 2.9), 0.42),
                                     gfx::Path::circle(F(-3.4, 1.0), 0.36)};
        const gfx::Path highlight = PaintIdioms::turnedEllipse(F(-1.0, 2.4), 2.6, 0.7, radians(8));
        const std::vector<Overlay> markings{
            {within(belly), palette.secondary},
            {within(stripes[0]), TRex::stripe()},
            {within(stripes[1]), TRex::stripe()},
            {within(stripes[2]), TRex::stripe()},
            {[&](gfx::Point p) { return !g.body.contains(p - gfx::Point{0, 1.0}); }, withAlpha(palette.shade, 0.32)},
            {within(highlight), palette.highlight}};
        // Parts painted over the torso later, with the room their outlines, creases, fingers and teeth take.
        const gfx::Path hand = gfx::Path::circle(g.armNearHand, 1.0);
        const gfx::Path headBox = gfx::Path::rect(g.head.boundingBox().insetBy(-1, -1));
        const gfx::Path jawBox = gfx::Path::rect(g.jaw.boundingBox().insetBy(-1, -1));
        const std::vector<Region> over{within(g.legNear), within(g.armNear), within(hand), within(headBox),
                                       within(jawBox)};
        // Pixels read and pixels of another colour, over a spike and over the rest of the tail.
        struct Tally {
            int read = 0, wrong = 0;
            std::string first;
        } spikes, tail;
        for (int py = 0; py < image.heightPx(); ++py)
            for (int px = 0; px < image.widthPx(); ++px) {
                const gfx::Point p{box.x + (px + 0.5) / scale, box.y + (py + 0.5) / scale};
                const bool overSpike = g.spikes.contains(p);
                if (!overSpike && !g.tail.contains(p))
                    continue;
                if (!touches(within(g.body), p, -0.12) ||
                    std::any_of(over.begin(), over.end(), [&](const Region& r) { return touches(r, p, 0.3); }))
                    continue;
                RGBAColor expected = palette.fill;
                bool onEdge = false;
                for (const Overlay& marking : markings) {
                    const bool inside = touches(marking.region, p, -0.12);
                    onEdge = onEdge || (!inside && touches(marking.region, p, 0.12));
                    const double a = marking.colour.a;
                    if (inside)
                        expected = {expected.r + a * (marking.colour.r - expected.r),
                                    expected.g + a * (marking.colour.g - expected.g),
                                    expected.b + a * (marking.colour.b - expected.b), 1};
                }
                if (onEdge)
                    continue;
                Tally& tally = overSpike ? spikes : tail;
                ++tally.read;
                const gfx::Color c = image.pixel(px, py);
                if (!sameColour(c, paintColor(expected)) && ++tally.wrong == 1)
                    tally.first = describe(p, c);
            }
        for (const auto& [name, tally, least] : {std::tuple{"spikes", spikes, 15}, std::tuple{"tail", tail, 300}}) {
            EXPECT_GT(tally.read, least) << row.clip << " over the " << name;
            EXPECT_EQ(tally.wrong, 0) << row.clip << ": " << tally.wrong << " of " << tally.read
                                      << " torso pixels over the " << name << " show them; " << tally.first;
        }
    }
}

TEST(TRexDraw, StompDustShowsOnlyWhileItLives)
{
    EXPECT_NEAR(TRex::dustAmount(0.5, 1), 0.75, 1e-12);
    EXPECT_EQ(TRex::dustAmount(0, 1), 0);
    EXPECT_EQ(TRex::dustAmount(1, 1), 0);
    EXPECT_EQ(TRex::dustAmount(0.5, 0.02), 0);
    const TRex trex;
    BipedPose pose = TRexMotion::run(0.1, TRexRig::color(), true);
    pose.extra[3] = 0.5;
    pose.extra[4] = 1;
    const gfx::Color dust = paintColor(withAlpha(TRex::dust(), 0.92 * 0.75));
    EXPECT_EQ(drawBody(trex, pose, {}, Target::color)->paintsIn(dust), 1);
    EXPECT_EQ(drawBody(trex, pose, {}, Target::color, true)->paintsIn(dust), 0);
}

TEST(TRexDraw, TheTemplateIsBlackInkWithASeparatedTongue)
{
    const TRex trex;
    MascotExpression face;
    face.mouth = MascotExpression::Mouth::tongue;
    BipedPose pose = TRexMotion::run(0.1, TRexRig::icon(), false);
    pose.extra[3] = 0.5;
    pose.extra[4] = 1;
    const auto drawn = drawBody(trex, pose, face, Target::menuBarTemplate);
    for (const auto& op : drawn->canvas.paints())
        if (op.blend == gfx::BlendMode::normal) {
            EXPECT_EQ(op.color, gfx::Color::black());
        }
    const TRexGeometry g(TRexRig::icon(), TRexParts(TRexRig::icon()), pose, 0.12);
    EXPECT_TRUE(drawn->paints(PaintIdioms::turnedEllipse(g.J(6.3, -0.15), 0.95 * 0.93, 0.62 * 0.93, g.jawAngle - 0.5)));
}

TEST(TRexDraw, AnchorsFollowTheRecordInUse)
{
    const TRex trex;
    const BipedPose pose = TRexMotion::sit(0.3, TRexRig::color());
    const auto colour = drawBody(trex, pose, {}, Target::color);
    const auto icon = drawBody(trex, pose, {}, Target::menuBarTemplate);
    EXPECT_EQ(colour->anchors.headRadius, (gfx::Size{4.0, 3.5}));
    EXPECT_NEAR(icon->anchors.headRadius.width, 0.93 * 4.0, 1e-12);
    EXPECT_NEAR(colour->anchors.backLength, 3.4 * pose.stretch, 1e-12);
    EXPECT_NEAR(colour->anchors.backAngle, radians(pose.tilt), 1e-12);
}

} // namespace t_rex_draw_test
} // namespace qelvane
