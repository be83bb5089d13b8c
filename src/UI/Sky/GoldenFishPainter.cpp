/*
 * Places, tilts and draws a fish that crosses the sky, and after a catch draws a burst in its
 * place. The swim is a function of progress p, time since spawn over swim length: lane() fixes the
 * track for a sky size, at() turns p into a point, and position(), tilt() and paint() build on
 * those two, so they agree on where the fish is. paint() takes one of two paths: a caught fish
 * draws the burst at the point of the catch and gives no tap rect, a swimming one draws trail,
 * glow, tail and body and returns its rect.
 */
#include "UI/Sky/GoldenFishPainter.h"

#include "Toolkit/Graphics/Text.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Sky/SkyPaintKit.h"

#include <string>

namespace qelvane {

using namespace skypaint;

namespace {

// The track of one swim, worked out once per call and then sampled by at() at several progress
// values.
struct Lane {
    double w; // sky width
    double travel; // W
    double baseY;
    double hop; // A
};

Lane lane(gfx::Size size, double groundTop, double k)
{
    // The travel is 48 longer than the sky, 24 beyond each edge, so the swim starts and ends with
    // the fish's centre outside. With groundTop 114 and k 0 the base line lies at 114 - 100 * 0.55
    // = 59 and the hops are 8 high.
    return {size.width, size.width + 48, groundTop - (groundTop - 14) * (0.55 + 0.1 * k), 8 + 8 * k};
}

gfx::Point at(double p, const Lane& l, double k, std::optional<gfx::Point> avoid)
{
    // Progress 0 gives w + 24 and progress 1 gives -24. In a sky 300 wide, p 0.5 stands at 324 -
    // 174 = 150.
    const double x = l.w + 24 - l.travel * p;
    // The absolute sine touches zero at p 0, 1/3, 2/3 and 1, which makes three upward arcs; y
    // grows downwards, so a hop is subtracted.
    const double y0 = l.baseY - l.hop * std::fabs(std::sin(3 * pi * p));
    if (!avoid)
        return {x, y0};
    // The pull grows from 0 at 56 points of horizontal distance to 1 right under the avoided
    // point. The smoothstep below flattens both ends, so the path bends without a kink; at 28
    // points away both w and s are 0.5.
    const double w = std::clamp(1 - std::fabs(x - avoid->x) / 56, 0.0, 1.0);
    const double s = w * w * (3 - 2 * w);
    const double floor = avoid->y + 20 + 6 * k;
    // The fish is pushed down and never up: where it already swims below the floor the difference
    // is negative and counts as 0.
    return {x, y0 + std::max(0.0, floor - y0) * s};
}

} // namespace

gfx::Path GoldenFishArt::body(const gfx::Rect& r)
{
    const double w = r.width, h = r.height;
    gfx::Path p;
    p.moveTo({r.maxX(), r.midY()});
    // The control points lie 0.68 h from the middle line, outside the rect, but a quadratic curve
    // goes half way to its control point: the body reaches 0.34 h to either side and stays inside.
    p.quadTo({r.minX() + 0.64 * w, r.minY() - 0.18 * h}, {r.minX() + 0.28 * w, r.midY()});
    p.quadTo({r.minX() + 0.64 * w, r.maxY() + 0.18 * h}, {r.maxX(), r.midY()});
    p.close();
    return p;
}

gfx::Path GoldenFishArt::tail(const gfx::Rect& r)
{
    const double w = r.width, h = r.height;
    gfx::Path p;
    // The root lies at 0.36 of the width, inside the body that begins at 0.28, so the two shapes
    // overlap and no gap opens when the tail turns.
    p.moveTo({r.minX() + 0.36 * w, r.midY()});
    p.lineTo({r.minX(), r.minY() + 0.06 * h});
    p.quadTo({r.minX() + 0.14 * w, r.midY()}, {r.minX(), r.maxY() - 0.06 * h});
    p.close();
    return p;
}

gfx::Point GoldenFishPainter::position(double p, gfx::Size size, double groundTop, double k,
                                       std::optional<gfx::Point> avoid)
{
    return at(p, lane(size, groundTop, k), k, avoid);
}

double GoldenFishPainter::tilt(double p, gfx::Size size, double groundTop, double k, std::optional<gfx::Point> avoid)
{
    const Lane l = lane(size, groundTop, k);
    // The slope is taken between two points 0.004 to either side of p. At the ends of the swim one
    // side is cut off at 0 or 1, which halves the span but never empties it for a p within 0 to 1.
    const double p1 = std::min(p + 0.004, 1.0), p0 = std::max(p - 0.004, 0.0);
    const double a = std::atan2(-(at(p1, l, k, avoid).y - at(p0, l, k, avoid).y), l.travel * (p1 - p0));
    return -std::clamp(a, -0.6, 0.6);
}

gfx::Point GoldenFishPainter::labelPoint(gfx::Point c, double u)
{
    // The label rises from 24 to 46 above the centre as the burst runs. Where that would come
    // closer than 10 to the top edge it stands to the right of the ring instead: a centre at (100,
    // 30) with u 0 gives y 6, so the label goes to (124, 30).
    const gfx::Point above{c.x, c.y - 24 - 22 * u};
    if (above.y >= 10)
        return above;
    // Must match the ring radius in paint(), or the label would drift into the ring or away from
    // it.
    const double ring = 6 + 26 * u;
    return {c.x + ring + 18, std::max(c.y - 10 * u, 10.0)};
}

std::string GoldenFishPainter::label(std::int64_t reward) { return "+" + std::to_string(reward); }

std::optional<gfx::Rect> GoldenFishPainter::paint(gfx::Canvas& canvas, const GoldenFishFrame& fish, gfx::Size size,
                                                  double t, double groundTop, double k, std::optional<gfx::Point> avoid)
{
    const RGBAColor face = Theme::Coin::faceRGBA(), edge = Theme::Coin::edgeRGBA(), shine = Theme::Coin::shineRGBA();
    const Lane l = lane(size, groundTop, k);
    const double L = 20 + 4 * k, H = 0.58 * L;

    if (fish.caughtTime) {
        const double age = t - *fish.caughtTime;
        // The negated range test also turns away a NaN, which would pass a plain test for being
        // outside.
        if (!(age >= 0 && age < burstSeconds))
            return std::nullopt;
        // Progress is frozen at the moment of the catch, so the burst stays where the fish was. A
        // swim length of zero gives infinity or NaN here and the next test ends the drawing.
        const double pc = (*fish.caughtTime - fish.spawnTime) / fish.swimSeconds;
        if (!(pc >= 0 && pc <= 1))
            return std::nullopt;
        const gfx::Point c = at(pc, l, k, avoid);
        const double u = age / burstSeconds;
        const double rr = 6 + 26 * u;
        gfx::StrokeStyle ring;
        ring.width = 0.5 + 2 * (1 - u);
        canvas.strokePath(gfx::Path::circle(c, rr), toColor(shine, 1 - u), ring);
        for (int i = 0; i < 8; ++i) {
            // Eight sparks at 45 degree steps, turned by 0.3 radians; they fly out from 8 to 38
            // points while shrinking and fading to nothing.
            const double f = i * pi / 4 + 0.3;
            canvas.fillPath(twinkle(c.x + (8 + 30 * u) * std::cos(f), c.y + (8 + 30 * u) * std::sin(f), 3.5 * (1 - u)),
                            toColor(i % 2 == 0 ? face : shine, 1 - u));
        }
        const std::string text = label(fish.reward);
        const gfx::Font font = Theme::Typography::goldenFishReward();
        const gfx::TextMetrics metrics = gfx::Text::measure(text, font);
        const gfx::Point point = labelPoint(c, u);
        // Restores alpha and shadow on return, so neither leaks into what the caller draws next.
        gfx::CanvasStateSaver saved(canvas);
        // Full strength for the first 70 percent, then a linear fade: u 0.85 gives 0.15 / 0.3 =
        // 0.5.
        canvas.setAlpha(u < 0.7 ? 1 : (1 - u) / 0.3);
        canvas.setShadow(shadowDown(canvas, 1, 1.5, {0, 0, 0, 0.3}));
        canvas.drawText(text, font, gfx::Color::hex(0xFFC83D),
                        {point.x - metrics.width / 2, point.y + (metrics.ascent - metrics.descent) / 2});
        return std::nullopt;
    }

    const double p = (t - fish.spawnTime) / fish.swimSeconds;
    if (!(p >= 0 && p <= 1))
        return std::nullopt;
    const gfx::Point c = at(p, l, k, avoid);

    for (int i = 0; i < 5; ++i) {
        // Each spark sits where the fish was 0.06 to 0.30 seconds ago. Just after the spawn the
        // older moments fall before progress 0 and are skipped, so the trail grows in.
        const double q = (t - 0.06 * (i + 1) - fish.spawnTime) / fish.swimSeconds;
        if (!(q >= 0 && q <= 1))
            continue;
        const gfx::Point trail = at(q, l, k, avoid);
        // The fish swims left, so adding 0.55 L to x puts the spark behind its centre. Size and
        // strength shrink with age, and the sine makes the sparks flicker out of step.
        const double r = 2.6 - 0.35 * i;
        canvas.fillPath(twinkle(trail.x + 0.55 * L, trail.y + (i % 2 == 0 ? -2 : 2), r),
                        toColor(shine, (1 - i / 5.0) * (0.5 + 0.5 * std::sin(12 * t + 1.9 * i))));
    }
    canvas.fillPath(gfx::Path::circle(c, 22), radial(c, 2, toColor(face, 0.45), 22, toColor(face, 0)));

    gfx::CanvasStateSaver saved(canvas);
    canvas.translate(c.x, c.y);
    canvas.rotate(tilt(p, size, groundTop, k, avoid));
    // The shapes are built with the head to the right, while the swim goes left. Being the last
    // transform set, the mirror acts on the shapes first, before the tilt and the move to c.
    canvas.scale(-1, 1);
    const gfx::Rect R{-L / 2, -H / 2, L, H};
    gfx::LinearGradient body{
        {{{0, toColor(shine)}, {0.5, toColor(face)}, {1, toColor(edge)}}}, {0, -H / 2}, {0, H / 2}, {}};
    const gfx::Color outline = toColor(scaled(edge, 0.85), 0.8);
    gfx::StrokeStyle thin;
    thin.width = 0.8;
    {
        gfx::CanvasStateSaver wag(canvas);
        // The pivot lies close to the tail's root, which is at -0.14 L in this frame. Moving
        // there, turning and moving back swings the tail about it by up to 0.32 radians; the inner
        // saver keeps the body from swinging too.
        const double cpivot = -0.17 * L, g = 0.32 * std::sin(16 * t);
        canvas.translate(cpivot, 0);
        canvas.rotate(g);
        canvas.translate(-cpivot, 0);
        const gfx::Path tail = GoldenFishArt::tail(R);
        canvas.fillPath(tail, body);
        canvas.strokePath(tail, outline, thin);
    }
    // Drawn after the tail so that the body covers the joint.
    const gfx::Path shape = GoldenFishArt::body(R);
    canvas.fillPath(shape, body);
    canvas.strokePath(shape, outline, thin);
    canvas.fillPath(gfx::Path::ellipse({L / 2 - 0.22 * L, -0.18 * H, 2.6, 2.6}), toColor(rgba(0x5A3500)));
    gfx::Path gill;
    gill.addArc({L / 2 - 0.36 * L, 0}, 0.32 * H, -50 * pi / 180, 50 * pi / 180, gfx::ArcDirection::counterClockwise);
    canvas.strokePath(gill, toColor(edge, 0.7), thin);
    canvas.fillPath(gfx::Path::ellipse({-L / 2 + 0.45 * L, -0.36 * H, 0.28 * L, 0.18 * H}), gfx::Color{1, 1, 1, 0.65});
    // In the sky's own coordinates, untouched by the transforms above, and larger than the body,
    // which is 20 by 11.6 at k 0.
    return gfx::Rect{c.x - 22, c.y - 18, 44, 36};
}

} // namespace qelvane
