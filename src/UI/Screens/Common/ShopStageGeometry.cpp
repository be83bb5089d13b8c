/*
 * Works out the stage's shapes from its size and the mascot's height, with y growing downwards,
 * and leaves the painting to its caller. The belt's rectangle is the base from which stripes, lip
 * and rollers are derived, so changing it moves them all. Glitter is seeded from the mascot's id,
 * so repeated calls give the same stars.
 */
#include "UI/Screens/Common/ShopStageGeometry.h"

#include "Core/Util/HashValueStable.h"
#include "Core/Util/SeededRandom.h"

#include <algorithm>

namespace qelvane {

gfx::Rect ShopStageGeometry::belt() const
{
    const double W = size.width, H = size.height, m = mascotHeight;
    const double h = std::max(0.1 * m, 4.0);
    // The minimums keep the belt visible under small mascots. A 100 × 60 stage with a mascot of 42
    // gives x = 12, y = 60 − 9 = 51, width 76 and height 4.2.
    return {0.12 * W, H - std::max(0.2 * m, 9.0), W - 0.24 * W, h};
}

double ShopStageGeometry::stripeSpacing() const { return std::max(0.16 * mascotHeight, 6.0); }

double ShopStageGeometry::stripeWidth() const { return 0.28 * belt().height; }

gfx::Path ShopStageGeometry::stripesPath(double offset) const
{
    const gfx::Rect b = belt();
    const double s = stripeSpacing();
    const double right = b.x + b.width;
    gfx::Path path;
    // Starting before the left edge and running past the right one leaves no gap at either end for
    // offsets from 0 to one spacing.
    for (double x = b.x - s - offset; x < right + 2 * s; x += s) {
        path.moveTo({x, b.y});
        path.lineTo({x - 0.6 * b.height, b.y + b.height});
    }
    return path;
}

gfx::Path ShopStageGeometry::lipPath() const
{
    const gfx::Rect b = belt();
    return gfx::Path::continuousRoundedRect({b.x + b.height / 2, b.y, b.width - b.height, 0.75}, 0.4);
}

std::array<gfx::Rect, 2> ShopStageGeometry::rollers() const
{
    const gfx::Rect b = belt();
    // A radius of 0.62 belt heights makes the rollers stand out 0.12 above and below the belt.
    const double r = 0.62 * b.height;
    const double cy = b.y + b.height / 2;
    const double x0 = b.x + b.height / 2, x1 = b.x + b.width - b.height / 2;
    return {gfx::Rect{x0 - r, cy - r, 2 * r, 2 * r}, gfx::Rect{x1 - r, cy - r, 2 * r, 2 * r}};
}

std::vector<ShopStageGeometry::Sparkle> ShopStageGeometry::sparkles(const MascotID& id, bool holo) const
{
    SeededRandom random(hashValueStable(id.rawValue()));
    const double W = size.width, H = size.height;
    const int count = holo ? 7 : 5;
    std::vector<Sparkle> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Separate declarators are evaluated in order, so each star takes its five numbers in a
        // fixed sequence. Reordering or dropping a draw would rearrange the glitter.
        const double u1 = random.unit(), u2 = random.unit(), u3 = random.unit(), u4 = random.unit(), u5 = random.unit();
        Sparkle s;
        // For draws from 0 to 1 the centres stay between 8 and 92 % of the width and 8 and 56 % of
        // the height.
        s.center = {W * (0.08 + 0.84 * u1), H * (0.08 + 0.48 * u2)};
        s.period = 1.6 + 1.8 * u3;
        s.offset = u4 * s.period;
        // The mascot's height counts only above 50: at 42 the factor is 1, and sizes run from 5 to
        // 11 pt.
        s.size = 2 * std::max(mascotHeight / 50, 1.0) * (2.5 + 3.0 * u5);
        out.push_back(s);
    }
    return out;
}

gfx::Path ShopStageGeometry::starPath(double s)
{
    gfx::Path p;
    p.moveTo({0, -s / 2});
    // Control points close to the centre bend the edges inwards, giving four slim points.
    p.quadTo({0.12 * s, -0.12 * s}, {s / 2, 0});
    p.quadTo({0.12 * s, 0.12 * s}, {0, s / 2});
    p.quadTo({-0.12 * s, 0.12 * s}, {-s / 2, 0});
    p.quadTo({-0.12 * s, -0.12 * s}, {0, -s / 2});
    p.close();
    return p;
}

const std::array<gfx::Color, 4>& ShopStageGeometry::foilColors()
{
    // Both outer colours are fully transparent, so the band has no visible edge.
    static const std::array<gfx::Color, 4> colors{gfx::Color{1, 1, 1, 0}, gfx::Color{1, 1, 1, 0.38},
                                                  gfx::Color{1, 0xF3 / 255.0, 0xC2 / 255.0, 0.25},
                                                  gfx::Color{1, 1, 1, 0}};
    return colors;
}

} // namespace qelvane
