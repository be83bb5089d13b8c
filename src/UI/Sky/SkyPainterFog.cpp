/*
 * Paints the effects that lie low over the ground: drifting fog bands, a still fog veil, heat haze
 * and fireflies. Each painter works from its own blended strength and returns early when that is
 * near zero. The two fog painters share fogColor, so bands and veil keep the same tint as night
 * falls. Bands and fireflies take their layout from constant seeds, which keeps them in place from
 * frame to frame.
 */
#include "UI/Sky/SkyPainter.h"

#include "UI/DesignSystem/ThemeSky.h"
#include "UI/Sky/SkyPaintKit.h"

namespace qelvane {

using namespace skypaint;

namespace {

RGBAColor fogColor(double nightness)
{
    // Clamped so the channels stay between the day colour (221, 227, 235) and the night colour
    // (90, 97, 146).
    const double nc = clamp01(nightness);
    return rgb255(221 - 131 * nc, 227 - 130 * nc, 235 - 89 * nc);
}

} // namespace

void SkyPainter::paintFogBands(gfx::Canvas& canvas, double offset) const
{
    if (e.fog <= 0.01)
        return;
    const double kk = k(), gT = groundTop(), w = size.width;
    const RGBAColor f = fogColor(e.nightness);
    const gfx::Color dense = toColor(f, 0.8 * e.fog), clear = toColor(f, 0);
    struct Band {
        double y, half, share;
    };
    const std::array<Band, 3> bands{
        {{hillLine() + 2, 8 + 7 * kk, 0.6}, {gT - 0.45 * (9 + 17 * kk), 7 + 5 * kk, 1}, {gT - 2, 4 + 3 * kk, 1}}};
    SeededRandom random(0xF06);
    for (const Band& band : bands) {
        for (int j = 0; j < 5; ++j) {
            // The share slows the band at the hill line to 0.6 of the offset, which makes it look
            // farther away. All bands use one random sequence, so changing the number of puffs in
            // one moves those after it.
            const double x = wrap(w * random.unit() - offset * band.share, w);
            const double bw = 100 + 90 * random.unit();
            for (double xc : {x - w, x, x + w}) {
                if (xc + bw / 2 <= 0 || xc - bw / 2 >= w)
                    continue;
                gfx::CanvasStateSaver saved(canvas);
                // Move first, then stretch, so the position itself is not scaled. The stretch
                // turns the circle and its gradient into an ellipse bw wide: a half-height of 15
                // and a width of 120 give a factor of 4, so the half-width is 60.
                canvas.translate(xc, band.y);
                canvas.scale(bw / (2 * band.half), 1);
                canvas.fillPath(gfx::Path::circle({0, 0}, band.half), radial({0, 0}, 0, dense, band.half, clear));
            }
        }
    }
}

void SkyPainter::paintFogVeil(gfx::Canvas& canvas) const
{
    if (e.fog <= 0.01)
        return;
    const double kk = k(), gT = groundTop();
    // Reaches 3 past the top of the ground, which hides the line where the fog meets it.
    const double top = gT - 1.65 * (16 + 28 * kk), bottom = gT + 3;
    const RGBAColor f = fogColor(e.nightness);
    gfx::LinearGradient veil{{{{0, toColor(f, 0)}, {0.5, toColor(f, 0.78 * e.fog)}, {1, toColor(f, 0.5 * e.fog)}}},
                             {0, top},
                             {0, bottom},
                             {}};
    canvas.fillRect({0, top, size.width, bottom - top}, veil);
}

void SkyPainter::paintHaze(gfx::Canvas& canvas) const
{
    const double h = e.heatwave;
    if (h <= 0.01)
        return;
    const double gT = groundTop(), bh = 0.8 * (16 + 28 * k());
    const RGBAColor c = Theme::Sky::heatwaveHorizonRGBA();
    // Transparent at both ends and strongest in the middle, so the band shows no edge against sky
    // or ground.
    gfx::LinearGradient haze{
        {{{0, toColor(c, 0)}, {0.5, toColor(c, 0.32 * h)}, {1, toColor(c, 0)}}}, {0, gT - bh}, {0, gT}, {}};
    canvas.fillRect({0, gT - bh, size.width, bh}, haze);
}

RGBAColor SkyPainter::fireflyGlow() { return {1.0, 0.95, 0.55, 1}; }

void SkyPainter::paintFireflies(gfx::Canvas& canvas) const
{
    // Negative below a nightness of 0.6, so the check below also covers daytime. Full breeze
    // leaves a fifth of the strength and full rain none.
    const double strength = (1 - 0.8 * e.breezy) * ((e.nightness - 0.6) / 0.4) * (1 - e.rain);
    if (strength <= 0.02)
        return;
    const double kk = k(), gT = groundTop();
    SeededRandom random(0xF1F1);
    for (int i = 0; i < 7; ++i) {
        // These draws come before any test, so a firefly skipped while dark does not shift the
        // places of the next ones, and reduced motion shows them at the same home points.
        const double x0 = size.width * random.unit();
        const double y0 = gT - (0.2 + 0.9 * random.unit()) * (9 + 17 * kk);
        const double sp = 0.4 + 0.6 * random.unit();
        double x = x0, y = y0, a = 0.8 * strength;
        if (!reduceMotion) {
            x = x0 + 14 * std::sin(sp * t + i);
            y = y0 + 4 * std::cos(2 * i + 1.3 * sp * t);
            const double blink = std::sin(1.7 * i + (sp + 1.2) * t);
            // The negative half of the sine counts as dark, so a firefly is off for half of each
            // cycle; the index in the sine's argument keeps them from blinking in step.
            a = blink >= 0 ? strength * blink : 0;
        }
        if (a <= 0.02)
            continue;
        const gfx::Point c{x, y};
        canvas.fillPath(gfx::Path::circle(c, 5),
                        radial(c, 0, toColor(fireflyGlow(), 0.6 * a), 5, toColor(fireflyGlow(), 0)));
        canvas.fillPath(gfx::Path::circle(c, 0.9), gfx::Color{1.0, 0.98, 0.75, a});
    }
}

} // namespace qelvane
