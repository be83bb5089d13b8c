// The umbrella standing on the head, tilted 8° over it, and the rain falling on either side.

#include "Mascot/Kit/Accessories/AccessoryKit.h"

#include "Mascot/Kit/Accessories/PropRules.h"
#include "Mascot/Kit/Paint/CyclePulse.h"
#include "Mascot/Kit/Paint/MascotPainter.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/Shapes.h"
#include "Mascot/Kit/Paint/StyleKit.h"

#include <array>

namespace qelvane::AccessoryKit {

using gfx::Path;
using gfx::Point;

namespace {

constexpr double cos8 = 0.9902680687415704;
constexpr double sin8 = 0.13917310096006544;

// The canopy's frame: the pivot above the head, turned 8° counter-clockwise.
struct UmbrellaFrame {
    Point pivot;
    Point operator()(double x, double y) const { return pivot + Point{x * cos8 - y * sin8, x * sin8 + y * cos8}; }
};

} // namespace

void umbrella(const MascotAnchors& anchors, const MascotPainter& painter, double /*phase*/)
{
    const double u = painter.unit();
    const Point T = anchors.headTop;
    const double R = 7.4 * u, H = 3 * u;
    const UmbrellaFrame U{{T.x - u, T.y + 2.3 * u}};

    Path canopy;
    canopy.moveTo(U(-R, 0));
    canopy.cubicTo(U(-R, 0.75 * H), U(-0.55 * R, H), U(0, H));
    canopy.cubicTo(U(0.55 * R, H), U(R, 0.75 * H), U(R, 0));
    // Four scallops back along the rim.
    canopy.quadTo(U(0.75 * R, 0.95 * u), U(0.5 * R, 0));
    canopy.quadTo(U(0.25 * R, 0.95 * u), U(0, 0));
    canopy.quadTo(U(-0.25 * R, 0.95 * u), U(-0.5 * R, 0));
    canopy.quadTo(U(-0.75 * R, 0.95 * u), U(-R, 0));
    canopy.close();
    const Path tip = Path::circle(U(0, H + 0.5 * u), 0.55 * u);
    Path shaft;
    shaft.moveTo(U(0, 0.4 * u));
    shaft.quadTo(U(0, -u), {T.x, T.y - 0.2 * u});

    gfx::Canvas& ctx = painter.ctx();
    if (painter.isTemplate()) {
        if (!painter.isMeasuring())
            ctx.strokePath(shaft, MascotPainter::black(), gfx::StrokeStyle::rounded(0.7 * u));
        painter.separate(Shapes::unionOf({canopy, tip}), Tone::fill);
        for (const double k : {-0.5, 0.5}) {
            Path rib;
            rib.moveTo(U(0.15 * k * R, 0.92 * H));
            rib.quadTo(U(0.85 * k * R, 0.8 * H), U(k * R, 0.6 * u));
            painter.punchLine(rib, 0.45 * u);
        }
        return;
    }

    if (!painter.isMeasuring()) {
        ctx.strokePath(shaft, paintColor(painter.palette().outline), gfx::StrokeStyle::rounded(1.2 * u));
        ctx.strokePath(shaft, paintColor(StyleKit::outline), gfx::StrokeStyle::rounded(0.7 * u));
    }
    painter.separate(tip, Tone::custom(canopyA));
    painter.separate(canopy, Tone::custom(canopyA));
    if (painter.paintsDetails()) {
        gfx::CanvasStateSaver saved(ctx);
        ctx.clip(canopy);
        const std::array<Point, 3> back{U(0, 1.1 * H), U(-0.7 * R, -0.2 * u), U(-0.3 * R, -0.2 * u)};
        const std::array<Point, 3> front{U(0, 1.1 * H), U(0.3 * R, -0.2 * u), U(0.7 * R, -0.2 * u)};
        ctx.fillPath(Path::polyline(back, true), paintColor(canopyB));
        ctx.fillPath(Path::polyline(front, true), paintColor(canopyB));
        ctx.fillPath(PaintIdioms::turnedEllipse(U(-0.35 * R, 0.62 * H), 0.28 * R, 0.16 * H, 0.4896263401595463),
                     paintColor(withAlpha(StyleKit::white, 0.45)));
    }
}

void rain(const MascotAnchors& anchors, const MascotPainter& painter, double phase)
{
    if (!painter.paintsDetails())
        return;
    // Three streaks start beyond the canopy's back edge, three beyond its front edge.
    static constexpr std::array<double, 6> offsets{-11.0, -9.2, -7.8, 7.6, 9.4, 11.2};
    const double u = painter.unit();
    const Point T = anchors.headTop;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const double t = frac(phase + 0.37 * double(i));
        const double x = T.x - u + offsets[i] * u + 1.6 * u * t;
        const double y = T.y + 2.3 * u + u * (3 - 14 * t);
        Path streak;
        streak.moveTo({x, y});
        streak.quadTo({x - 0.25 * u, y - 0.8 * u}, {x - 0.5 * u, y - 1.6 * u});
        painter.ctx().strokePath(streak, paintColor(withAlpha(rainColor, 0.85 * PropRules::rainOpacity(t))),
                                 gfx::StrokeStyle::rounded(0.42 * u));
    }
}

} // namespace qelvane::AccessoryKit
