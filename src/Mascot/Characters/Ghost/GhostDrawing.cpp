#include "Mascot/Characters/Ghost/Ghost.h"

#include "Mascot/Kit/Paint/CyclePulse.h"
#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/Shapes.h"
#include "Mascot/Kit/Paint/StyleKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace qelvane {

using gfx::Path;
using gfx::Point;

namespace {

using std::numbers::pi;

// The arms swing with the ears' mood: down when they droop, up when they perk.
double armShift(MascotExpression::Ears ears)
{
    switch (ears) {
    case MascotExpression::Ears::droop: return -18;
    case MascotExpression::Ears::perk: return 14;
    case MascotExpression::Ears::normal:
    case MascotExpression::Ears::back: break;
    }
    return 0;
}

// The group every colour frame is painted in: translucent, with a soft lavender glow around the whole
// figure. The template only fades.
void beginGroup(const MascotPainter& painter, double fade)
{
    gfx::Canvas& ctx = painter.ctx();
    ctx.save();
    if (painter.isTemplate()) {
        ctx.setAlpha(1 - 0.45 * fade);
    } else {
        ctx.setAlpha(0.97 - 0.12 * fade);
        // The shadow's blur is in device pixels: 1.3 painter units at the current scale.
        const gfx::AffineTransform device = ctx.userToDeviceTransform();
        const double blur = painter.unit() * 1.3 * std::hypot(device.a, device.b);
        ctx.setShadow(gfx::Shadow{{0, 0}, blur, paintColor(Ghost::glow())});
    }
    ctx.beginTransparencyLayer();
}

// Colour: the already painted ghost loses up to a quarter of its coverage toward the hem.
void endGroup(const MascotPainter& painter, const BodyFrame& frame, double hemY)
{
    gfx::Canvas& ctx = painter.ctx();
    if (!painter.isTemplate()) {
        const gfx::CanvasStateSaver saved(ctx);
        ctx.setBlendMode(gfx::BlendMode::destinationOut);
        ctx.drawGradient(
            gfx::LinearGradient{gfx::Gradient::twoColors(gfx::Color{0, 0, 0, 0}, gfx::Color{0, 0, 0, 0.26}),
                                frame.map({0, hemY + 2.6}), frame.map({0, hemY - 0.9}), gfx::GradientExtend{}});
    }
    ctx.endTransparencyLayer();
    ctx.restore();
}

} // namespace

MascotAnchors Ghost::drawBody(const FloaterPose& pose, const MascotExpression& expression,
                              const MascotDrawPass& pass) const
{
    const MascotPainter painter(pass);
    const Rig& rig = rigFor(pass.target);
    const std::vector<double> x = channels(pose);
    const double shift = armShift(expression.ears);
    const Geometry g = geometry(rig, pose, pose.armNear + shift, pose.armFar + shift);
    const auto B = [&](double px, double py) { return g.frame.map({px, py}); };
    const double theta = radians(pose.tilt);
    const bool drawing = !painter.isMeasuring();

    // 1. The group; while measuring colour, room down toward the ground in proportion to the reach.
    if (!drawing && !painter.isTemplate())
        painter.measure(Path::circle({g.frame.center.x, g.hemLow * (1 - x[groundReach])}, 0.01));
    if (drawing)
        beginGroup(painter, x[fade]);

    // 2-4. Wisps, far arm, body.
    drawWisps(g, x, painter);
    painter.fill(g.armFar, Tone::shade);
    painter.fill(g.body, Tone::fill);
    drawBodyDetails(rig, g, painter);

    // 7-8. Highlight and glint.
    painter.highlight(PaintIdioms::turnedEllipse(B(-1.7, 0.68 * rig.ry), 2, 0.85, theta + 0.55), g.body);
    if (painter.paintsDetails())
        painter.ctx().fillPath(Path::circle(B(-3.1, 0.3 * rig.ry), 0.38), paintColor(withAlpha(StyleKit::white, 0.7)));

    // 9. The tuft, a curl rising from inside the dome's top.
    const double tuftSway = x[tuft];
    const std::array<Point, 4> curl{B(0.45, rig.ry - 1.1), B(0.15, rig.ry + 0.1),
                                    B(0.6 * tuftSway - 0.35, rig.ry + 0.8),
                                    B(tuftSway - 0.95, rig.ry + 0.95 - 0.5 * std::max(tuftSway, 0.0))};
    const Path tuftPath = Shapes::tapered(curl, 2.0, 0.62, 8);
    if (painter.isTemplate())
        painter.fill(tuftPath, Tone::fill);
    else
        painter.limb(tuftPath, Tone::fill, g.body);

    // 10-11. Near arm and its shade.
    painter.limb(g.armNear, Tone::fill, g.body);
    PaintIdioms::shadeBand(painter, g.armNear, 0.5, withAlpha(painter.palette().shade, 0.5));

    // 12-14. Cheeks, eyes, mouth.
    const Point eyeNear = B(rig.eyeNear.x, rig.eyeNear.y);
    const Point eyeFar = B(rig.eyeFar.x, rig.eyeFar.y);
    PaintIdioms::blush(painter, B(rig.eyeNear.x + 0.8, rig.eyeNear.y - 1.75), {0.95, 0.5}, theta, expression.flush);
    PaintIdioms::blush(painter, B(rig.eyeFar.x - 0.6, rig.eyeFar.y - 1.7), {0.7, 0.42}, theta, expression.flush);
    painter.eye(eyeNear, {0.95, 1.3}, {0.62, 0.9}, theta, expression.eyes);
    painter.eye(eyeFar, {0.85, 1.22}, {0.58, 0.86}, theta, expression.eyes);
    drawMouth(expression.mouth, B(rig.mouth.x, rig.mouth.y), theta, painter);

    // 15-16. Drip, then the fade toward the hem and the end of the group.
    if (x[melt] > 0.05)
        drawDrip(g, x, painter);
    if (drawing)
        endGroup(painter, g.frame, rig.hemY);
    return anchors(rig, pose, g, x[trail]);
}

void Ghost::drawBodyDetails(const Rig& rig, const Geometry& g, const MascotPainter& painter)
{
    if (!painter.paintsDetails())
        return;
    const MascotPalette& colors = painter.palette();
    {
        // The inner light and the lobe tints, inside the body.
        gfx::Canvas& ctx = painter.ctx();
        const gfx::CanvasStateSaver saved(ctx);
        ctx.clip(g.body);
        const Point light = g.frame.map({0.6, 1.8});
        const double lx = 0.75 * rig.rx, ly = 0.62 * rig.ry;
        ctx.fillPath(Path::ellipse({light.x - lx, light.y - ly, 2 * lx, 2 * ly}),
                     paintColor(scaleAlpha(colors.secondary, 0.6)));
        const gfx::Color tint = paintColor(scaleAlpha(colors.accent, 0.35));
        for (std::size_t i = 0; i < std::min<std::size_t>(4, g.lobes.size()); ++i) {
            const Point c{g.lobes[i].x, g.lobes[i].y + 0.15};
            ctx.fillPath(Path::ellipse({c.x - 0.9, c.y - 0.55, 1.8, 1.1}), tint);
        }
    }
    PaintIdioms::shadeBand(painter, g.body, 1.3, withAlpha(colors.shade, 0.5));
}

void Ghost::drawWisps(const Geometry& g, const std::vector<double>& extra, const MascotPainter& painter)
{
    const double w = extra[wispStrength];
    if (w <= 0.05)
        return;
    const double p = extra[wispPhase];
    const double L = 4.2 * w;
    // The ribbon lags behind the tail and keeps the heights the ghost bobbed through a moment ago.
    const auto P = [&](double u) {
        return Point{g.tailTip.x - 0.3 - L * u, g.tailTip.y + 0.25 + 0.9 * u + bob(p - u) - bob(p)};
    };
    if (painter.isTemplate()) {
        if (w < 0.9)
            return;
        std::array<Point, 7> points;
        for (int i = 0; i <= 6; ++i)
            points[i] = P(0.45 * i / 6);
        painter.fill(Shapes::variableStroke(points, 8, [w](double s) { return std::min(w, 1.15) * (1.05 - 0.75 * s); }),
                     Tone::fill);
        return;
    }
    if (painter.isMeasuring())
        return;
    const MascotPalette& colors = painter.palette();
    gfx::Canvas& ctx = painter.ctx();
    std::array<Point, 11> points;
    for (int i = 0; i <= 10; ++i)
        points[i] = P(0.85 * i / 10);
    ctx.fillPath(Shapes::variableStroke(points, 8, [w](double s) { return std::min(w, 1.0) * (1.3 - 1.15 * s); }),
                 paintColor(scaleAlpha(colors.accent, 0.22)));
    if (w <= 0.6)
        return;
    // Two puffs half a cycle apart: born at the tail, they swell, drift back rising, and fade.
    for (const double o : {0.0, 0.5}) {
        const double t = frac(p + o);
        const double grow = std::clamp(t / 0.15, 0.0, 1.0);
        const double r = 0.95 * w * std::pow(1 - t, 0.85) * (0.75 + 0.25 * std::sin(pi * std::min(2 * t, 1.0))) *
            (0.35 + 0.65 * grow * grow * (3 - 2 * grow));
        if (r <= 0.2)
            continue;
        const Point c = P(t);
        const double k = 1 - 0.6 * t;
        ctx.fillPath(Path::circle(c, r), paintColor(scaleAlpha(colors.accent, 0.75 * k)));
        ctx.fillPath(Path::circle(c + Point{0.08 * r, 0.12 * r}, 0.72 * r), paintColor(scaleAlpha(colors.fill, k)));
    }
}

void Ghost::drawMouth(MascotExpression::Mouth mouth, Point at, double angle, const MascotPainter& painter)
{
    const Point ax{std::cos(angle), std::sin(angle)};
    const Point ay{-std::sin(angle), std::cos(angle)};
    const auto local = [&](double u, double v) { return at + ax * u + ay * v; };
    gfx::Canvas& ctx = painter.ctx();
    if (mouth == MascotExpression::Mouth::smile) {
        Path curve;
        curve.moveTo(local(-0.45, 0.12));
        curve.quadTo(local(0, -0.55), local(0.45, 0.12));
        if (painter.isTemplate())
            painter.punchLine(curve, 0.5);
        else if (painter.paintsDetails())
            ctx.strokePath(curve, paintColor(mouthInk()), gfx::StrokeStyle::rounded(0.26));
        return;
    }
    const double k = mouth == MascotExpression::Mouth::neutral ? 1.0 : 1.35;
    if (painter.isTemplate()) {
        painter.punch(PaintIdioms::turnedEllipse(at, 0.36 * k, 0.46 * k, angle));
    } else if (painter.paintsDetails()) {
        const Path hole = PaintIdioms::turnedEllipse(at, 0.42 * k, 0.52 * k, angle);
        ctx.fillPath(hole, paintColor(mouthInk()));
        const gfx::CanvasStateSaver saved(ctx);
        ctx.clip(hole);
        const Point c = at + Point{0.05, -0.32 * k};
        ctx.fillPath(Path::ellipse({c.x - 0.34 * k, c.y - 0.26 * k, 0.68 * k, 0.52 * k}), paintColor(StyleKit::tongue));
    }
    if (mouth != MascotExpression::Mouth::tongue)
        return;
    // A sticker on both targets: the tray shows a template by its coverage alone, so the pink is ink there.
    painter.sticker(PaintIdioms::turnedEllipse(at + Point{0.12, -0.62}, 0.38, 0.5, angle + 0.15), StyleKit::tongue);
}

void Ghost::drawDrip(const Geometry& g, const std::vector<double>& extra, const MascotPainter& painter)
{
    if (g.lobes.empty())
        return;
    // Two drops fall per cycle, accelerating and shrinking.
    const Point m = g.lobes[g.lobes.size() / 2];
    const double q = frac(2 * extra[wispPhase]);
    const double size = 0.55 * extra[melt] * (1 - 0.55 * q);
    if (size <= 0.2)
        return;
    painter.separate(Shapes::teardrop({m.x, m.y - 0.55 - 2.2 * q * q}, size, pi / 2), Tone::fill);
}

MascotAnchors Ghost::anchors(const Rig& rig, const FloaterPose& pose, const Geometry& g, double trail)
{
    const auto B = [&](double px, double py) { return g.frame.map({px, py}); };
    const double root = std::sqrt(pose.stretch);
    MascotAnchors a;
    a.headCenter = B(0, 1.6);
    a.headRadius = {0.86 * rig.rx * pose.stretch, (rig.ry - 1.6) / root};
    a.headAngle = radians(pose.tilt);
    a.headTop = B(-0.3, rig.ry + 0.8);
    a.eye = B(rig.eyeNear.x, rig.eyeNear.y);
    a.snout = B(rig.mouth.x, rig.mouth.y);
    a.back = B(-0.97 * rig.rx, -0.12 * rig.ry);
    a.backAngle = radians(pose.tilt + 90);
    a.backLength = 3.4;
    a.paw = g.armNearTip;
    a.rear = B(-rig.rx - 0.6 * rig.tailLength * trail, -1);
    a.bodyCenter = g.frame.center;
    a.hatFit = MascotAnchors::HatFit::plain;
    return a;
}

} // namespace qelvane
