/*
 * Draws wind streaks, heat shimmer, rain, snow, lightning and puddles. `paintWeather` runs the
 * particle effects whose strength passes a small threshold. Particles have no stored state: each
 * position comes from fixed `seeded` numbers plus a speed times `t`, wrapped round a span wider or
 * taller than the visible area so that the jump back happens out of sight or at zero opacity.
 * `lightningFlash` supplies the strength and bolt seed for `paintLightning`, and the puddle
 * functions give layout, place and drawing in turn.
 */
#include "UI/Sky/SkyPainter.h"

#include "UI/Sky/SkyPaintKit.h"

namespace qelvane {

using namespace skypaint;

namespace {

constexpr double degree = pi / 180;

void paintWindStreaks(const SkyPainter& p, gfx::Canvas& canvas, const SkyPainter::Colors& colors)
{
    const SkyEngine::Eased& e = p.e;
    const int count = static_cast<int>(std::floor(6 * e.breezy + 6));
    const auto [colour, strength] = p.windStreakColor(colors);
    const double v = std::max(e.speed, 60.0) * 1.6 + 40;
    const double w = p.size.width, gT = p.groundTop();
    constexpr std::uint64_t B = 0xB1EE2E;
    for (int s = 0; s < count; ++s) {
        // Each streak reads four numbers of its own, slots 2 to 5 past `n`, so a change in `count`
        // adds or removes streaks without moving the others.
        const auto n = static_cast<std::uint64_t>(4 * s);
        const double y = 8 + (gT - 14) * seeded(B, 2 + n);
        const double length = 18 + 22 * seeded(B, 3 + n);
        const double f = 0.8 + 0.4 * seeded(B, 4 + n);
        // Streaks run leftwards from w + 40 to -40. The longest is 40 pt, so it has left the scene
        // before it wraps.
        const double x = (w + 40) - wrap((w + 80) * seeded(B, 5 + n) + v * p.t * f, w + 80);
        double g = 1;
        // In a tall enough scene, streaks at the height of the greeting fade out towards it: gone
        // at `greetingWidth` + 8 and back to full strength 40 pt further right.
        if (p.size.height >= 100 && y >= 10 && y <= 70) {
            g = (x - SkyPainter::greetingWidth - 8) / 40;
            if (g <= 0)
                continue;
            g = std::min(g, 1.0);
        }
        canvas.fillPath(gfx::Path::continuousRoundedRect({x, y, length, 1.2}, 0.6),
                        linear({x, y}, toColor(colour, e.breezy * strength * g), {x + length, y}, toColor(colour, 0)));
    }
}

void paintShimmer(const SkyPainter& p, gfx::Canvas& canvas, double m)
{
    const double w = p.size.width, gT = p.groundTop(), t = p.t;
    const double band = 0.55 * gT;
    constexpr std::uint64_t B = 0x4EA7;
    gfx::StrokeStyle style;
    style.width = 1;
    for (std::uint64_t i = 0; i < 4; ++i) {
        const double x0 = (w - 60) * seeded(B, 2 + 3 * i);
        const double length = 40 + 26 * seeded(B, 3 + 3 * i);
        // `q` runs from 0 just above the ground to 1 at the top of the band. The opacity below
        // follows sin(pi q), zero at both ends, so the wrap back to the ground goes unseen.
        const double q = wrap(10 * t + band * seeded(B, 4 + 3 * i), band) / band;
        const double y = gT - 2 - band * q;
        gfx::Path line;
        for (int j = 0; j <= 16; ++j) {
            const gfx::Point pt{x0 + length * j / 16, y + 1.6 * std::sin(3 * t + 4 * pi * j / 16)};
            if (j == 0)
                line.moveTo(pt);
            else
                line.lineTo(pt);
        }
        canvas.strokePath(line, gfx::Color{1, 1, 1, 0.22 * m * std::sin(pi * q)}, style);
    }
}

void paintRain(const SkyPainter& p, gfx::Canvas& canvas)
{
    const SkyEngine::Eased& e = p.e;
    const SkyPainter::RainStyle style = SkyPainter::rainStyle(e.rain, e.wind);
    const double w = p.size.width, h = p.size.height, gT = p.groundTop(), t = p.t;
    constexpr std::uint64_t B = 0x2A1;
    gfx::Path drops;
    for (int i = 0; i < std::min(style.count, 40); ++i) {
        const auto n = static_cast<std::uint64_t>(3 * i);
        // Each drop falls at 0.9 to 1.1 times the style's speed, so the drops don't move as one
        // sheet. The span reaches 10 pt beyond the top and bottom, and drops that are already
        // under the ground line are skipped.
        const double y = wrap((h + 20) * seeded(B, 4 + n) + (0.9 + 0.2 * seeded(B, 3 + n)) * style.speed * t, h + 20) -
            10;
        if (y >= gT + 2)
            continue;
        const double x = wrap((w + 40) * seeded(B, 2 + n) - style.drift * t, w + 40) - 20;
        drops.moveTo({x, y});
        // The slant matches the motion, since drift over speed is also the drop's sideways path
        // per point fallen. With no wind in light rain, a 4.5 pt drop leans 4.5 * 55 / 200, about
        // 1.2 pt, to the left.
        drops.lineTo({x - style.length * style.drift / style.speed, y + style.length});
    }
    gfx::StrokeStyle line;
    line.width = 1;
    line.cap = gfx::LineCap::round;
    if (!drops.isEmpty())
        canvas.strokePath(drops, gfx::Color{1, 1, 1, style.opacity}, line);

    constexpr std::uint64_t S = 0x5A1A5;
    gfx::StrokeStyle ring;
    ring.width = 0.8;
    for (std::uint64_t j = 0; j < static_cast<std::uint64_t>(style.splashes); ++j) {
        // Each splash repeats every 0.55 s from its own starting phase. The ring grows from 1 to
        // 3.5 pt and fades to nothing just before it starts again.
        const double v = t / 0.55 + seeded(S, 2 + 2 * j);
        const double phase = v - std::floor(v);
        const double x = 3.0 * static_cast<double>(j) + w * seeded(S, 3 + 2 * j);
        gfx::Path arc;
        arc.addArc({x, gT + 1}, 1 + 2.5 * phase, 200 * degree, 340 * degree, gfx::ArcDirection::counterClockwise);
        canvas.strokePath(arc, gfx::Color{1, 1, 1, 0.5 * std::min(1.4 * e.rain, 1.0) * (1 - phase)}, ring);
    }
}

void paintSnow(const SkyPainter& p, gfx::Canvas& canvas)
{
    const SkyEngine::Eased& e = p.e;
    // Snow of 0.5 gives 27 flakes. The cap of 40 is the size of the list in `flakes`, which is
    // indexed below, so the two must change together.
    const int count = std::min(static_cast<int>(std::floor(26 * e.snow + 14)), 40);
    const double o = std::min(0.6 * e.snow + 0.5, 1.0);
    const double v = 70 * e.wind + 8;
    const double w = p.size.width, gT = p.groundTop(), t = p.t;
    const RGBAColor rim = SkyPainter::flakeRim();
    for (int q = 0; q < count; ++q) {
        const SkyPainter::Flake& f = SkyPainter::flakes()[static_cast<std::size_t>(q)];
        const double y = wrap((gT + 12) * f.offset + f.speed * t, gT + 12) - 6;
        const double sway = f.amp * std::sin(2 * pi * t / f.period + f.phase);
        // Wind carries a flake left in proportion to its `depth`, so large, bright flakes move
        // faster than small, faint ones.
        const double x = wrap(sway + (w + 24) * f.x - v * t * f.depth, w + 24) - 12;
        const double s = f.size;
        // A slightly larger disc goes under the white one and shows as a half-point outline, so a
        // flake still stands out against a pale sky.
        canvas.fillPath(gfx::Path::ellipse({x - s / 2 - 0.5, y - s / 2 - 0.5, s + 1, s + 1}),
                        toColor(rim, 0.35 * o * f.alpha));
        canvas.fillPath(gfx::Path::ellipse({x - s / 2, y - s / 2, s, s}), gfx::Color{1, 1, 1, o * f.alpha});
    }
}

} // namespace

void SkyPainter::paintWeather(gfx::Canvas& canvas, const Colors& colors) const
{
    if (!particles)
        return;
    if (e.breezy > 0.03)
        paintWindStreaks(*this, canvas, colors);
    const double m = std::max(e.shimmer, e.heatwave);
    if (m > 0.03)
        paintShimmer(*this, canvas, m);
    if (e.rain > 0.03)
        paintRain(*this, canvas);
    if (e.snow > 0.03)
        paintSnow(*this, canvas);
}

const std::vector<SkyPainter::Flake>& SkyPainter::flakes()
{
    // Built once, on first use, then shared by all painters. One draw `d`, from 0.45 to 1, sets
    // speed, size, depth and alpha together: a flake at 0.45 is 2.59 pt wide and falls at 23.9
    // pt/s, one at 1 is 3.8 pt and falls at 36. Each flake uses six seed slots of its own.
    static const std::vector<Flake> list = [] {
        constexpr std::uint64_t B = 0x5A0F1A;
        std::vector<Flake> out;
        for (std::uint64_t q = 0; q < 40; ++q) {
            const double d = 0.45 + 0.55 * seeded(B, 2 + 6 * q);
            Flake f;
            f.x = seeded(B, 3 + 6 * q);
            f.offset = seeded(B, 4 + 6 * q);
            f.speed = 14 + 22 * d;
            f.amp = 2.5 + 5 * seeded(B, 5 + 6 * q);
            f.period = 2.2 + 2.4 * seeded(B, 6 + 6 * q);
            f.phase = 2 * pi * seeded(B, 7 + 6 * q);
            f.size = 1.6 + 2.2 * d;
            f.depth = d;
            f.alpha = 0.55 + 0.45 * d;
            out.push_back(f);
        }
        return out;
    }();
    return list;
}

RGBAColor SkyPainter::flakeRim() { return rgba(0x8DA2C0); }

std::pair<double, std::uint64_t> SkyPainter::lightningFlash() const
{
    // The finite check guards the cast to an integer seed, which has no defined result for NaN.
    if (e.storm <= 0.05 || !std::isfinite(t))
        return {0, 0};
    // The time splits into 5.2 s cycles, with a flash in the first 0.45 s: bright, a dip, a second
    // flash, then a fade to zero. At t = 10.45, n is 2 and p is 0.05, so the level is 0.85. The
    // seed comes from n, so the bolt keeps its shape throughout a flash.
    const double n = std::floor(t / 5.2);
    const double p = t - 5.2 * n;
    double f = 0;
    if (p < 0.06)
        f = 0.85;
    else if (p < 0.12)
        f = 0.15;
    else if (p < 0.2)
        f = 0.6;
    else if (p < 0.45)
        f = 0.6 * (1 - 4 * (p - 0.2));
    const auto seed = static_cast<std::uint64_t>(std::fabs(std::fmod(n, 10000.0)));
    return {particles ? e.storm * f : 0.0, seed};
}

gfx::Path SkyPainter::boltPath(std::uint64_t seed) const
{
    const std::uint64_t B = seed + 7;
    const double w = size.width, kk = k();
    // The bolt starts right of the greeting where there is room. In a narrow scene the limit of w
    // - 30 still leaves a 6 pt range to start in.
    const double xl = std::min(greetingWidth + 10, w - 30);
    double x = xl + seeded(B, 2) * ((w - 24) - xl);
    double y = 8 + 10 * kk;
    const double yb = groundTop() - 0.6 * (16 + 28 * kk);
    gfx::Path path;
    path.moveTo({x, y});
    // For seeded values from 0 to 1, each step goes down 5 to 12 pt and up to 6 pt sideways, so
    // the loop must end. The last point is pulled back to `yb`, 60% up the far hills' rise, so the
    // bolt stops there exactly.
    for (std::uint64_t m = 0; y < yb; ++m) {
        y += 5 + 7 * seeded(B, 3 + 2 * m);
        x += 12 * (seeded(B, 4 + 2 * m) - 0.5);
        x = std::max(std::min(x, w - 8), xl - 4);
        path.lineTo({x, std::min(y, yb)});
    }
    return path;
}

void SkyPainter::paintLightning(gfx::Canvas& canvas, const Colors&, bool) const
{
    const auto [s, seed] = lightningFlash();
    if (s <= 0.01)
        return;
    canvas.fillRect({0, 0, size.width, groundTop()}, gfx::Color{0.93, 0.94, 1.0, 0.45 * s});
    // Weak flashes light the sky without a bolt. With a storm of 0.4 the first flash reaches 0.34
    // and shows one, but the second, at 0.24, does not.
    if (s <= 0.3)
        return;
    const gfx::Path bolt = boltPath(seed);
    canvas.strokePath(bolt, gfx::Color{0.8, 0.85, 1.0, 0.5 * s}, gfx::StrokeStyle::rounded(3.5));
    canvas.strokePath(bolt, gfx::Color{1, 1, 1, std::min(1.3 * s, 1.0)}, gfx::StrokeStyle::rounded(1.3));
}

std::span<const SkyPainter::Puddle> SkyPainter::puddles(int tileKind)
{
    // One row per tile kind. The entries marked `true` start with 40, 40 and 168, the places of
    // the lamps in `paintPropObjects`. The data is static, so the returned span stays valid.
    static const std::array<std::vector<Puddle>, 5> layout{{
        {{40, 28, true}, {158, 18, false}},
        {{30, 16, false}, {176, 22, false}},
        {{40, 26, true}, {112, 15, false}, {204, 20, false}},
        {{52, 20, false}, {178, 16, false}},
        {{58, 19, false}, {168, 28, true}},
    }};
    return layout.at(static_cast<std::size_t>(kindOf(tileKind, 5)));
}

gfx::Rect SkyPainter::puddleRect(const Puddle& puddle, double centerX) const
{
    const double kk = k();
    // The width uses the props' scale, 0.75 + 0.55 k, so puddles keep pace with lamps and signs. A
    // width of 28 at k = 0 becomes 18.9 pt.
    const double w = puddle.width * (0.75 + 0.55 * kk) * 0.9, h = 2.6 + 1.4 * kk;
    return {centerX - w / 2, groundTop() + 5.5 + 3 * kk - h / 2, w, h};
}

void SkyPainter::paintPuddle(gfx::Canvas& canvas, const Colors& colors, const Puddle& puddle, double centerX,
                             bool ripple) const
{
    // Puddles fill in between rain of 0.25 and 0.7, so 0.475 gives 0.5. Each opacity below is
    // multiplied by `p`, so at 0 nothing shows.
    const double p = conditions.placeSky ? std::clamp((e.rain - 0.25) / 0.45, 0.0, 1.0) : 0.0;
    const gfx::Rect r = puddleRect(puddle, centerX);
    const RGBAColor water = mixRaw(colors.top, colors.horizon, 0.55);
    const gfx::Path ellipse = gfx::Path::ellipse(r);
    canvas.fillPath(ellipse,
                    linear({r.midX(), r.minY()}, toColor(scaled(water, 0.92), 0.9 * p), {r.midX(), r.maxY()},
                           toColor(scaled(water, 0.78), 0.9 * p)));
    gfx::Path rim;
    // Scaling comes before the move, turning a unit circle into the puddle's ellipse. It acts on
    // the path alone, so the stroke keeps an even 0.6 pt instead of being squashed with it.
    const gfx::AffineTransform toRect = gfx::AffineTransform::scaling(r.width / 2, r.height / 2)
                                            .then(gfx::AffineTransform::translation(r.midX(), r.midY()));
    rim.addArc({0, 0}, 1, 195 * degree, 345 * degree, gfx::ArcDirection::counterClockwise, toRect);
    gfx::StrokeStyle thin;
    thin.width = 0.6;
    canvas.strokePath(rim, gfx::Color{1, 1, 1, 0.35 * p}, thin);
    if (puddle.lamp && e.nightness > 0.3) {
        // The reflection is taller than the puddle, so it is clipped to the water. The saver lifts
        // the clip again before the ripple is drawn.
        gfx::CanvasStateSaver saved(canvas);
        canvas.clip(ellipse);
        const RGBAColor lamp = rgba(0xFFE3A1);
        canvas.fillPath(
            gfx::Path::ellipse({r.midX() - 0.32 * r.width, r.minY() - 0.2 * r.height, 0.64 * r.width, 1.4 * r.height}),
            radial(r.center(), 0, toColor(lamp, 0.85 * p * e.nightness), 0.32 * r.width, toColor(lamp, 0)));
    }
    if (ripple) {
        const gfx::Rect inner = r.insetBy(0.22 * r.width, 0.2 * r.height);
        if (!inner.isNull())
            canvas.strokePath(gfx::Path::ellipse(inner), gfx::Color{1, 1, 1, 0.4 * p}, thin);
    }
}

} // namespace qelvane
