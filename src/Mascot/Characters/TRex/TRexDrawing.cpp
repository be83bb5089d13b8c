#include "Mascot/Characters/TRex/TRex.h"

#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/Shapes.h"
#include "Mascot/Kit/Paint/StyleKit.h"

#include <array>
#include <cmath>

namespace qelvane {

using gfx::Path;
using gfx::Point;
using gfx::StrokeStyle;

namespace {

constexpr MascotPainter::Crease tRexDrawingCrease{0.45, 0.55};

Point tRexDrawingDir(double degrees) { return {std::cos(radians(degrees)), std::sin(radians(degrees))}; }

} // namespace

MascotAnchors TRex::drawBody(const BipedPose& pose, const MascotExpression& expression,
                             const MascotDrawPass& pass) const
{
    const MascotPainter painter(pass);
    const TRexRig& rig = rigFor(pass.target);
    const BipedPose posed = withEars(pose, expression.ears);
    const double opening = jawOpening(channel(pose.extra, 2, 0), expression.mouth, pass.target);
    const TRexGeometry g(rig, partsFor(pass.target), posed, opening);
    const auto F = [&](double x, double y) { return g.frame.map({x, y}); };
    const bool colour = !painter.isTemplate();

    if (colour) {
        drawDust(g.legFarJoints, channel(pose.extra, 5, 0), channel(pose.extra, 6, 0), painter, 0.85);
        drawDust(g.legNearJoints, channel(pose.extra, 3, 0), channel(pose.extra, 4, 0), painter, 1.0);
    }
    painter.fill(g.armFar, Tone::shade);
    painter.fill(g.legFar, Tone::shade);
    // Each layer's markings go on before the next part, so the tail hides the spike shading and the torso
    // hides both where it lies over them.
    painter.fill(g.spikes, Tone::accent);
    drawSpikeShading(g, painter);
    painter.fill(g.tail, Tone::fill);
    drawTailDetails(g, painter);
    painter.fill(g.body, Tone::fill);
    drawBodyDetails(g, painter);
    painter.highlight(PaintIdioms::turnedEllipse(F(-1.0, 2.4), 2.6, 0.7, radians(8)), g.body);
    painter.limb(g.legNear, Tone::fill, g.body, tRexDrawingCrease);
    if (painter.paintsDetails()) {
        const gfx::CanvasStateSaver saved(painter.ctx());
        painter.ctx().clip(g.legNear);
        painter.ctx().fillPath(
            PaintIdioms::turnedEllipse(g.legNearJoints.hip + Point{-0.4, 1.0}, 1.6, 0.55, radians(20)),
            paintColor(StyleKit::highlight));
    }
    if (colour)
        drawClaws(g.legNearJoints, painter, 1.0);

    if (colour && opening > 0.04)
        drawMouthInterior(g, painter);
    drawJaw(g, opening, painter);
    drawHead(g, painter);
    painter.limb(g.armNear, Tone::fill, g.body, tRexDrawingCrease);
    if (colour)
        drawFingers(g.armNearHand, g.armNearAngle, painter);
    drawFace(g, expression, opening, painter);

    const double s = g.headScale;
    MascotAnchors anchors;
    anchors.headCenter = g.headCenter;
    anchors.headRadius = {s * rig.craniumRadius.width, s * rig.craniumRadius.height};
    anchors.headAngle = g.headAngle;
    anchors.headTop = g.H(-0.2, rig.craniumRadius.height);
    anchors.eye = g.H(1.2, 0.75);
    anchors.snout = g.H(5.6, -2.4);
    anchors.back = F(-1.7, 0.95 * rig.bodyRadius.height);
    anchors.backAngle = radians(posed.tilt);
    anchors.backLength = 3.4 * posed.stretch;
    anchors.paw = g.armNearHand;
    anchors.rear = F(-0.6 - rig.bodyRadius.width, 0.4);
    anchors.bodyCenter = g.frame.center;
    anchors.chest = {0, 0};
    anchors.chestFromBody = true;
    anchors.hatFit = MascotAnchors::HatFit::plain;
    return anchors;
}

void TRex::drawSpikeShading(const TRexGeometry& g, const MascotPainter& painter)
{
    if (!painter.paintsDetails())
        return;
    // Each spike keeps a light rim along its upper right edge.
    const gfx::CanvasStateSaver saved(painter.ctx());
    painter.ctx().clip(g.spikes);
    painter.ctx().fillPath(g.spikes.transformed(gfx::AffineTransform::translation(-0.25, -0.35)),
                           paintColor(hexColor(0x219683, 0.6)));
}

void TRex::drawTailDetails(const TRexGeometry& g, const MascotPainter& painter)
{
    if (!painter.paintsDetails())
        return;
    gfx::Canvas& ctx = painter.ctx();
    const MascotPalette& colors = painter.palette();
    {
        const gfx::CanvasStateSaver saved(ctx);
        ctx.clip(g.tail);
        for (const double t : {0.36, 0.55, 0.72, 0.86}) {
            const Shapes::Along at = Shapes::along(g.tailLine, t);
            const double w = g.tailWidth(t);
            ctx.fillPath(PaintIdioms::turnedEllipse(at.point, 0.22 * w + 0.3, 0.7 * w, at.angle + 0.25),
                         paintColor(stripe()));
        }
        ctx.fillPath(g.tailBelly, paintColor(colors.secondary));
    }
    PaintIdioms::shadeBand(painter, g.tail, 0.8, withAlpha(colors.shade, 0.3));
}

void TRex::drawBodyDetails(const TRexGeometry& g, const MascotPainter& painter)
{
    if (!painter.paintsDetails())
        return;
    gfx::Canvas& ctx = painter.ctx();
    const MascotPalette& colors = painter.palette();
    const auto F = [&](double x, double y) { return g.frame.map({x, y}); };
    {
        const gfx::CanvasStateSaver saved(ctx);
        ctx.clip(g.body);
        // Turned by a fixed angle: neither the body tilt nor the stretch.
        ctx.fillPath(PaintIdioms::turnedEllipse(F(1.6, -1.7), 3.6, 2.3, radians(-12)), paintColor(colors.secondary));
        for (const auto& [x, y, r] :
             std::array<std::array<double, 3>, 3>{{{-2.6, 2.3, 0.5}, {-1.3, 2.9, 0.42}, {-3.4, 1.0, 0.36}}})
            ctx.fillPath(Path::circle(F(x, y), r), paintColor(stripe()));
    }
    PaintIdioms::shadeBand(painter, g.body, 1.0, withAlpha(colors.shade, 0.32));
}

void TRex::drawToothShape(const std::array<Point, 3>& corners, double outlineWidth, const MascotPainter& painter)
{
    if (!painter.paintsDetails())
        return;
    const Path shape = Path::polyline(corners, true);
    painter.ctx().strokePath(shape, paintColor(painter.palette().outline), StrokeStyle::rounded(outlineWidth));
    painter.ctx().fillPath(shape, paintColor(tooth()));
}

void TRex::drawDust(const TRexGeometry::Joints& joints, double age, double strength, const MascotPainter& painter,
                    double k)
{
    const double amount = dustAmount(age, strength);
    if (amount <= 0 || !painter.paintsDetails())
        return;
    const double e = 1 - (1 - age) * (1 - age);
    const double r = 0.45 + 0.7 * e, spread = 0.35 + 1.1 * e, base = 0.15 * joints.footHalf;
    const double x0 = joints.ankle.x - 0.3, x1 = joints.toe.x + 0.3;
    // Heights from the ground line, not from the foot.
    Path cloud;
    const auto puff = [&](double R, Point centre, double side) {
        cloud.addPath(Path::circle(centre, R));
        cloud.addPath(Path::circle(centre + Point{side * 0.75 * R, -0.25 * R}, 0.7 * R));
    };
    const double rear = 0.75 * r * k, farRear = 0.55 * r * k, front = 0.6 * r * k;
    puff(rear, {x0 - 0.7 * k * spread, 0.7 * k * e + 0.75 * rear + base}, -1);
    puff(farRear, {x0 - 1.6 * k * spread, 0.35 * k * e + 0.75 * farRear + base}, -1);
    puff(front, {x1 + 0.9 * k * spread, 0.49 * k * e + 0.75 * front + base}, 1);
    painter.ctx().strokePath(cloud, paintColor(withAlpha(painter.palette().outline, 0.28 * amount)),
                             StrokeStyle::rounded(0.4 * painter.unit()));
    painter.ctx().fillPath(cloud.normalized(), paintColor(withAlpha(dust(), 0.92 * amount)));
}

void TRex::drawClaws(const TRexGeometry::Joints& joints, const MascotPainter& painter, double size)
{
    const double f = joints.footAngle, h = joints.footHalf;
    const Point c = joints.toe + tRexDrawingDir(f) * (0.55 * h);
    const Point u = tRexDrawingDir(f + 90), v = tRexDrawingDir(f - 90);
    for (const auto& [a, b] : std::array<std::pair<double, double>, 2>{{{0.25, 0.75}, {-0.35, 0.65}}}) {
        const Point base = c + u * (1.4 * a * h);
        drawToothShape({base + u * 0.22, base + tRexDrawingDir(f) * (size * b), base + v * 0.22}, 0.28, painter);
    }
}

void TRex::drawFingers(Point hand, double angle, const MascotPainter& painter)
{
    for (const double turn : {-28.0, 26.0}) {
        const double a = angle + turn;
        const Point base = hand + tRexDrawingDir(a) * 0.35;
        drawToothShape({base + tRexDrawingDir(a + 90) * 0.16, base + tRexDrawingDir(a) * 0.5,
                        base + tRexDrawingDir(a - 90) * 0.16},
                       0.24, painter);
    }
}

} // namespace qelvane
