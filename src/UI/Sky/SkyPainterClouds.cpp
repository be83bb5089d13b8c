/*
 * Paints the drifting clouds, the storm fronts, the cloud deck at the top and a low layer near the
 * ground. The puffs in all four go through fillCloud and cloudPath, so they share one silhouette.
 * grey drives the darkening of single clouds and the arrival of the fronts, which paintClouds
 * paints last; deckAmount switches both deck and low layer. Those two scatter their puffs from
 * constant seeds and move only by the offset the caller passes.
 */
#include "UI/Sky/SkyPainter.h"

#include "UI/Sky/SkyPaintKit.h"

namespace qelvane {

using namespace skypaint;

namespace {

// Takes the larger of the two rather than their sum, so they don't stack: full overcast without
// rain gives 0.7, and only rain can bring it to 1.
double grey(const SkyEngine::Eased& e) { return std::max(0.7 * e.overcast, e.rain); }
// Zero up to a cloud amount of 0.7, then linear: 0.85 gives 0.5.
double deckAmount(const SkyEngine::Eased& e) { return std::clamp((e.clouds - 0.7) / 0.3, 0.0, 1.0); }

// Copies of a puff one width to either side, where any of it can show.
template<class Draw>
void wrapped(double x, double width, double scale, Draw draw)
{
    for (double xc : {x - width, x, x + width})
        if (xc > -40 * scale && xc < width + 40 * scale)
            draw(xc);
}

void fillCloud(gfx::Canvas& canvas, double x, double y, double s, gfx::Color top, gfx::Color bottom)
{
    // The gradient runs over exactly the height of cloudPath, from its top at -11 * s to its base
    // at +7 * s; change them together.
    canvas.fillPath(SkyPainter::cloudPath({x, y}, s), linear({x, y - 11 * s}, top, {x, y + 7 * s}, bottom));
}

} // namespace

// A slot's index matters: visibleClouds picks by it and paintClouds derives the drift speed from
// it, so reordering the rows changes which clouds appear and how fast they go.
const std::array<SkyPainter::CloudSlot, 6>& SkyPainter::cloudSlots()
{
    static const std::array<CloudSlot, 6> slots{{{0.05, 0.42, 0.75},
                                                 {0.24, 0.12, 0.55},
                                                 {0.43, 0.50, 1.05},
                                                 {0.62, 0.20, 0.70},
                                                 {0.80, 0.46, 0.90},
                                                 {0.95, 0.10, 0.50}}};
    return slots;
}

const std::array<SkyPainter::CloudSlot, 3>& SkyPainter::stormFronts()
{
    static const std::array<CloudSlot, 3> fronts{{{0.78, 0.18, 1.7}, {0.97, 0.08, 1.45}, {0.68, 0.04, 1.3}}};
    return fronts;
}

// Clouds join in a fixed order as the amount grows, so an increase never removes one. 0.25 gives
// round(3) = 3, hence slots 2, 4 and 0, and from about 0.46 all six show. A non-finite amount
// counts as none, since it could not be cast to an integer.
std::set<int> SkyPainter::visibleClouds(double amount)
{
    static constexpr std::array<int, 6> order{2, 4, 0, 3, 1, 5};
    const double n = std::isfinite(amount) ? std::clamp(std::round(12 * amount), 0.0, 6.0) : 0.0;
    return {order.begin(), order.begin() + static_cast<int>(n)};
}

double SkyPainter::cloudY(int slot) const
{
    // at() throws for a slot outside the table. With k() at 1 and a hill line of 58, slot 2 lands
    // at 18 + 40 * 0.5 = 38.
    return (10 + 8 * k()) + (hillLine() - 18) * cloudSlots().at(static_cast<std::size_t>(slot)).y;
}

gfx::Path SkyPainter::cloudPath(gfx::Point c, double s)
{
    // The parts form a single path, so a translucent fill does not darken where they overlap.
    gfx::Path p;
    p.addContinuousRoundedRect({c.x - 12 * s, c.y - s, 29 * s, 8 * s}, 4 * s);
    p.addPath(gfx::Path::circle({c.x - 6 * s, c.y + 0.5 * s}, 6 * s));
    p.addPath(gfx::Path::circle({c.x + 3 * s, c.y - 3 * s}, 8 * s));
    p.addPath(gfx::Path::circle({c.x + 11 * s, c.y + s}, 6 * s));
    return p;
}

void SkyPainter::paintCloud(gfx::Canvas& canvas, gfx::Point center, double s) const
{
    const double nc = clamp01(e.nightness), g = grey(e);
    RGBAColor colour = rgb255(255 - 113 * nc, 255 - 108 * nc, 255 - 54 * nc);
    // Grey is mixed in first and snow afterwards, so snow can still lighten a cloud that overcast
    // has darkened.
    colour = mix(colour, rgb255(110 - 62 * nc, 115 - 63 * nc, 153 - 59 * nc), clamp01(g));
    if (e.snow > 0.001)
        colour = mix(colour, rgb255(232 - 126 * nc, 236 - 124 * nc, 243 - 81 * nc), clamp01(0.65 * e.snow));
    const double a0 = 0.7 - 0.35 * e.nightness;
    // By day a fair cloud has opacity 0.7 and at full night 0.35; as g goes to 1 both approach
    // 0.85, and fog then thins the result.
    const double op = (1 - 0.45 * e.fog) * (a0 + (0.85 - a0) * g);
    const double cx = center.x, cy = center.y;
    fillCloud(canvas, cx, cy, s, toColor(colour, op), toColor(scaled(colour, 0.93), 0.92 * op));

    const bool warm = conditions.placeSky && (conditions.phase == SkyPhase::dawn || conditions.phase == SkyPhase::dusk);
    const double ra = (1 - e.fog) * (1 - g) * (warm ? 1 : 0);
    if (ra <= 0.01)
        return;
    const RGBAColor rim = conditions.phase == SkyPhase::dawn ? rgba(0xFFC388) : rgba(0xFF9A66);
    gfx::CanvasStateSaver saved(canvas);
    canvas.clip(cloudPath(center, s));
    // The rectangle is slightly wider than the cloud on both sides, so the clip alone shapes the
    // warm underside.
    canvas.fillRect({cx - 13 * s, cy - 2 * s, 31 * s, 10 * s},
                    linear({cx, cy - s}, toColor(rim, 0), {cx, cy + 7 * s}, toColor(rim, 0.7 * ra)));
}

void SkyPainter::paintClouds(gfx::Canvas& canvas, const Colors&) const
{
    const double drift = reduceMotion ? 0 : 0.06 * distance + 4 * t * (1 + 3 * e.breezy) + 26 * t * e.wind;
    // The 140 extra, shifted back by 70 below, moves the wrap from one edge to the other outside
    // the scene. At width 300 the span is 440, so slot 2 without drift sits at 0.43 * 440 - 70 =
    // 119.2.
    const double span = size.width + 140;
    const double sc = 0.6 + 0.4 * k();
    const std::set<int> visible = visibleClouds(e.clouds);
    for (int i = 0; i < 6; ++i) {
        if (!visible.contains(i))
            continue;
        const CloudSlot& slot = cloudSlots()[static_cast<std::size_t>(i)];
        // Higher slots drift faster, from 0.8 times the drift for slot 0 to 1.4 times for slot 5.
        const double x = wrap(span * slot.x - drift * (0.8 + 0.12 * i), span);
        paintCloud(canvas, {x - 70, cloudY(i)}, sc * slot.scale);
    }
    // The fronts slide in as the sky turns grey: at 0.25 they stand 0.6 of the width to the right
    // of their places, at 1 they have arrived.
    paintStormFronts(canvas, 1 - grey(e));
}

void SkyPainter::paintStormFronts(gfx::Canvas& canvas, double slide) const
{
    const double g = grey(e);
    if (g <= 0.01)
        return;
    const double nc = clamp01(e.nightness);
    RGBAColor bank = scaled(rgb255(74 - 39 * nc, 79 - 41 * nc, 120 - 46 * nc), 1 - 0.25 * e.storm);
    if (e.snow > 0.001)
        bank = mix(bank, rgb255(185 - 111 * nc, 193 - 113 * nc, 211 - 83 * nc), clamp01(0.7 * e.snow));
    const RGBAColor light = scaled(bank, 1.15);
    const double kk = k(), w = size.width;
    for (std::size_t i = 0; i < 3; ++i) {
        // The third front is kept for heavy overcast or storm; rain alone brings the first two.
        if (i == 2 && !(e.overcast > 0.3 || e.storm > 0.3))
            continue;
        const CloudSlot& front = stormFronts()[i];
        const double x = w * front.x + 0.8 * w * slide;
        const double y = (8 + 6 * kk) + front.y * (hillLine() - 14);
        const double s = (0.65 + 0.35 * kk) * front.scale;
        fillCloud(canvas, x, y, s, toColor(light, 0.92 * g), toColor(bank, 0.95 * g));
    }
}

void SkyPainter::paintCloudDeck(gfx::Canvas& canvas, double offset) const
{
    const double a = deckAmount(e);
    if (a <= 0.01)
        return;
    const RGBAColor d = deckColor(e);
    const double w = size.width, kk = k(), hl = hillLine();
    gfx::LinearGradient veil{
        {{{0, toColor(d, 0.85 * a)}, {0.5, toColor(d, 0.4 * a)}, {1, toColor(d, 0)}}}, {0, 0}, {0, 0.9 * hl}, {}};
    canvas.fillRect({0, 0, w, hl}, veil);
    SeededRandom random(0xDEC0);
    for (int i = 0; i < 9; ++i) {
        // Each puff gets its own ninth of the width plus a jitter, which avoids large gaps. The
        // four draws per puff must keep their order, or the deck changes shape.
        const double x = wrap(w * (i + 0.6 * random.unit()) / 9 - offset, w);
        const double s = (0.6 + 0.4 * kk) * (1.7 + 0.9 * random.unit());
        const double y = (-1 + 5 * kk) + (4 + 6 * kk) * random.unit();
        const double f = 0.95 + 0.09 * random.unit();
        const RGBAColor puff{clamp01(d.r * f), clamp01(d.g * f), clamp01(d.b * f), d.a};
        // Repeating a puff one width away lets it leave at one edge while entering at the other,
        // without a visible jump.
        wrapped(x, w, s, [&](double xc) {
            fillCloud(canvas, xc, y, s, toColor(scaled(puff, 1.05), 0.96 * a), toColor(scaled(puff, 0.97), 0.96 * a));
        });
    }
}

void SkyPainter::paintStratus(gfx::Canvas& canvas, double offset) const
{
    const double a = deckAmount(e);
    if (a <= 0.01)
        return;
    const RGBAColor d = deckColor(e);
    // By day the colour is lifted up to 18% towards white; the lift is gone at full night, where
    // an 8% brightening takes over.
    const double lift = clamp01(0.18 * (1 - e.nightness));
    RGBAColor base{d.r + (1 - d.r) * lift, d.g + (1 - d.g) * lift, d.b + (1 - d.b) * lift, d.a + (1 - d.a) * lift};
    base = scaled(base, 1 + 0.08 * e.nightness);
    const RGBAColor light = scaled(base, 1.06);
    const double w = size.width, kk = k(), gT = groundTop();
    SeededRandom random(0x57A7);
    for (int i = 0; i < 9; ++i) {
        const double x = wrap(w * (i + 0.7 * random.unit()) / 9 - offset, w);
        const double s = (0.55 + (1 - 0.55) * kk) * (0.85 + 0.55 * random.unit());
        // Puffs hug the ground: with k() at 1 they centre 41.8 above its top, give or take 3.5.
        const double y = gT - 0.95 * (16 + 28 * kk) + (3 + 4 * kk) * (random.unit() - 0.5);
        wrapped(x, w, s,
                [&](double xc) { fillCloud(canvas, xc, y, s, toColor(light, 0.8 * a), toColor(base, 0.8 * a)); });
    }
}

} // namespace qelvane
