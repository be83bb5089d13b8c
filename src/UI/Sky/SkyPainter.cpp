/*
 * Paints the header scene back to front, so the order of calls in paint() decides what covers
 * what. The palette is worked out once and handed down, and each landscape layer gets its own
 * share of the scrolled distance for depth. The runner's and the fish's rects go back to the
 * caller.
 */
#include "UI/Sky/SkyPainter.h"

#include "UI/Sky/GoldenFishPainter.h"
#include "UI/Sky/SkyPaintKit.h"

namespace qelvane {

using namespace skypaint;

SkyPainter::Painted SkyPainter::paint(gfx::Canvas& canvas) const
{
    Painted painted;
    const Colors c = colors(e);
    const double kk = k(), gT = groundTop();
    const double drift = reduceMotion ? 0 : t * (14 * e.wind + 3);
    // The fixed offsets are the shares taken at stillDistance: 380 * 0.07 = 26.6, 380 * 0.15 = 57
    // and 380 * 0.4 = 152. Change a share and its fixed offset together.
    const auto ground = [&](double share, double still) { return reduceMotion ? still : distance * share; };

    if (paintsBackdrop)
        paintBackdrop(canvas, c);
    paintLightning(canvas, c, true);
    paintClouds(canvas, c);
    paintCloudDeck(canvas, drift);
    paintMountains(canvas, c, ground(0.07, 26.6));
    paintStratus(canvas, drift * 0.7);
    paintFarHills(canvas, c, ground(0.15, 57));
    paintTrees(canvas, c, ground(0.4, 152), treeLean());
    // Same share as the trees, so they don't slide against the hills.
    paintNearHills(canvas, c, ground(0.4, 152));
    paintHaze(canvas);
    paintFogVeil(canvas);
    paintFogBands(canvas, reduceMotion ? 0 : t * 5);
    paintGround(canvas, c);
    const double g = std::max(e.breezy, 0.6 * e.wind);
    const double sway = reduceMotion ? 0 : 3 * g * std::sin(5 * t);
    // The lean is in degrees until converted here: with g = 1 it swings between 5 and 11.
    paintGrass(canvas, c, ground(1, stillDistance), (8 * g + sway) * pi / 180);
    paintPropObjects(canvas, c, ground(1, stillDistance));
    paintFireflies(canvas);
    paintCulprit(canvas);
    if (mascot)
        painted.mascot = drawRunner(canvas, *mascot, 0.28 * size.width, gT + 2 + kk, mascotHop);
    paintWeather(canvas, c);
    paintHearts(canvas);
    paintPickups(canvas);
    paintChargingSpark(canvas);
    if (fish)
        painted.fish = GoldenFishPainter::paint(canvas, *fish, size, t, gT, kk, celestialPoint().first);
    // Comes last so that the dimming also covers the runner and the fish.
    if (e.dim > 0.001)
        canvas.fillRect({0, 0, size.width, size.height}, gfx::Color{0, 0, 0, e.dim});
    return painted;
}

void SkyPainter::paintBackdrop(gfx::Canvas& canvas, const Colors& colors) const
{
    paintSky(canvas, colors);
    paintStars(canvas);
    paintCelestial(canvas, colors);
}

// Visible stars rule it out even under reduce motion. Whatever in paintBackdrop() comes to depend
// on t must be tested here too.
bool SkyPainter::backdropHoldsStill() const
{
    // Stars twinkle and streak with t; the sun's halo pulses with t in a heatwave; the rest stands.
    return starAlpha() <= 0.01 && (reduceMotion || e.heatwave == 0 || conditions.phase == SkyPhase::night);
}

} // namespace qelvane
