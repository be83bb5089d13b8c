#include "Mascot/Characters/Penguin/Penguin.h"

#include "Mascot/Characters/Penguin/PenguinShapeMemo.h"
#include "Mascot/Kit/Paint/CyclePulse.h"
#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/Shapes.h"
#include "Mascot/Kit/Paint/StyleKit.h"
#include "Mascot/Kit/RigKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <tuple>

namespace qelvane {

using gfx::Path;
using gfx::Point;

namespace {

constexpr MascotPainter::Crease penguinDrawingCrease{0.45, 0.55};

// A point in the head's own frame.
struct HeadPoint {
    Point center;
    double angle = 0;
    Point operator()(double x, double y) const { return center + PaintIdioms::turned({x, y}, angle); }
};

// Clipped to `part`, a patch in a colour.
void fillInside(const MascotPainter& painter, const Path& part, const Path& patch, const RGBAColor& color)
{
    const gfx::CanvasStateSaver saved(painter.ctx());
    painter.ctx().clip(part);
    painter.ctx().fillPath(patch, paintColor(color));
}

// A closed two-curve wedge from `from` over `tip` to `to`, each curve bowed, rounded by its own stroke.
Path bowedWedge(Point from, Point tip, Point to, double bow, double round)
{
    Path wedge;
    wedge.moveTo(from);
    PaintIdioms::bowTo(wedge, tip, bow);
    PaintIdioms::bowTo(wedge, to, bow);
    wedge.close();
    return PaintIdioms::roundedByStroke(wedge, round);
}

} // namespace

MascotAnchors Penguin::drawBody(const PenguinPose& posed, const MascotExpression& expression,
                                const MascotDrawPass& pass) const
{
    const MascotPainter painter(pass);
    const bool icon = painter.isTemplate();
    PenguinPose pose = posed;
    std::tie(pose.flipNear, pose.flipFar) = flipperAngles(posed, expression.ears, icon);
    const PenguinGeometry g(rigFor(pass.target), pose, torsoFor(pass.target));
    const HeadPoint H{g.headCenter, g.headAngle};
    const MascotPalette& colors = painter.palette();

    // 1-5. Snow behind everything, far flipper and foot, tail, body.
    if (pose.slide > 0.5)
        drawSnowSpray(g, painter);
    painter.fill(g.flipperFar, Tone::shade);
    painter.fill(g.footFar, Tone::custom(orangeShade()));
    painter.fill(g.tail, Tone::fill);
    painter.fill(g.body, Tone::fill);

    // 6-7. The white belly with a shaded rim, or the icon's belly window while standing; the sheen.
    if (painter.paintsDetails())
        fillInside(painter, g.body, g.belly, colors.secondary);
    PaintIdioms::shadeBand(painter, g.body, 1.0, withAlpha(colors.shade, 0.32));
    if (icon && pose.slide < 0.5)
        painter.punch(g.bellyHole);
    painter.highlight(PaintIdioms::turnedEllipse(g.bodyXform.map({-1.7, 2.0}), 1.5, 0.7, g.bodyAngle + 0.9), g.body);

    // 8-9. Near foot, toes and tuft; the tuft goes under the head so only its top shows.
    painter.limb(g.footNear, Tone::accent, g.body, penguinDrawingCrease);
    drawToes(g, painter);
    drawTuft(g, expression.ears, painter);

    // 10-12. Head (set apart from the body while lying on it), face, sheen.
    if (pose.slide > 0.5)
        painter.separate(g.head, Tone::fill);
    else
        painter.fill(g.head, Tone::fill);
    if (painter.paintsDetails())
        fillInside(painter, g.head, g.face, colors.secondary);
    PaintIdioms::shadeBand(painter, g.head, 0.85, withAlpha(colors.shade, 0.22));
    painter.highlight(PaintIdioms::turnedEllipse(H(-1.5, 2.6), 2.1, 0.8, g.headAngle + 0.35), g.head);

    // 13-15. Beak, near flipper and its rim.
    drawBeak(g, expression.mouth, painter);
    painter.limb(g.flipperNear, Tone::fill, g.body, penguinDrawingCrease);
    PaintIdioms::shadeBand(painter, g.flipperNear, 0.5, withAlpha(colors.shade, 0.35));

    // 16-17. Cheek and eye.
    PaintIdioms::blush(painter, H(2.55, -1.55), {0.95, 0.55}, g.headAngle, expression.flush);
    const double unit = painter.unit();
    painter.eye(H(1.75, 0.45), {0.95, 1.25}, {std::max(0.58, 0.74 * unit), std::max(0.82, 1.04 * unit)}, g.headAngle,
                expression.eyes);
    return anchors(g);
}

void Penguin::drawSnowSpray(const PenguinGeometry& g, const MascotPainter& painter)
{
    if (!painter.paintsDetails())
        return;
    gfx::Canvas& ctx = painter.ctx();
    const Point P = g.bodyXform.map({-0.4, -g.rig.bodyRadius.height});
    const double G = g.groundY;
    const double T = 2 * painter.phase(); // two sprays per motion cycle
    for (int i = 0; i < 3; ++i) {
        const double t = frac(T + i / 3.0);
        const Point c{P.x - 1 - 5 * t, G + 0.5 + 1.6 * t - 1.2 * t * t};
        const double r = 0.55 + 0.9 * t;
        const double a = 0.95 * (1 - t);
        ctx.fillPath(Path::circle(c, r), paintColor(withAlpha(snow(), a)));
        ctx.fillPath(Path::circle(c + Point{0.6, -0.2}, 0.7 * r), paintColor(withAlpha(StyleKit::white, a)));
    }
    for (const double offset : {0.25, 0.75}) {
        const double u = frac(T + offset);
        const Point c{P.x - 2 - 4 * u, G + 1.6 + 2 * u};
        ctx.fillPath(Shapes::star(c, 0.15 + 0.5 * (1 - u)), paintColor(hexColor(0x9FD6FF, 1 - u)));
    }
}

void Penguin::drawToes(const PenguinGeometry& g, const MascotPainter& painter)
{
    if (!painter.paintsDetails())
        return;
    const gfx::Color ink = paintColor(scaleAlpha(painter.palette().outline, 0.5));
    for (const Path& toe : g.footNearToes)
        painter.ctx().strokePath(toe, ink, gfx::StrokeStyle::rounded(0.16));
}

void Penguin::drawTuft(const PenguinGeometry& g, MascotExpression::Ears ears, const MascotPainter& painter)
{
    if (painter.isTemplate())
        return;
    double e = 0;
    switch (ears) {
    case MascotExpression::Ears::back: e = -0.3; break;
    case MascotExpression::Ears::droop: e = -0.6; break;
    case MascotExpression::Ears::perk: e = 0.45; break;
    case MascotExpression::Ears::normal: break;
    }
    const HeadPoint H{g.headCenter, g.headAngle};
    const double hh = g.rig.headRadius.height;
    const double sway = 0.12 * std::sin(2 * std::numbers::pi * painter.phase());
    const std::array<Point, 4> guide{H(0.1, hh - 0.9), H(0, hh + 0.35 + 0.3 * e), H(sway - 0.7, hh + 0.95 + 0.7 * e),
                                     H(sway - 1.35, hh + 0.7 + e)};
    const Path tuft = Shapes::variableStroke(guide, 5, [](double t) { return 0.85 - 0.55 * t; });
    if (painter.isMeasuring())
        painter.measure(tuft);
    else
        painter.sticker(tuft, navy());
}

void Penguin::drawBeak(const PenguinGeometry& g, MascotExpression::Mouth mouth, const MascotPainter& painter)
{
    const bool icon = painter.isTemplate();
    const HeadPoint H{g.headCenter, g.headAngle};
    const double hw = g.rig.headRadius.width;
    const double o = beakOpening(g.pose.beak, mouth, icon);
    // The icon's beak is longer, and longer still on the belly, so it reads at tray size.
    const double L = icon ? hw + 1.35 + 0.5 * g.pose.slide : hw + 1.05;
    // Built in the head's frame, then placed: the closed beak of a standing or sliding frame comes from the
    // memo.
    const gfx::AffineTransform place = gfx::AffineTransform::rotation(g.headAngle)
                                           .then(gfx::AffineTransform::translation(g.headCenter.x, g.headCenter.y));
    const Point A{0.88 * hw, -0.25}, B{0.94 * hw, -0.72}, C{0.84 * hw, -1.2};
    const auto buildUpper = [&] { return bowedWedge(A, {L, 0.4 * o - 0.82}, C + (B - C) * o, 0.18, 0.38); };
    static PenguinShapeMemo closedBeaks;
    const bool usual = o == 0 && (g.pose.slide == 0 || g.pose.slide == 1);
    const Path upper = (usual ? closedBeaks.shape({hw, L, 0, 0}, buildUpper) : buildUpper()).transformed(place);
    const bool details = painter.paintsDetails();
    const gfx::Color shine = paintColor(withAlpha(StyleKit::white, o < 0.05 ? 0.6 : 0.55));

    if (o < 0.05) {
        painter.fill(upper, Tone::accent);
        if (!details)
            return;
        Path line;
        line.moveTo(H(0.97 * hw, -0.86));
        line.quadTo(H(hw + 0.3, -0.98), H(L - 0.3, -0.86));
        painter.ctx().strokePath(line, paintColor(scaleAlpha(painter.palette().outline, 0.4)),
                                 gfx::StrokeStyle::rounded(0.14));
        painter.ctx().fillPath(PaintIdioms::turnedEllipse(H(hw + 0.2, -0.38), 0.34, 0.13, g.headAngle - 0.2), shine);
        return;
    }
    const Path lower = bowedWedge(B, {L - 0.35, -1.2 - 0.5 * o}, C, 0.2, 0.45).transformed(place);
    const std::array<Point, 4> gape{H(0.8 * hw, -0.45), H(L - 0.35, 0.3 * o - 0.6), H(L - 0.6, -1.25 - 0.4 * o),
                                    H(0.8 * hw, -1.2)};
    if (!icon) {
        painter.sticker(PaintIdioms::roundedByStroke(Path::polyline(gape, true), 0.3), mouthInk());
        if (mouth == MascotExpression::Mouth::tongue)
            painter.sticker(PaintIdioms::turnedEllipse(H(hw + 0.85, -1.35 - 0.3 * o), 0.55, 0.36, g.headAngle - 0.4),
                            StyleKit::tongue);
    }
    painter.fill(lower, Tone::custom(orangeShade()));
    painter.fill(upper, Tone::accent);
    if (details)
        painter.ctx().fillPath(PaintIdioms::turnedEllipse(H(hw + 0.2, 0.2 * o - 0.3), 0.34, 0.13, g.headAngle), shine);
}

MascotAnchors Penguin::anchors(const PenguinGeometry& g)
{
    const HeadPoint H{g.headCenter, g.headAngle};
    const double bw = g.rig.bodyRadius.width, bh = g.rig.bodyRadius.height;
    const double hw = g.rig.headRadius.width, hh = g.rig.headRadius.height;
    const double slide = g.pose.slide;
    MascotAnchors a;
    a.headCenter = g.headCenter;
    a.headRadius = g.rig.headRadius;
    a.headAngle = g.headAngle;
    a.headTop = H(-0.2, hh);
    a.eye = H(1.75, 0.45);
    a.snout = H(hw + 0.7, -0.9);
    a.back = g.bodyXform.map({-0.97 * bw, -0.5});
    a.backAngle = g.bodyAngle + std::numbers::pi / 2;
    a.backLength = 3.4;
    a.paw = g.flipperNearLine.back();
    // The rear moves to the tail end of the belly as the penguin slides.
    a.rear = g.bodyXform.map({-bw + (bw - 0.4) * slide, -0.6 + (0.2 - bh) * slide});
    a.bodyCenter = g.bodyXform.map({0, 0});
    a.hatFit = MascotAnchors::HatFit::plain;
    return a;
}

} // namespace qelvane
