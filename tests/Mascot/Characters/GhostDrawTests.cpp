#include "Mascot/Characters/CharacterRendering.h"
#include "Mascot/Characters/Ghost/Ghost.h"
#include "Mascot/Characters/BodyDrawing.h"
#include "Mascot/Kit/Paint/Shapes.h"
#include "Mascot/Kit/Paint/StyleKit.h"
#include "Toolkit/Graphics/RasterCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qelvane {
namespace ghost_draw_test {

using namespace testing;

const Ghost& ghost()
{
    static const Ghost shared(Ghost::colorRig(), Ghost::templateRig());
    return shared;
}

// A still pose: no wisps, no melt, full trail.
FloaterPose still()
{
    FloaterPose p;
    p.hemAmp = 1;
    p.armNear = 58;
    p.armFar = 50;
    p.extra = {1, 0, 0, 0, 0, 0, 1, 0};
    return p;
}

TEST(GhostOutline, RestNumbersOfTheColourRig)
{
    const Ghost::Rig rig = Ghost::colorRig();
    const Ghost::Outline o = Ghost::outline(rig, 0, 1, 1, 0, 0);
    EXPECT_NEAR(o.tailTip.x, -7.775, 1e-12);
    EXPECT_NEAR(o.tailTip.y, -3.5, 1e-12);
    // The hem runs from xB = -5.01 over 9.81 units, between hemY - 0.585 and hemY + 0.315, with three
    // scallops (three lobes).
    double low = 1e9, high = -1e9, left = 1e9, right = -1e9;
    for (const gfx::Path::Element& e : o.path.elements())
        if (e.verb == gfx::Path::Verb::line) {
            const gfx::Point p = e.end();
            low = std::min(low, p.y);
            high = std::max(high, p.y);
            left = std::min(left, p.x);
            right = std::max(right, p.x);
        }
    EXPECT_NEAR(left, -5.01 + 9.81 / 54, 1e-9);
    EXPECT_NEAR(right, -5.01 + 9.81, 1e-9);
    EXPECT_NEAR(low, rig.hemY - 0.585, 5e-3);
    EXPECT_NEAR(high, rig.hemY + 0.315, 5e-3);
    EXPECT_EQ(o.lobes.size(), 3u);
    // The front hem end sits at xF = 5.35.
    EXPECT_NEAR(o.path.elements().front().end().x, 5.35, 1e-12);
}

TEST(GhostOutline, AFlatHemHasOneLobeInTheMiddle)
{
    const Ghost::Outline o = Ghost::outline(Ghost::colorRig(), 0, 0, 1, 0, 0);
    ASSERT_EQ(o.lobes.size(), 1u);
    EXPECT_EQ(o.lobes[0], (gfx::Point{0, -4.4}));
}

TEST(GhostOutline, MeltDeepensTheCrestsIntoDrips)
{
    const Ghost::Rig rig = Ghost::colorRig();
    const Ghost::Outline dry = Ghost::outline(rig, 0, 1, 1, 0, 0);
    const Ghost::Outline melted = Ghost::outline(rig, 0, 1, 1, 0, 1);
    ASSERT_EQ(dry.lobes.size(), melted.lobes.size());
    for (std::size_t i = 0; i < dry.lobes.size(); ++i)
        EXPECT_NEAR(melted.lobes[i].y - dry.lobes[i].y, -1.9, 0.02) << i;
}

// The drop under the middle lobe for a melt and a wisp phase, as the drawing solves it.
gfx::Path dropFor(const FloaterPose& pose, double size, double q)
{
    const Ghost::Geometry g = Ghost::geometry(Ghost::templateRig(), pose, pose.armNear, pose.armFar);
    const gfx::Point m = g.lobes[g.lobes.size() / 2];
    return Shapes::teardrop({m.x, m.y - 0.55 - 2.2 * q * q}, size, std::numbers::pi / 2);
}

TEST(GhostDrawing, DripShrinksAsItFallsAndNeedsAStrongMelt)
{
    FloaterPose pose = still();
    pose.extra[Ghost::melt] = 1;
    for (const auto& [phase, size] : {std::pair{0.0, 0.55}, std::pair{0.25, 0.55 * (1 - 0.55 * 0.5)},
                                      std::pair{0.4999, 0.55 * (1 - 0.55 * 0.9998)}}) {
        pose.extra[Ghost::wispPhase] = phase;
        const auto drawn = drawBody(ghost(), pose, {}, MascotRenderTarget::menuBarTemplate);
        EXPECT_TRUE(drawn->paints(dropFor(pose, size, 2 * phase))) << phase;
    }
    EXPECT_NEAR(0.55 * (1 - 0.55 * 0.9998), 0.2475, 1e-3);

    // Melt 0.3 gives at most 0.165: no drop at all, so the drawing matches the same hem without one.
    FloaterPose weak = still();
    weak.extra[Ghost::melt] = 0.3;
    FloaterPose none = weak;
    none.extra[Ghost::melt] = 0.04; // below the drip's threshold, same shape class
    const auto withWeak = drawBody(ghost(), weak, {}, MascotRenderTarget::menuBarTemplate);
    const auto withNone = drawBody(ghost(), none, {}, MascotRenderTarget::menuBarTemplate);
    EXPECT_EQ(withWeak->canvas.ops.size(), withNone->canvas.ops.size());
}

TEST(GhostDrawing, TemplateWispsOnlyFromStrengthPointNine)
{
    const auto opsAt = [](double strength) {
        FloaterPose pose = still();
        pose.extra[Ghost::wispStrength] = strength;
        return drawBody(ghost(), pose, {}, MascotRenderTarget::menuBarTemplate)->canvas.ops.size();
    };
    EXPECT_EQ(opsAt(0), opsAt(0.89));
    EXPECT_GT(opsAt(0.9), opsAt(0.89));
    // In colour the ribbon shows above 0.05 and the puffs above 0.6.
    const auto colourOps = [](double strength) {
        FloaterPose pose = still();
        pose.extra[Ghost::wispStrength] = strength;
        return drawBody(ghost(), pose, {}, MascotRenderTarget::color)->canvas.ops.size();
    };
    EXPECT_EQ(colourOps(0.05), colourOps(0));
    EXPECT_EQ(colourOps(0.06), colourOps(0) + 1);
    EXPECT_EQ(colourOps(0.61), colourOps(0) + 3);
}

TEST(GhostDrawing, EarsSwingTheArmsAndTheHandFollows)
{
    const FloaterPose pose = still();
    const Ghost::Rig rig = Ghost::colorRig();
    for (const auto& [ears, shift] :
         {std::pair{MascotExpression::Ears::droop, -18.0}, std::pair{MascotExpression::Ears::perk, 14.0},
          std::pair{MascotExpression::Ears::back, 0.0}}) {
        MascotExpression face;
        face.ears = ears;
        const auto drawn = drawBody(ghost(), pose, face, MascotRenderTarget::color);
        const Ghost::Geometry g = Ghost::geometry(rig, pose, pose.armNear + shift, pose.armFar + shift);
        EXPECT_TRUE(near(drawn->anchors.paw, g.armNearTip)) << shift;
    }
}

TEST(GhostDrawing, OpenMouthIsLargerThanNeutral)
{
    const auto mouthBox = [](MascotExpression::Mouth mouth) {
        MascotExpression face;
        face.mouth = mouth;
        const auto drawn = drawBody(ghost(), still(), face, MascotRenderTarget::menuBarTemplate);
        for (const RecordingCanvas::Op& op : drawn->canvas.fills())
            if (op.blend == gfx::BlendMode::clear && op.bounds().height > 0.8 && op.bounds().height < 1.5)
                return op.bounds();
        return gfx::Rect::null();
    };
    const gfx::Rect neutral = mouthBox(MascotExpression::Mouth::neutral);
    const gfx::Rect open = mouthBox(MascotExpression::Mouth::open);
    ASSERT_FALSE(neutral.isNull());
    ASSERT_FALSE(open.isNull());
    EXPECT_NEAR(open.width / neutral.width, 1.35, 1e-6);
}

// Draws one body into a bitmap, the rig's 26 × 18 units at `scale` pixels each.
gfx::Image bodyImage(const FloaterPose& pose, const MascotExpression& face, MascotRenderTarget target, double scale = 6)
{
    gfx::Image image = *gfx::Image::createForPoints({26, 18}, scale);
    gfx::RasterCanvas canvas(image);
    canvas.translate(13, 0);
    const MascotDrawPass pass{&canvas, target, ghost().palette(), 0.25, 0, nullptr};
    ghost().drawBody(pose, face, pass);
    return image;
}

double alphaAt(const gfx::Image& image, gfx::Point unitPoint, double scale = 6)
{
    return image.pixel(int((unitPoint.x + 13) * scale), int(unitPoint.y * scale)).a;
}

TEST(GhostDrawing, TheTongueIsAPinkStickerOnBothTargets)
{
    MascotExpression face;
    face.mouth = MascotExpression::Mouth::tongue;
    for (const MascotRenderTarget target : {MascotRenderTarget::menuBarTemplate, MascotRenderTarget::color}) {
        const auto drawn = drawBody(ghost(), still(), face, target);
        EXPECT_GT(drawn->paintsIn(paintColor(StyleKit::tongue)), 0) << int(target);
    }
    // Without the tongue the template stays black ink.
    face.mouth = MascotExpression::Mouth::open;
    const gfx::Image image = bodyImage(still(), face, MascotRenderTarget::menuBarTemplate);
    EXPECT_TRUE((RenderedFrame{image, 0, {26, 18}}.inkOnly()));
}

TEST(GhostDrawing, ColourGlowsPastTheSilhouetteAndTheTemplateDoesNot)
{
    // A point just behind the back of the dome, outside the body and its outline, inside the glow's blur.
    const Ghost::Rig rig = Ghost::colorRig();
    const gfx::Point outside{-rig.rx - 0.15, rig.center.y + 0.2};
    const FloaterPose pose = still();
    EXPECT_GT(alphaAt(bodyImage(pose, {}, MascotRenderTarget::color), outside), 0.02);
    EXPECT_EQ(alphaAt(bodyImage(pose, {}, MascotRenderTarget::menuBarTemplate), outside), 0);
}

TEST(GhostDrawing, MeasuringRecordsOnlyTheSilhouetteAndTheGroundReach)
{
    FloaterPose pose = still();
    pose.extra[Ghost::wispStrength] = 1.2;
    const auto measured = drawBody(ghost(), pose, {}, MascotRenderTarget::color, true);
    EXPECT_FALSE(measured->touchedCanvas());
    // Ground reach 1 reaches down to y = 0.
    EXPECT_NEAR(measured->recorder.rect.minY(), -0.01, 1e-9);
    pose.extra[Ghost::groundReach] = 0;
    const auto floating = drawBody(ghost(), pose, {}, MascotRenderTarget::color, true);
    EXPECT_GT(floating->recorder.rect.minY(), 1);
}

TEST(GhostAnchors, FollowTheBodyFrame)
{
    FloaterPose pose = still();
    pose.tilt = -10;
    pose.stretch = 1.1;
    const auto drawn = drawBody(ghost(), pose, {}, MascotRenderTarget::color);
    const Ghost::Rig rig = Ghost::colorRig();
    const BodyFrame frame{rig.center, -10, 1.1, 0};
    EXPECT_TRUE(near(drawn->anchors.headCenter, frame.map({0, 1.6})));
    EXPECT_NEAR(drawn->anchors.headRadius.width, 0.86 * rig.rx * 1.1, 1e-12);
    EXPECT_NEAR(drawn->anchors.headRadius.height, (rig.ry - 1.6) / std::sqrt(1.1), 1e-12);
    EXPECT_TRUE(near(drawn->anchors.rear, frame.map({-rig.rx - 0.6 * rig.tailLength, -1})));
    EXPECT_NEAR(drawn->anchors.backAngle, radians(80), 1e-12);
    EXPECT_EQ(drawn->anchors.backLength, 3.4);
}

// The overheated ghost's hem melts below the floating run the fit is measured on, and its drips fall on
// past the bottom edge: they leave the picture by design.
const SweepAllowance melting{{MascotMood::overheated, 3.0}};
// In colour the band-1 wisp puffs are trail, not body: the fit leaves them out and they may brush the edge.
const SweepAllowance meltingAndPuffs{{MascotMood::overheated, 3.0}, {MascotMood::running, 1.0}};

TEST(GhostRosterSweep, EveryTemplateFrameIsSound)
{
    // The overheated ghost sticks its pink tongue out on the template too.
    expectRosterSweep(ghost(), MascotRenderTarget::menuBarTemplate, melting, {MascotMood::overheated});
}
TEST(GhostRosterSweep, EveryColourFrameIsSound)
{
    expectRosterSweep(ghost(), MascotRenderTarget::color, meltingAndPuffs);
}
TEST(GhostSheet, WritesAReviewSheet) { EXPECT_TRUE(std::filesystem::exists(writeCharacterSheet(ghost()))); }

} // namespace ghost_draw_test
} // namespace qelvane
