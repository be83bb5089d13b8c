/*
 * Draws the roadside props: lamps, fences, mailboxes and fish signs. `paintPropObjects` takes the
 * tiles in view from `propTiles`, derives one wood colour and scale for the frame, and picks a
 * layout by tile index, so a prop keeps to its tile as `offset` scrolls. The drawing functions
 * take a screen x, skip what lies well outside the scene, and build upwards from `groundTop` in
 * multiples of the scale `s`. Within a prop, later fills cover earlier ones, so the order of the
 * calls matters.
 */
#include "UI/Sky/SkyPainter.h"

#include "UI/Sky/SkyPaintKit.h"

namespace qelvane {

using namespace skypaint;

namespace {

const RGBAColor lampLight = rgba(0xFFE3A1);

// What the fences of one frame share. `snow` already carries its opacity, and `snowy` tells
// whether to draw it at all.
struct PropStyle {
    double s;
    RGBAColor wood;
    RGBAColor rail;
    bool snowy;
    gfx::Color snow;
};

void drawFence(const SkyPainter& p, gfx::Canvas& canvas, const PropStyle& style, double x0, int sections)
{
    // `x0` is the left end, so the left margin must exceed the longest fence. Four sections at the
    // largest scale of 1.3 span 67.6 pt, well within 90.
    if (!(x0 > -90 && x0 < p.size.width + 20))
        return;
    const double s = style.s, gT = p.groundTop(), u = 13 * s;
    gfx::Path rails;
    rails.addRect({x0, gT - 6.75 * s, sections * u, 1.2 * s});
    rails.addRect({x0, gT - 3.42 * s, sections * u, 1.2 * s});
    canvas.fillPath(rails, toColor(style.rail));
    gfx::Path posts;
    // Posts stand at both ends, so there is one more than there are sections. They are filled
    // after the rails and cover the crossings.
    for (int j = 0; j <= sections; ++j)
        posts.addContinuousRoundedRect({x0 + j * u - 1.1 * s, gT - 9 * s, 2.2 * s, 9 * s}, 1);
    canvas.fillPath(posts, toColor(style.wood));
    if (!style.snowy)
        return;
    gfx::Path snow;
    snow.addContinuousRoundedRect({x0 - 0.6 * s, gT - 7.65 * s, sections * u + 1.2 * s, 1.1 * s}, 0.5 * s);
    for (int j = 0; j <= sections; ++j)
        snow.addEllipse({x0 + j * u - 1.4 * s, gT - 10 * s, 2.8 * s, 1.6 * s});
    canvas.fillPath(snow, style.snow);
}

} // namespace

std::pair<std::int64_t, std::int64_t> SkyPainter::propTiles(double offset) const
{
    // The range includes both ends, with a spare tile on either side for props that reach over a
    // tile's edge. With `offset` at 2.5 tiles and a width of 1.2 tiles, base is 2 and the result
    // is 1 to 5. `floor` keeps this right for negative offsets, where a plain cast would round
    // towards zero.
    const auto base = static_cast<std::int64_t>(std::floor(offset / roadTile));
    return {base - 1, base + static_cast<std::int64_t>(std::ceil(size.width / roadTile)) + 1};
}

void SkyPainter::paintPropObjects(gfx::Canvas& canvas, const Colors& colors, double offset) const
{
    const double kk = k(), n = e.nightness;
    const RGBAColor g = colors.ground, base = rgba(0x9C7552);
    // Moves the wood 35% towards the ground colour, so props pick up the weather already mixed
    // into it, then darkens it by up to 45% at night. Alpha moves by the same 35% but is not
    // darkened.
    const auto channel = [&](double b, double gr) { return clamp01((b + 0.35 * (gr - b)) * (1 - 0.45 * n)); };
    const RGBAColor wood{channel(base.r, g.r), channel(base.g, g.g), channel(base.b, g.b), 1 + 0.35 * (g.a - 1)};
    const double sn = e.snow * 1.6;
    const PropStyle style{0.75 + 0.55 * kk, wood, scaled(wood, 0.92), sn > 0.01,
                          toColor(snowColor(n), 0.95 * std::min(sn, 1.0))};
    const auto [first, last] = propTiles(offset);
    for (std::int64_t i = first; i <= last; ++i) {
        const double X = roadTile * static_cast<double>(i) - offset;
        switch (kindOf(i, 5)) {
        // The lamp offsets here, 40, 40 and 168 for kinds 0, 2 and 4, match the puddles marked
        // `true` in `puddles`. Move a lamp and its reflection must move too.
        case 0: drawLamp(canvas, X + 40, style.s, n); break;
        case 1: drawFence(*this, canvas, style, X + 60, 4); break;
        case 2:
            drawMailbox(canvas, X + 150, style.s, wood);
            drawLamp(canvas, X + 40, style.s, n);
            break;
        case 3: drawFence(*this, canvas, style, X + 130, 2); break;
        default:
            drawFishSign(canvas, X + 90, style.s, wood);
            drawLamp(canvas, X + 168, style.s, n);
            break;
        }
    }
}

void SkyPainter::drawLamp(gfx::Canvas& canvas, double x, double s, double glow) const
{
    // The halo is the widest part, 18 s or at most 23.4 pt, so a margin of 30 keeps it from
    // popping in at the edges.
    if (!(x > -30 && x < size.width + 30))
        return;
    const double gc = clamp01(glow), gT = groundTop();
    const RGBAColor pole = dayNight(0x7C7FA8, 0x3B3F66, gc);
    canvas.fillRect({x - 0.8 * s, gT - 19 * s, 1.6 * s, 19 * s}, toColor(pole));
    canvas.fillPath(gfx::Path::continuousRoundedRect({x - 2.4 * s, gT - 22.5 * s, 4.8 * s, 4 * s}, 1.2 * s),
                    toColor(mix(pole, lampLight, gc)));
    // By day the lamp is just pole and head. `paintPuddle` uses the same 0.3 threshold for the
    // reflection, so the two appear together.
    if (glow <= 0.3)
        return;
    const gfx::Point head{x, gT - 20.5 * s};
    canvas.fillPath(gfx::Path::circle(head, 18 * s),
                    radial(head, 0, toColor(lampLight, 0.45 * glow), 18 * s, toColor(lampLight, 0)));
    // The gradient is round with a radius of half the pool's width. The flat ellipse cuts it down
    // to a patch of light on the ground.
    const gfx::Rect pool{x - 12 * s, gT - 1, 24 * s, 4 * s};
    canvas.fillPath(gfx::Path::ellipse(pool),
                    radial(pool.center(), 0, toColor(lampLight, 0.35 * glow), 12 * s, toColor(lampLight, 0)));
}

void SkyPainter::drawMailbox(gfx::Canvas& canvas, double x, double s, const RGBAColor& wood) const
{
    if (!(x > -20 && x < size.width + 20))
        return;
    const double gT = groundTop(), n = e.nightness;
    canvas.fillRect({x - 0.9 * s, gT - 9 * s, 1.8 * s, 9 * s}, toColor(wood));
    RGBAColor box = scaled(rgba(0x6C8EF5), 1 - 0.45 * n);
    // Alpha is set after the scaling, so dimming for the night can't make the box see-through.
    box.a = 1;
    canvas.fillPath(gfx::Path::continuousRoundedRect({x - 4.5 * s, gT - 14 * s, 9 * s, 5.5 * s}, 2.5 * s),
                    toColor(box));
    RGBAColor flag = scaled(rgba(0xFF5C70), 1 - 0.4 * n);
    flag.a = 1;
    gfx::Path flagPath;
    flagPath.addRect({x + 3.5 * s, gT - 17 * s, s, 4 * s});
    flagPath.addRect({x + 1.5 * s, gT - 17 * s, 3 * s, 1.8 * s});
    canvas.fillPath(flagPath, toColor(flag));
}

void SkyPainter::drawFishSign(gfx::Canvas& canvas, double x, double s, const RGBAColor& wood) const
{
    if (!(x > -20 && x < size.width + 20))
        return;
    const double gT = groundTop();
    canvas.fillRect({x - 0.9 * s, gT - 11 * s, 1.8 * s, 11 * s}, toColor(wood));
    canvas.fillPath(gfx::Path::continuousRoundedRect({x - 7 * s, gT - 17 * s, 14 * s, 7.5 * s}, 1.5 * s),
                    toColor(scaled(wood, 1.12)));
    const double sn = e.snow * 1.6;
    if (sn > 0.01)
        canvas.fillPath(gfx::Path::continuousRoundedRect({x - 7.4 * s, gT - 18 * s, 14.8 * s, 1.8 * s}, 0.9 * s),
                        toColor(snowColor(e.nightness), 0.95 * std::min(sn, 1.0)));
    const gfx::Color ink = toColor(scaled(wood, 0.55));
    // The middle of the board, which spans 9.5 s to 17 s above the ground. The spine, ribs, head
    // and tail are all placed from this line.
    const double my = gT - 13.25 * s;
    gfx::Path bones;
    bones.moveTo({x - 4 * s, my});
    bones.lineTo({x + 3 * s, my});
    for (double rx : {x - 2 * s, x - 0.2 * s, x + 1.6 * s}) {
        bones.moveTo({rx, my - 1.8 * s});
        bones.lineTo({rx, my + 1.8 * s});
    }
    gfx::StrokeStyle line;
    line.width = 0.7 * s;
    canvas.strokePath(bones, ink, line);
    gfx::Path solid;
    // Head on the right and tail on the left, overlapping or touching the ends of the spine. The
    // fish runs from -5.6 s to 5.5 s, inside the board's 7 s either way.
    solid.addEllipse({x + 2.5 * s, my - 1.6 * s, 3 * s, 3.2 * s});
    solid.moveTo({x - 4 * s, my});
    solid.lineTo({x - 5.6 * s, my - 1.8 * s});
    solid.lineTo({x - 5.6 * s, my + 1.8 * s});
    solid.close();
    canvas.fillPath(solid, ink);
}

} // namespace qelvane
