#include "Mascot/Characters/Ruvadi/Ruvadi.h"

#include "Mascot/Kit/Paint/PaintColor.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/Shapes.h"
#include "Mascot/Kit/Paint/StyleKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace qelvane {

using gfx::Path;
using gfx::Point;
using gfx::StrokeStyle;

namespace {

void ruvadiPropsStrokeLine(gfx::Canvas& ctx, Point from, Point to, const RGBAColor& color, double width)
{
    const std::array<Point, 2> line{from, to};
    ctx.strokePath(Path::polyline(line), paintColor(color), StrokeStyle::rounded(width));
}

} // namespace

Ruvadi::Koban Ruvadi::tossedKoban(Point held, double heldAngle, Point top, const Proportions& p, double toss,
                                  double spin)
{
    // A fast rise and a slow top.
    const double k = 1 - std::pow(1 - std::min(toss, 1.0), 2);
    const Point peak{top.x + 1.2, top.y + p.coin.height + 1.6};
    Koban coin;
    coin.center = held + (peak - held) * k;
    coin.angle = heldAngle + radians(30 * toss);
    // Edge-on the coin narrows to a fifth of its width, never to nothing.
    coin.flip = std::max(std::abs(std::cos(2 * std::numbers::pi * spin)), 0.2);
    return coin;
}

Point Ruvadi::bellCenter(Point chin, double swing, double headAngle, double radius)
{
    const double beta = radians(swing - 90 + 0.3 * headAngle * 180 / std::numbers::pi);
    return chin + Point{std::cos(beta), std::sin(beta)} * (0.95 * radius);
}

double Ruvadi::ringStrength(double swing)
{
    return std::abs(swing) > 14 ? clamp01((std::abs(swing) - 14) * 0.125) : 0.0;
}

void Ruvadi::drawKoban(Point at, double angle, double flip, const Proportions& p, const MascotPainter& painter,
                       bool inTemplate)
{
    if (painter.isTemplate() && !inTemplate)
        return;
    const double w = p.coin.width * flip;
    const Path coin = PaintIdioms::turnedEllipse(at, w, p.coin.height, angle);
    painter.separate(coin, Tone::custom(StyleKit::gold));
    if (!painter.paintsDetails())
        return;
    gfx::Canvas& ctx = painter.ctx();
    const auto K = [&](double x, double y) { return at + PaintIdioms::turned({x, y}, angle); };
    const gfx::CanvasStateSaver saved(ctx);
    ctx.clip(coin);
    ctx.strokePath(PaintIdioms::turnedEllipse(at, 0.72 * w, 0.8 * p.coin.height, angle), paintColor(goldDeep()),
                   StrokeStyle::rounded(0.16));
    for (const double y : {-0.55, 0.0, 0.55})
        ruvadiPropsStrokeLine(ctx, K(-0.42 * w, y), K(0.42 * w, y), goldDeep(), 0.2);
    ctx.fillPath(PaintIdioms::turnedEllipse(K(-0.55 * flip, 0.85), 0.3 * flip, 0.55, angle + 0.5),
                 paintColor(goldLight()));
}

void Ruvadi::drawGlint(Point coin, double heldAngle, const Proportions& p, double glint, const MascotPainter& painter)
{
    if (!painter.paintsDetails())
        return;
    // Placed by the held angle and the unflipped coin even mid-toss.
    const Point centre = coin + PaintIdioms::turned({0.7 * p.coin.width, 0.55 * p.coin.height}, heldAngle);
    painter.ctx().fillPath(Shapes::sparkle(centre, 0.25 + 0.75 * glint, 0.28, 0),
                           paintColor(scaleAlpha(StyleKit::white, std::min(1.5 * glint, 1.0))));
}

void Ruvadi::drawBell(const HeadFrame& h, const Proportions& p, double swing, const MascotPainter& painter)
{
    const double r = p.bell;
    const Point centre = bellCenter(h(0.35 * p.faceX, -0.97 * p.biped.headRadius.height), swing, h.angle, r);
    const Path bell = Path::circle(centre, r);
    painter.separate(bell, Tone::custom(StyleKit::gold));
    if (!painter.paintsDetails())
        return;
    gfx::Canvas& ctx = painter.ctx();
    const double gamma = radians(swing);
    const auto L = [&](double x, double y) { return centre + PaintIdioms::turned({x, y}, gamma); };
    {
        const gfx::CanvasStateSaver saved(ctx);
        ctx.clip(bell);
        ruvadiPropsStrokeLine(ctx, L(-r, 0.05), L(r, 0.05), goldDeep(), 0.2);
        ctx.fillPath(Path::circle(L(0, -0.45), 0.24), paintColor(calicoInk()));
        ruvadiPropsStrokeLine(ctx, L(0, -0.45), L(0, -r), calicoInk(), 0.16);
        ctx.fillPath(PaintIdioms::turnedEllipse(L(-0.35, 0.45), 0.32, 0.22, 0.5),
                     paintColor(withAlpha(StyleKit::white, 0.8)));
    }
    const double strength = ringStrength(swing);
    if (strength <= 0)
        return;
    const double base = swing > 0 ? 0 : 180;
    const std::array<double, 2> offsets{-20, 10};
    for (int i = 0; i < 2; ++i) {
        const double d = radians(base + offsets[std::size_t(i)]);
        const Point direction{std::cos(d), std::sin(d)};
        const Point start = centre + direction * (r + 0.45 + 0.1 * i);
        ruvadiPropsStrokeLine(ctx, start, start + direction * 0.7, scaleAlpha(goldDeep(), strength), 0.22);
    }
}

void Ruvadi::drawCollar(const HeadFrame& h, const Proportions& p, const Path& body, const MascotPainter& painter)
{
    const double rw = p.biped.headRadius.width + 0.45, rh = p.biped.headRadius.height + 0.45;
    std::vector<Point> arc;
    for (int a = 200; a <= 340; a += 5)
        arc.push_back(h(rw * std::cos(radians(a)), rh * std::sin(radians(a))));
    StrokeStyle style;
    style.width = 1.6;
    style.cap = gfx::LineCap::butt;
    style.join = gfx::LineJoin::round;
    style.miterLimit = 4;
    const Path band = Path::polyline(Shapes::smoothPolyline(arc, 5)).strokedCopy(style);
    gfx::Canvas& ctx = painter.ctx();
    const gfx::CanvasStateSaver saved(ctx);
    ctx.clip(body);
    ctx.fillPath(band, paintColor(collarRed()));
    {
        const gfx::CanvasStateSaver rim(ctx);
        ctx.clip(band);
        ctx.fillPath(band.transformed(gfx::AffineTransform::translation(0, -1.25)), paintColor(collarDeep()));
    }
    ctx.strokePath(band, paintColor(painter.palette().outline), StrokeStyle::rounded(0.5 * painter.unit()));
}

} // namespace qelvane
