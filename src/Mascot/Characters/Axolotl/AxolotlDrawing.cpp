#include "Mascot/Characters/Axolotl/Axolotl.h"

#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/Shapes.h"

#include <array>
#include <cmath>
#include <numbers>

namespace qelvane {

using gfx::Path;
using gfx::Point;

namespace {

constexpr MascotPainter::Crease crease{0.45, 0.55};

} // namespace

MascotAnchors Axolotl::drawBody(const AxolotlPose& posed, const MascotExpression& expression,
                                const MascotDrawPass& pass) const
{
    const MascotPainter painter(pass);
    const bool icon = painter.isTemplate();
    AxolotlPose pose = posed;
    const auto [spread, sweep] = gillSteer(expression.ears);
    pose.gillSpread += spread;
    pose.gillSweep += sweep;
    const AxolotlGeometry g(rigFor(pass.target), pose, icon);

    // 1-3. Far legs and far fronds behind everything.
    painter.fill(g.frontFar.path, Tone::shade);
    painter.fill(g.hindFar.path, Tone::shade);
    for (const AxolotlFrond& frond : g.gillsFar)
        painter.fill(frond.path, Tone::custom(gillDeep()));

    // 4-6. Fin, body, back sheen.
    drawFin(g, painter);
    painter.fill(g.body, Tone::fill);
    drawBodyDetails(g, painter);
    painter.highlight(Shapes::tapered(g.backLine, 1.1, 0.3, 8), g.body);

    // 7-8. Near legs over the body (and over the fin in the template, where both are one ink), then toes.
    // The union is costly and only the painted template needs it.
    const Path over = icon && !painter.isMeasuring() ? Shapes::unionOf({g.body, g.fin}) : g.body;
    painter.limb(g.hindNear.path, Tone::fill, over, crease);
    painter.limb(g.frontNear.path, Tone::fill, over, crease);
    if (painter.paintsDetails()) {
        const gfx::Color toeInk = paintColor(painter.palette().fill);
        for (const AxolotlLeg* leg : {&g.hindNear, &g.frontNear})
            for (const Path& toe : leg->toes)
                painter.ctx().strokePath(toe, toeInk, gfx::StrokeStyle::rounded(0.42));
    }

    // 9-16. Near fronds, head, face, bubbles.
    for (int i = 0; i < 3; ++i)
        drawNearFrond(g.gillsNear[i], i == 0, painter);
    painter.head(g.head, {}, {}, Tone::fill);
    drawHeadDetails(g, expression.flush, painter);
    const Point eye = g.headCenter + PaintIdioms::turned(g.rig.eye, g.headAngle);
    painter.eye(eye, {0.82, 1.0}, {0.66, 0.88}, g.headAngle, expression.eyes);
    drawMouth(expression.mouth, g, painter);
    if (!icon && pose.bubbles > 0.02)
        drawBubbles(g, pose.bubbles, painter);
    return anchors(g, eye);
}

void Axolotl::drawFin(const AxolotlGeometry& g, const MascotPainter& painter)
{
    painter.fill(g.fin, Tone::secondary);
    if (painter.paintsDetails()) {
        // Nine rays across the crest, each tip leaning toward the head.
        gfx::Canvas& ctx = painter.ctx();
        const gfx::CanvasStateSaver saved(ctx);
        ctx.clip(g.fin);
        const gfx::Color ink = paintColor(scaleAlpha(painter.palette().shade, 0.55));
        for (int i = 0; i < 9; ++i) {
            const double t = 0.34 + 0.075 * i;
            const Shapes::Along at = Shapes::along(g.spine, t);
            const double h = 0.5 * (g.flesh(t) + g.finK * AxolotlGeometry::finRise(t));
            const Point across{-std::sin(at.angle), std::cos(at.angle)};
            const Point lean = Point{std::cos(at.angle), std::sin(at.angle)} * 0.5;
            for (const double side : {-1.0, 1.0}) {
                Path ray;
                ray.moveTo(at.point);
                ray.lineTo(at.point + across * (side * 1.1 * h) - lean);
                ctx.strokePath(ray, ink, gfx::StrokeStyle::rounded(0.16));
            }
        }
    }
    PaintIdioms::shadeBand(painter, g.fin, 0.6, withAlpha(painter.palette().shade, 0.3));
}

void Axolotl::drawBodyDetails(const AxolotlGeometry& g, const MascotPainter& painter)
{
    if (painter.paintsDetails()) {
        gfx::Canvas& ctx = painter.ctx();
        const gfx::CanvasStateSaver saved(ctx);
        ctx.clip(g.body);
        ctx.fillPath(Shapes::tapered(g.belly, 2.6, 0.6, 8), paintColor(painter.palette().secondary));
        // Three wasabi spots on the back side, at 55 % of the half-width.
        for (const auto& [t, radius] : {std::pair{0.16, 0.34}, std::pair{0.27, 0.27}, std::pair{0.37, 0.22}}) {
            const Shapes::Along at = Shapes::along(g.spine, t);
            const Point c = at.point + Point{std::sin(at.angle), -std::cos(at.angle)} * (0.275 * g.flesh(t));
            ctx.fillPath(Path::circle(c, radius), paintColor(withAlpha(wasabi(), 0.85)));
        }
    }
    PaintIdioms::shadeBand(painter, g.body, 0.9, withAlpha(painter.palette().shade, 0.4));
}

MascotAnchors Axolotl::anchors(const AxolotlGeometry& g, Point eye)
{
    const auto H = [&](double x, double y) { return g.headCenter + PaintIdioms::turned({x, y}, g.headAngle); };
    const Shapes::Along back = Shapes::along(g.spine, 0.2);
    MascotAnchors a;
    a.headCenter = g.headCenter;
    a.headRadius = g.rig.headRadius;
    a.headAngle = g.headAngle;
    a.headTop = H(-0.5, g.rig.headRadius.height + 0.4);
    a.eye = eye;
    a.snout = H(4.5, -1.1);
    a.back = back.point + Point{std::sin(back.angle), -std::cos(back.angle)} * (0.5 * g.flesh(0.2));
    a.backAngle = back.angle + std::numbers::pi;
    a.backLength = 3.4;
    a.paw = g.frontNear.hand;
    a.rear = Shapes::along(g.spine, 0.78).point;
    a.bodyCenter = Shapes::along(g.spine, 0.12).point;
    a.hatFit = MascotAnchors::HatFit::plain;
    return a;
}

} // namespace qelvane
