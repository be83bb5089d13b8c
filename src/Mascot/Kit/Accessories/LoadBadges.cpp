// The load badge that floats behind the head and names the load driving the mascot: a GPU chip, a memory
// module or network waves. Colour only: the menu-bar icon never carries a badge.

#include "Mascot/Kit/Accessories/AccessoryKit.h"

#include "Mascot/Kit/Accessories/PropRules.h"
#include "Mascot/Kit/Paint/CyclePulse.h"
#include "Mascot/Kit/Paint/MascotPainter.h"
#include "Mascot/Kit/Paint/PaintIdioms.h"
#include "Mascot/Kit/Paint/StyleKit.h"

#include <cmath>
#include <numbers>

namespace qelvane::AccessoryKit {

using gfx::Path;
using gfx::Point;

namespace {

void gpuChip(gfx::Canvas& ctx, Point c, double u, const gfx::Color& ink)
{
    const auto box = [&](Point at, double w, double h, double r) {
        return PaintIdioms::turnedRoundedBox(c + at * u, w * u, h * u, r * u);
    };
    for (const double p : {-0.45, 0.0, 0.45}) {
        ctx.fillPath(box({p, 1.05}, 0.22, 0.5, 0.08), ink);
        ctx.fillPath(box({p, -1.05}, 0.22, 0.5, 0.08), ink);
        ctx.fillPath(box({1.05, p}, 0.5, 0.22, 0.08), ink);
        ctx.fillPath(box({-1.05, p}, 0.5, 0.22, 0.08), ink);
    }
    ctx.fillPath(box({0, 0}, 1.6, 1.6, 0.3), ink);
    ctx.fillPath(box({0, 0}, 0.7, 0.7, 0.15), paintColor(withAlpha(StyleKit::white, 0.75)));
}

void memoryModule(gfx::Canvas& ctx, Point c, double u, const gfx::Color& ink)
{
    const auto box = [&](Point at, double w, double h, double r) {
        return PaintIdioms::turnedRoundedBox(c + at * u, w * u, h * u, r * u);
    };
    ctx.fillPath(box({0, 0.15}, 2.3, 1.1, 0.2), ink);
    for (const double x : {-0.7, -0.23, 0.23, 0.7}) {
        ctx.fillPath(box({x, 0.2}, 0.3, 0.55, 0.06), paintColor(withAlpha(StyleKit::white, 0.8)));
        ctx.fillPath(box({x, -0.6}, 0.16, 0.4, 0.05), ink);
    }
}

void networkWaves(gfx::Canvas& ctx, Point c, double u, const RGBAColor& color, double phase)
{
    const Point dot = c + Point{0, -0.85 * u};
    ctx.fillPath(Path::circle(dot, 0.32 * u), paintColor(color));
    const double degree = std::numbers::pi / 180;
    for (int i = 0; i < 2; ++i) {
        // Each wave brightens twice a cycle, the outer an eighth of a cycle after the inner.
        Path wave;
        wave.addArc(dot, (i == 0 ? 0.85 : 1.45) * u, 50 * degree, 130 * degree, gfx::ArcDirection::counterClockwise);
        const double alpha = 0.55 + 0.45 * blip(2 * phase - 0.25 * i, 0.5, 0.45);
        ctx.strokePath(wave, paintColor(withAlpha(color, alpha)), gfx::StrokeStyle::rounded(0.32 * u));
    }
}

} // namespace

void driverBadge(const MascotAnchors& anchors, const MascotPainter& painter, double phase, int kind)
{
    if (painter.isTemplate() || kind < 0 || kind >= int(badgeColors.size()))
        return;
    const double u = painter.unit();
    const Point natural{anchors.headTop.x - 1.15 * anchors.headRadius.width - 1.9 * u,
                        anchors.headTop.y - 0.3 * u + 0.25 * u * std::sin(2 * std::numbers::pi * phase)};
    const Point c = PropRules::badgeCenter(natural, painter.ctx().clipBoundingBox(), u);
    painter.separate(Path::circle(c, 1.75 * u), Tone::custom(StyleKit::white));
    if (painter.isMeasuring())
        return;
    const RGBAColor& color = badgeColors[std::size_t(kind)];
    switch (kind) {
    case 0: gpuChip(painter.ctx(), c, u, paintColor(color)); break;
    case 1: memoryModule(painter.ctx(), c, u, paintColor(color)); break;
    default: networkWaves(painter.ctx(), c, u, color, phase); break;
    }
}

} // namespace qelvane::AccessoryKit
