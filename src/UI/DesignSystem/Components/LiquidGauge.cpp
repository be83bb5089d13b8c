#include "UI/DesignSystem/Components/LiquidGauge.h"

#include "Toolkit/Graphics/Gradient.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/AnimatesLive.h"
#include "UI/DesignSystem/Components/LiquidLayerDrawing.h"
#include "UI/DesignSystem/Components/RingLayerView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

namespace {

using std::numbers::pi;

double frac(double v) { return v - std::trunc(v); }

} // namespace

int bubbleCount(StatusLevel pressure)
{
    switch (pressure) {
    case StatusLevel::ok: return 0;
    case StatusLevel::warn: return 3;
    case StatusLevel::critical: return 5;
    }
    return 0;
}

double LiquidGauge::clampedLevel(double level)
{
    // NaN fails every comparison: caught first, or it would reach the layer geometry.
    if (!(level > 0))
        return 0;
    return level > 1 ? 1 : level;
}

bool LiquidGauge::operator==(const LiquidGauge& o) const
{
    return level == o.level && sameColors(color, o.color) && pressure == o.pressure && sweepDelay == o.sweepDelay;
}

views::View LiquidGauge::body(views::Ctx& cx) const
{
    using namespace views;
    const double c = clampedLevel(level);
    View water;
    const bool live = animatesLive(cx);
    if (live) {
        water = View(LiquidLayerView{c, color, pressure, sweepDelay});
    } else {
        const StaticWater still{c, color, pressure};
        const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
        water = CanvasView([still, dark](gfx::Canvas& canvas, Size size) {
            still.draw(canvas, {size.width, size.height}, dark);
        });
    }
    // The live water masks itself to the glass outline.
    return View(JarGlass{color, std::move(water), !live}).allowsHitTesting(false).accessibilityHidden();
}

double JarGlass::cornerRadius(gfx::Size size) { return std::min(size.width, size.height) * 0.24; }

gfx::Path JarGlass::outline(gfx::Size size)
{
    const gfx::Rect r{0.75, 0.75, std::max(size.width - 1.5, 0.0), std::max(size.height - 1.5, 0.0)};
    return gfx::Path::continuousRoundedRect(r, std::max(cornerRadius(size) - 0.75, 0.0));
}

gfx::Rect JarGlass::glint(gfx::Size size)
{
    return {std::min(0.16 * size.width, 8.0), 0.16 * size.height, 3, 0.6 * size.height};
}

views::View JarGlass::body(views::Ctx& cx) const
{
    using namespace views;
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const gfx::Color base = dark ? color.base.dark : color.base.light;
    const View back = View(JarGlassPane{base, false}).drawingCache();
    const View front = View(JarGlassPane{base, true}).drawingCache();
    const Shape glass = Shape::path([](const Rect& r) { return outline({r.width, r.height}); }, "jar-glass");
    return ZStack(Alignment::topLeading(), {back, clipsWater ? water.clipShape(glass) : water, front});
}

views::View JarGlassPane::body(views::Ctx&) const
{
    using namespace views;
    if (!front)
        return CanvasView([base = base](gfx::Canvas& canvas, Size s) {
            const gfx::Size size{s.width, s.height};
            canvas.fillPath(
                JarGlass::outline(size),
                gfx::LinearGradient{gfx::Gradient::twoColors(base.scaledAlpha(0.05), base.scaledAlpha(0.13)),
                                    {0, 0.75},
                                    {0, size.height - 0.75}});
        });
    return CanvasView([base = base](gfx::Canvas& canvas, Size s) {
        const gfx::Size size{s.width, s.height};
        gfx::StrokeStyle rim;
        rim.width = 1.5;
        canvas.strokePath(JarGlass::outline(size), base.scaledAlpha(0.35), rim);
        const gfx::Rect g = JarGlass::glint(size);
        canvas.fillPath(gfx::Path::continuousRoundedRect(g, g.width / 2), gfx::Color::grey(1, 0.35));
    });
}

gfx::Path WaveShape::path(const gfx::Rect& rect) const
{
    gfx::Path p;
    const double width = rect.width;
    const double lambda = std::max(wavelength, 1.0);
    p.moveTo({0, rect.maxY()});
    for (long i = 0;; ++i) {
        const double x = 2.0 * double(i);
        // The last point sits on the right edge only when the width is a whole number of steps.
        if (!(x < width || x == width))
            break;
        p.lineTo({x, surface + amplitude * std::sin(phase + 2 * pi * x / lambda)});
    }
    p.lineTo({width, rect.maxY()});
    p.close();
    return p;
}

StaticWater::Scene StaticWater::scene(gfx::Size size) const
{
    Scene scene;
    const double W = size.width, H = size.height;
    if (!(level > 0.001))
        return scene;
    scene.drawn = true;
    const double s = H * (1 - level);
    scene.back = {s - 1.5, 0.9, 1.3 * W, 0};
    scene.front = {s, 1, W, pi / 2};
    scene.gradientStart = {0, H > 0 ? std::max((s - 4) / H, 0.0) : 0};
    const double depth = std::max(H - s, 8.0);
    for (int i = 0; i < bubbleCount(pressure); ++i) {
        const double phi = 1.618 * i;
        const double diameter = 2 * (frac(0.7 * phi) + 1);
        scene.bubbles.push_back(
            {{W * (std::fmod(0.29 * phi, 0.62) + 0.22), H - depth * frac(0.37 * phi + 0.25)}, diameter});
    }
    return scene;
}

void StaticWater::draw(gfx::Canvas& canvas, gfx::Size size, bool dark) const
{
    const Scene sc = scene(size);
    if (!sc.drawn)
        return;
    const gfx::Color base = dark ? color.base.dark : color.base.light;
    const gfx::Color first = color.gradient.empty()
        ? base
        : (dark ? color.gradient.front().dark : color.gradient.front().light);
    const gfx::Color last = color.gradient.empty() ? base
                                                   : (dark ? color.gradient.back().dark : color.gradient.back().light);
    const gfx::Rect rect{0, 0, size.width, size.height};
    canvas.fillPath(sc.back.path(rect), first.scaledAlpha(0.45));
    const gfx::Gradient stops{{{0, gfx::Color::grey(1, 0.3)}, {0.06, first}, {1, last}}};
    canvas.fillPath(sc.front.path(rect),
                    gfx::LinearGradient{stops,
                                        {sc.gradientStart.x * size.width, sc.gradientStart.y * size.height},
                                        {0.5 * size.width, size.height}});
    for (const Bubble& b : sc.bubbles)
        canvas.fillPath(gfx::Path::circle(b.centre, b.diameter / 2), gfx::Color::grey(1, 0.5));
}

} // namespace qelvane
