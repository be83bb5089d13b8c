/*
 * Draws the short-lived extras of the scene: the bouncing `culprit` image, hearts after a pet,
 * coins after a pickup and a spark while charging. Nothing is advanced or stored here. Each frame
 * is worked out afresh from `t` and, for hearts and coins, from the start times in `petTimes` and
 * `pickups`, so those times must be on the same clock as `t`. An event outside its time window
 * draws nothing.
 */
#include "UI/Sky/SkyPainter.h"

#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/Sky/SkyPaintKit.h"

namespace qelvane {

using namespace skypaint;

namespace {

// One Fish coin: glow, body and rim, for a centre and half sizes.
void drawCoin(gfx::Canvas& canvas, double cx, double cy, double hw, double hh)
{
    const RGBAColor face = Theme::Coin::faceRGBA(), edge = Theme::Coin::edgeRGBA(), shine = Theme::Coin::shineRGBA();
    const gfx::Rect box{cx - hw, cy - hh, 2 * hw, 2 * hh};
    canvas.fillPath(gfx::Path::ellipse(box.insetBy(-3, -3)),
                    radial({cx, cy}, 0, toColor(face, 0.45), hh + 3, toColor(face, 0)));
    gfx::LinearGradient body{
        {{{0, toColor(shine)}, {0.5, toColor(face)}, {1, toColor(edge)}}}, {cx, box.minY()}, {cx, box.maxY()}, {}};
    canvas.fillPath(gfx::Path::ellipse(box), body);
    const gfx::Rect rim = box.insetBy(0.5, 0.5);
    // The inset takes half a point off each side, so a coin shrunk below a half size of 0.5 has no
    // rim left to stroke. The 0.6 floor on `hw` in `paintPickups` leaves a rim 0.2 pt wide when a
    // coin is edge-on.
    if (!rim.isNull())
        canvas.strokePath(gfx::Path::ellipse(rim), toColor(edge), gfx::StrokeStyle{});
}

} // namespace

gfx::Path SkyPainter::heart(gfx::Point at, double s)
{
    const double x = at.x, y = at.y;
    gfx::Path p;
    // The outline starts at the bottom tip, 0.35 s under `at`. The two arcs meet at x, and the
    // sides reach 0.5 s either way, so `s` is the full width.
    p.moveTo({x, y + 0.35 * s});
    p.cubicTo({x - 0.15 * s, y + 0.1 * s}, {x - 0.5 * s, y + 0.1 * s}, {x - 0.5 * s, y - 0.15 * s});
    p.addArc({x - 0.25 * s, y - 0.15 * s}, 0.25 * s, pi, 0, gfx::ArcDirection::counterClockwise);
    p.addArc({x + 0.25 * s, y - 0.15 * s}, 0.25 * s, pi, 0, gfx::ArcDirection::counterClockwise);
    p.cubicTo({x + 0.5 * s, y + 0.1 * s}, {x + 0.15 * s, y + 0.1 * s}, {x, y + 0.35 * s});
    p.close();
    return p;
}

void SkyPainter::paintCulprit(gfx::Canvas& canvas) const
{
    if (!culprit)
        return;
    const double kk = k(), rx = 0.28 * size.width, fy = groundTop() + kk + 2;
    double hop = 0, sway = 0, tilt = 0;
    if (!reduceMotion) {
        hop = -6 * std::fabs(std::sin(pi * t / 0.3));
        sway = 9 * std::sin(2 * pi * t / 1.9);
        tilt = 0.14 * std::sin(2 * pi * t / 0.6);
    }
    gfx::CanvasStateSaver saved(canvas);
    canvas.setShadow(shadowDown(canvas, 1, 1.5, {0, 0, 0, 0.25}));
    // The move comes before the turn, and the image is drawn with its bottom centre at the origin,
    // so the tilt pivots on the feet. `hop` is zero or negative, which is up.
    canvas.translate(rx + 64 + sway, fy + hop);
    canvas.rotate(tilt);
    canvas.drawImage(*culprit, {-10, -20, 20, 20});
}

void SkyPainter::paintHearts(gfx::Canvas& canvas) const
{
    if (!particles)
        return;
    const double kk = k(), rx = 0.28 * size.width, gT = groundTop();
    const RGBAColor pink = rgba(0xFF6F9F);
    for (double pet : petTimes) {
        const double g = t - pet;
        if (!(g >= 0 && g < 1.4))
            continue;
        for (int j = 0; j < 3; ++j) {
            // The three hearts start 0.12 s apart and fade out over 1.2 s each. At g = 1.3 the
            // first has u = 1.08, past its end, so its opacity is held at 0, while the third has a
            // = 1.06 and is still faintly visible.
            const double a = g - 0.12 * j;
            if (!(a > 0))
                continue;
            const double u = a / 1.2;
            const gfx::Point c{rx + 9 * (j - 1) + 3 * std::sin(6 * a + j), gT - (30 + 14 * kk) - 2 - 22 * u};
            canvas.fillPath(heart(c, 4 + 2 * std::min(4 * a, 1.0)), toColor(pink, std::max(0.0, 1 - u)));
        }
    }
}

void SkyPainter::paintPickups(gfx::Canvas& canvas) const
{
    if (!particles)
        return;
    const double kk = k(), rx = 0.28 * size.width, fy = groundTop() + kk + 2;
    const double r0 = 4.5 + 1.5 * kk;
    const gfx::Point c0{rx + 10, fy - r0 - 1};
    // 30 + 14 k is the height `drawRunner` gives the runner, so the flight starts 60% of the way
    // up it.
    const double y1 = fy - 0.6 * (30 + 14 * kk);
    for (double pickup : pickups) {
        const double g = t - pickup;
        if (!(g >= 0 && g < 1.15))
            continue;
        if (g < 0.55) {
            drawCoin(canvas, rx + 40 - 30 * g / 0.55, c0.y - 1.5 * std::fabs(std::sin(9 * g)), std::max(r0, 0.6), r0);
            continue;
        }
        const double a = g - 0.55;
        if (a < 0.25) {
            const double q = 4 * a;
            // The pop grows from 1 to 1.4 in the first 0.1 s, then shrinks to nothing at 0.25 s.
            const double f = q < 0.4 ? 1 + q : 1.4 * (1 - (q - 0.4) / 0.6);
            if (f > 0)
                drawCoin(canvas, c0.x, c0.y, r0 * f, r0 * f);
        }
        // The flight to `pillCenter` begins 0.1 s into the pop, so both coins show for a while. It
        // ends at g = 1.1, inside the 1.15 window. The cosine narrows the coin to edge-on at v =
        // 0.25 and 0.75, which reads as one full turn.
        const double v = (a - 0.1) / 0.45;
        if (a - 0.1 > 0 && a - 0.1 < 0.45) {
            const double cx = c0.x + v * (pillCenter.x - c0.x);
            const double cy = y1 + v * v * (pillCenter.y - y1) - 26 * std::sin(pi * v);
            const double hh = r0 * (1 - 0.25 * v);
            drawCoin(canvas, cx, cy, std::max(hh * std::fabs(std::cos(2 * pi * v)), 0.6), hh);
        }
    }
}

void SkyPainter::paintChargingSpark(gfx::Canvas& canvas) const
{
    if (!conditions.charging || reduceMotion)
        return;
    // One spark of 0.6 s opens each 6 s cycle, and its size and opacity both peak at 0.3 s. A
    // negative `t` gives a negative remainder, which the range test turns away.
    const double c = std::fmod(t, 6.0);
    if (!(c >= 0 && c < 0.6))
        return;
    const double v = std::sin(pi * c / 0.6);
    if (v <= 0)
        return;
    canvas.fillPath(twinkle(size.width - 15, 9 + 2 * k(), 4 * v), toColor(rgba(0xFFF3C2), v));
}

} // namespace qelvane
