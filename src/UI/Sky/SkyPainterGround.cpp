/*
 * Paints the ground strip with its marks and puddles, and the trees, grass and flowers along it.
 * The scenery is endless: a tile's contents are computed from its index alone, so nothing is
 * stored and a tile looks the same whenever it scrolls back. Painters turn tile positions into
 * scene positions by subtracting the scroll offset. The lean angle is in radians and is passed in,
 * so trees and plants can bend alike.
 */
#include "UI/Sky/SkyPainter.h"

#include "UI/Sky/SkyPaintKit.h"

namespace qelvane {

using namespace skypaint;

double SkyPainter::treeLean() const
{
    // The stronger of the two sets the lean. A full breeze gives 3 degrees with a sway of 1.5, so
    // between 1.5 and 4.5: the sway never tips a tree to the other side.
    const double g = std::max(0.6 * e.wind, e.breezy);
    const double degrees = reduceMotion ? 3 * g : 3 * g + 1.5 * g * std::sin(2.3 * t);
    return degrees * pi / 180;
}

// Tiles of the same kind get identical trees, since the seed depends on the index only through
// kindOf. Trees stand in one group, each placed 7 or more further on per step, so a group that
// starts late in its tile can spill past 360; paintTrees allows for that.
std::vector<SkyPainter::TreeSpot> SkyPainter::treeTile(std::int64_t tileIndex)
{
    const auto B = static_cast<std::uint64_t>(31 * kindOf(tileIndex, 6) + 5);
    const int count = 1 + static_cast<int>(std::floor(3 * seeded(B, 3)));
    const double x0 = 360 * seeded(B, 2);
    std::vector<TreeSpot> spots;
    // Numbers 2 and 3 are taken by the group's start and count, and each tree uses three of its
    // own from 4 on, so no two properties share one.
    for (std::uint64_t m = 0; m < static_cast<std::uint64_t>(count); ++m)
        spots.push_back({x0 + static_cast<double>(m) * (7 + 4 * seeded(B, 4 + 3 * m)),
                         0.8 + 0.55 * seeded(B, 6 + 3 * m), seeded(B, 5 + 3 * m) >= 0.62});
    return spots;
}

// Same seed as flowers. The five tufts use numbers 2 to 11 and flowers begin at 12, so a sixth
// tuft would tie its place to a flower's.
std::array<SkyPainter::Tuft, 5> SkyPainter::tufts(std::int64_t tileIndex)
{
    const auto B = static_cast<std::uint64_t>(977 * kindOf(tileIndex, 5) + 13);
    std::array<Tuft, 5> out;
    for (std::uint64_t t = 0; t < 5; ++t)
        out[t] = {240 * seeded(B, 2 + 2 * t), 3.5 + 2.5 * seeded(B, 3 + 2 * t)};
    return out;
}

std::array<SkyPainter::Flower, 3> SkyPainter::flowers(std::int64_t tileIndex)
{
    const auto B = static_cast<std::uint64_t>(977 * kindOf(tileIndex, 5) + 13);
    std::array<Flower, 3> out;
    for (std::uint64_t f = 0; f < 3; ++f)
        out[f] = {240 * seeded(B, 12 + 3 * f), static_cast<int>(std::floor(4 * seeded(B, 13 + 3 * f))),
                  4 + 2 * seeded(B, 16 + 3 * f)};
    return out;
}

void SkyPainter::paintTrees(gfx::Canvas& canvas, const Colors& colors, double offset, double lean) const
{
    const double kk = k(), gT = groundTop(), w = size.width;
    const double S = 0.6 + 0.55 * kk, N = 9 + 17 * kk, n = e.nightness;
    const RGBAColor base = scaled(colors.near, 0.8);
    const RGBAColor tree = mixRaw({base.r, base.g, base.b, colors.near.a}, colors.ground, 0.25);
    // Snow on the trees is complete early: the paint reaches its full strength at a snow amount of
    // 0.625.
    const double sn = e.snow * 1.6;
    const bool snowy = sn > 0.01;
    const RGBAColor snow = snowColor(n);
    const gfx::Color snowPaint = toColor(snow, 0.95 * std::min(sn, 1.0));
    const double shear = std::tan(lean);

    // Starts one tile early for groups that spill over from the left. Offset 350 and width 300
    // give tiles -1 to 1, and tile 1 begins at 10 in the scene.
    const auto first = static_cast<std::int64_t>(std::floor(offset / 360)) - 1;
    const auto last = static_cast<std::int64_t>(std::floor(offset / 360)) +
        static_cast<std::int64_t>(std::ceil(w / 360));
    for (std::int64_t i = first; i <= last; ++i) {
        const std::vector<TreeSpot> spots = treeTile(i);
        for (std::size_t m = 0; m < spots.size(); ++m) {
            const TreeSpot& spot = spots[m];
            const double X = 360.0 * static_cast<double>(i) + spot.x;
            const double sx = X - offset;
            // The margin of 14 keeps trees whose trunk is just outside but whose crown still
            // reaches in.
            if (!(sx > -14 && sx < w + 14))
                continue;
            // The hill is sampled at the position along the road, not in the scene, so a tree
            // keeps its height while scrolling. The 3 sinks the foot into the hill, leaving no gap
            // on a slope.
            const double by = gT - N * (0.5 + 0.5 * hillValue(X, nearHillTile, nearHarmonics())) + 3;
            const double sz = S * spot.size;
            const RGBAColor shade = scaled(tree, m % 2 == 1 ? 0.94 : 1);
            const RGBAColor trunk = scaled(shade, 0.75);
            const bool pine = spot.pine;

            gfx::CanvasStateSaver saved(canvas);
            if (shear != 0)
                canvas.concat({1, 0, -shear, 1, shear * by, 0});
            if (pine) {
                canvas.fillRect({sx - 0.7 * sz, by - 4 * sz, 1.4 * sz, 4 * sz}, toColor(trunk));
                gfx::Path foliage;
                const auto tier = [&](double top, double control, double bottom, double half, double pull) {
                    foliage.moveTo({sx, by - top * sz});
                    foliage.quadTo({sx + pull * sz, by - control * sz}, {sx + half * sz, by - bottom * sz});
                    foliage.lineTo({sx - half * sz, by - bottom * sz});
                    foliage.quadTo({sx - pull * sz, by - control * sz}, {sx, by - top * sz});
                    foliage.close();
                };
                // The tiers overlap between 8 and 12.5, and the lower one ends at 3, below the top
                // of the trunk at 4, so no gap shows.
                tier(17, 12.5, 8, 4, 1.4);
                tier(12.5, 7.75, 3, 5.2, 1.82);
                canvas.fillPath(foliage, toColor(scaled(shade, 0.95)));
                if (snowy) {
                    // Each cap covers the top 42% of its tier: for the upper one, 17 - 0.42 * 9 =
                    // 13.22 and 0.42 * 4 = 1.68. These numbers have to be worked out again if the
                    // tiers change.
                    gfx::Path caps;
                    caps.moveTo({sx, by - 17 * sz});
                    caps.lineTo({sx + 1.68 * sz, by - 13.22 * sz});
                    caps.quadTo({sx, by - 11.897 * sz}, {sx - 1.68 * sz, by - 13.22 * sz});
                    caps.close();
                    caps.moveTo({sx, by - 12.5 * sz});
                    caps.lineTo({sx + 2.184 * sz, by - 8.51 * sz});
                    caps.quadTo({sx, by - 7.1135 * sz}, {sx - 2.184 * sz, by - 8.51 * sz});
                    caps.close();
                    canvas.fillPath(caps, snowPaint);
                }
            } else {
                canvas.fillRect({sx - 0.8 * sz, by - 5 * sz, 1.6 * sz, 5 * sz}, toColor(trunk));
                const gfx::Rect crown{sx - 5 * sz, by - 14 * sz, 10 * sz, 10.5 * sz};
                const gfx::Path crownPath = gfx::Path::ellipse(crown);
                canvas.fillPath(crownPath, toColor(shade));
                canvas.fillPath(gfx::Path::ellipse({sx - 4.2 * sz, by - 13.5 * sz, 6 * sz, 6.5 * sz}),
                                gfx::Color{1, 1, 1, 0.45 * (0.32 - 0.18 * n)});
                if (snowy) {
                    // The snow is an ellipse wider than the crown and set higher, so the clip
                    // gives it the crown's outline. The clip ends with this tree's saved state.
                    canvas.clip(crownPath);
                    canvas.fillPath(gfx::Path::ellipse({sx - 6 * sz, by - 20.09 * sz, 12 * sz, 10.5 * sz}), snowPaint);
                }
            }
        }
    }
}

void SkyPainter::paintGrass(gfx::Canvas& canvas, const Colors& colors, double offset, double lean) const
{
    const double kk = k(), gT = groundTop(), n = e.nightness;
    const double G = 0.75 + 0.55 * kk;
    const double f = std::clamp(0.35 * (1 - n), 0.0, 1.0);
    const RGBAColor fresh = mixRaw(colors.ground, rgba(0xB6E36B), f);
    // The opacity moves towards 1 by the same share f as the colour moves towards fresh green.
    const RGBAColor grass{clamp01(fresh.r * 1.08), clamp01(fresh.g * 1.08), clamp01(fresh.b * 1.08),
                          colors.ground.a + (1 - colors.ground.a) * f};
    const RGBAColor stem = scaled(grass, 0.85);
    static const std::array<std::uint32_t, 4> flowerHex{0xFF8FB0, 0xFFD24D, 0xFFFFFF, 0xB7A6FF};
    const double yb = gT + 0.5;
    const auto [first, last] = propTiles(offset);
    gfx::StrokeStyle stemStyle;
    stemStyle.width = 0.8;
    // Qt's rasteriser slows down sharply when one fill has many edges in the same rows, as all the blades
    // of the road in one path do. Clumps of tufts that share no pixel column are filled one by one: the
    // same pixels at a fraction of the cost.
    struct Clump {
        double left = 0, right = 0; // device pixel columns
        gfx::Path blades;
    };
    std::vector<Clump> clumps;
    const gfx::AffineTransform device = canvas.userToDeviceTransform();
    // The road's tiles reach well past the scene's edges: what lies wholly outside the clip is skipped.
    const gfx::Rect visible = canvas.clipBoundingBox().insetBy(-1, -1);
    const auto shows = [&visible](const gfx::Rect& bounds) { return !bounds.intersected(visible).isNull(); };
    for (std::int64_t i = first; i <= last; ++i) {
        const double X = 240.0 * static_cast<double>(i) - offset;
        for (const Tuft& tuft : tufts(i)) {
            const double x = X + tuft.x, b = G * tuft.length;
            Clump clump;
            // Three blades per tuft, 1.6 apart at the root and fanned by 0.35 radians around the
            // lean; b is the distance from root to tip.
            for (int j = -1; j <= 1; ++j) {
                const double xc = x + 1.6 * j, a = lean + 0.35 * j;
                clump.blades.moveTo({xc - 0.9, yb});
                clump.blades.quadTo({xc - 0.5, yb - 0.5 * b}, {xc + b * std::sin(a), yb - b * std::cos(a)});
                clump.blades.quadTo({xc + 0.5, yb - 0.45 * b}, {xc + 0.9, yb});
            }
            // A curve stays within the bounds of its control points, so this test cannot drop a
            // blade that shows.
            const gfx::Rect bounds = clump.blades.controlPointBounds();
            if (!shows(bounds))
                continue;
            const gfx::Rect reach = device.mapRect(bounds);
            // Rounded outwards to whole device columns, because partly covered pixels count as
            // shared: two fills touching the same one would blend there twice.
            clump.left = std::floor(reach.x);
            clump.right = std::ceil(reach.x + reach.width);
            clumps.push_back(std::move(clump));
        }
    }
    // The sweep below compares a clump only with the group before it, which works only when they
    // are ordered by left edge.
    std::sort(clumps.begin(), clumps.end(), [](const Clump& l, const Clump& r) { return l.left < r.left; });
    const gfx::Color grassPaint = toColor(grass);
    for (std::size_t c = 0; c < clumps.size();) {
        gfx::Path blades = std::move(clumps[c].blades);
        double right = clumps[c].right;
        for (++c; c < clumps.size() && clumps[c].left <= right; ++c) {
            blades.addPath(clumps[c].blades);
            // The group's right edge must be the furthest so far. With clumps 0 to 10, 2 to 5 and
            // 8 to 12, taking the latest edge, 5, would split off the third although it overlaps
            // the first.
            right = std::max(right, clumps[c].right);
        }
        canvas.fillPath(blades, grassPaint);
    }
    // A second pass over the same tiles, so that flowers lie on top of all the grass.
    for (std::int64_t i = first; i <= last; ++i) {
        const double X = 240.0 * static_cast<double>(i) - offset;
        for (const Flower& flower : flowers(i)) {
            const double x = X + flower.x, hs = G * flower.stem;
            const auto colourIndex = static_cast<std::size_t>(flower.colour);
            const gfx::Point head{x + hs * std::sin(lean), gT - hs};
            const double reach = 1.4 * G + 1;
            // The box covers both ends of the stem, as a lean moves the head away from the root,
            // plus the head's radius and one more.
            if (!shows(gfx::Rect::fromEdges(std::min(x, head.x) - reach, head.y - reach, std::max(x, head.x) + reach,
                                            yb + 1)))
                continue;
            gfx::Path line;
            line.moveTo({x, yb});
            line.lineTo(head);
            canvas.strokePath(line, toColor(stem), stemStyle);
            RGBAColor bloom = scaled(rgba(flowerHex[colourIndex]), 1 - 0.5 * n);
            bloom.a = 1;
            canvas.fillPath(gfx::Path::circle(head, 1.4 * G), toColor(bloom));
        }
    }
}

void SkyPainter::paintGroundBase(gfx::Canvas& canvas, const Colors& colors) const
{
    const double gT = groundTop(), g = 16 + 7 * k(), w = size.width;
    canvas.fillRect({0, gT, w, g},
                    linear({0, gT}, toColor(colors.ground), {0, size.height}, toColor(scaled(colors.ground, 0.88))));
    canvas.fillRect({0, gT, w, 1}, toColor(mixRaw(colors.ground, {1, 1, 1, 1}, 0.35), 0.8));
}

void SkyPainter::paintGroundMarks(gfx::Canvas& canvas, const Colors& colors, double dashOffset, double tickOffset) const
{
    const double gT = groundTop(), w = size.width, kk = k();
    // Qt's rasteriser slows down sharply when one fill has many edges in the same rows: the marks, which
    // never share a pixel, are filled a few at a time (the same pixels).
    constexpr int marksPerFill = 4;
    const gfx::Color dashPaint = toColor(mixRaw(colors.ground, {1, 1, 1, 1}, 0.3), 0.6);
    gfx::Path dashes;
    int count = 0;
    // Starts at or left of the edge so a dash can slide out gradually: offset 50 leaves 6, giving
    // dashes at -6, 16, 38 and so on.
    for (double x = -std::fmod(dashOffset, 22); x < w; x += 22) {
        dashes.addContinuousRoundedRect({x, gT + 4 + 2 * kk, 7, 1.5}, 0.75);
        if (++count % marksPerFill == 0) {
            canvas.fillPath(dashes, dashPaint);
            dashes = gfx::Path();
        }
    }
    if (!dashes.isEmpty())
        canvas.fillPath(dashes, dashPaint);
    const gfx::Color tickPaint = toColor(scaled(colors.ground, 0.8), 0.6);
    gfx::Path ticks;
    for (std::int64_t p = 0;; ++p) {
        // Ticks come in pairs, at 0 and 9, 20 and 29, 40 and 49, and every third is longer. Both
        // rhythms meet again after six ticks, which is the 60 that paintGround wraps by.
        const double x = -tickOffset + 20.0 * static_cast<double>(p / 2) + 9.0 * static_cast<double>(p % 2);
        // Written as a negation so that a position that is not a number also ends the loop.
        if (!(x < w))
            break;
        ticks.addRect({x, gT + 1.5, 0.9, p % 3 == 0 ? 2.2 : 1.4});
        if ((p + 1) % (4 * marksPerFill) == 0) {
            canvas.fillPath(ticks, tickPaint);
            ticks = gfx::Path();
        }
    }
    // Paints the remainder when the last batch was not full, as for the dashes above.
    if (!ticks.isEmpty())
        canvas.fillPath(ticks, tickPaint);
}

void SkyPainter::paintGround(gfx::Canvas& canvas, const Colors& colors) const
{
    paintGroundBase(canvas, colors);
    const double d = reduceMotion ? 0 : distance;
    // The tick row repeats every 60 pt; wrapping its offset any sooner would make it jump back.
    paintGroundMarks(canvas, colors, d, wrap(d, 60));
    // Puddles need rain just above 0.25: the level is 0 there and 0.5 at 0.475. Here it only
    // decides whether they are painted.
    const double level = std::min((e.rain - 0.25) / 0.45, 1.0);
    if (!conditions.placeSky || !(level > 0.01))
        return;
    // Under reduced motion the puddles use a fixed distance of their own, whereas the marks stand
    // at 0.
    const double o = reduceMotion ? stillDistance : distance;
    const auto [first, last] = propTiles(o);
    for (std::int64_t i = first; i <= last; ++i) {
        for (const Puddle& puddle : puddles(static_cast<int>(kindOf(i, 5)))) {
            const double cx = 240.0 * static_cast<double>(i) - o + puddle.x;
            // The margin of 30 keeps puddles whose centre has left the scene but whose edge may
            // still show.
            if (cx > -30 && cx < size.width + 30)
                paintPuddle(canvas, colors, puddle, cx, particles);
        }
    }
}

} // namespace qelvane
