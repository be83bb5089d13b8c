/*
 * Paints the upper sky: a gradient with a glow, the sun or moon, and stars with an occasional
 * shooting star. The glow and the disc both take their centre from celestialPoint, so they move
 * along one arc. Weather acts as a product of damping factors, with cloudVeil shared by disc, glow
 * and stars, and a painter returns early once its strength is too low to show. paintCelestial
 * hands over to paintMoon when a moon phase is known, and otherwise paints a crescent or a sun.
 */
#include "UI/Sky/SkyPainter.h"

#include "UI/Sky/SkyPaintKit.h"

namespace qelvane {

using namespace skypaint;

namespace {

const RGBAColor moonLight = rgba(0xF4F1FF);
const RGBAColor moonShade = rgba(0xD9D3FF);

// Clouds hide nothing below 0.55, then dim in proportion: 0.75 gives 1.5 * 0.20 = 0.3. Full cloud
// gives 0.675, so the cap of 0.7 only matters for input above 1.
double cloudVeil(const SkyEngine::Eased& e)
{
    return e.clouds < 0.55 ? 0.0 : std::clamp(1.5 * (e.clouds - 0.55), 0.0, 0.7);
}

// The factors multiply, so conditions compound: full rain alone leaves 0.1, and rain with full
// overcast leaves 0.025, barely above the 0.02 cut-off in paintCelestial.
double visibility(const SkyEngine::Eased& e)
{
    return (1 - cloudVeil(e)) * (1 - 0.65 * e.fog) * (1 - 0.75 * e.snow) * (1 - 0.9 * e.rain) * (1 - 0.75 * e.overcast);
}

} // namespace

std::pair<gfx::Point, double> SkyPainter::celestialPoint() const
{
    const double a = conditions.arcProgress, kk = k();
    const double x = size.width * (0.1 + 0.8 * a);
    const double low = hillLine() + 4, high = 11 + 13 * kk;
    // Y grows downwards. The sine puts the disc at the low point, 4 below the hill line, for
    // progress 0 and 1, and at the high point for 0.5, while x runs from 0.1 to 0.9 of the width.
    const double y = low - std::sin(pi * a) * (low - high);
    const double r = conditions.phase == SkyPhase::night ? 6 + 3 * kk : (7 + 4 * kk) + (2 + 2 * kk) * e.heatwave;
    return {{x, y}, r};
}

void SkyPainter::paintSky(gfx::Canvas& canvas, const Colors& colors) const
{
    const gfx::Rect all{0, 0, size.width, size.height};
    gfx::LinearGradient sky{{{{0, toColor(colors.top)},
                              {0.55, toColor(mixRaw(colors.top, colors.horizon, 0.45))},
                              {1, toColor(colors.horizon)}}},
                            {0, 0},
                            {0, groundTop()},
                            {}};
    canvas.fillRect(all, sky);

    const bool night = conditions.phase == SkyPhase::night;
    // The glow is damped by the same conditions as the disc but less by rain and overcast (0.8 and
    // 0.6 against 0.9 and 0.75), so some of it remains when the disc has nearly gone.
    const RGBAColor glow = night ? rgba(0x8E93FF) : mixRaw(colors.horizon, rgba(0xFFF4C4), 0.5);
    const double g = (night ? 0.18 : 0.35) * (1 - 0.8 * e.rain) * (1 - 0.6 * e.overcast) * (1 - cloudVeil(e)) *
        (1 - 0.65 * e.fog) * (1 - 0.75 * e.snow);
    if (g <= 0)
        return;
    const auto [c, r] = celestialPoint();
    canvas.fillRect(all, radial(c, 0, toColor(glow, g), 70 + 80 * k(), toColor(glow, 0)));
}

void SkyPainter::paintCelestial(gfx::Canvas& canvas, const Colors&) const
{
    const double v = visibility(e);
    if (v <= 0.02)
        return;
    const auto [c, r] = celestialPoint();
    const double x = c.x, y = c.y;
    if (conditions.phase == SkyPhase::night) {
        if (conditions.moonPhase) {
            paintMoon(canvas, c, r, *conditions.moonPhase, conditions.southernSky, v);
            return;
        }
        canvas.fillPath(gfx::Path::circle(c, 3.4 * r),
                        radial(c, 0.8 * r, toColor(moonLight, 0.22 * v), 3.4 * r, toColor(moonLight, 0)));
        // Without a phase the moon is a crescent: the disc is filled with a shifted circle of
        // equal radius cut out of it. The halo has to come before this clip, or the cut would bite
        // into it too.
        gfx::CanvasStateSaver saved(canvas);
        canvas.clipOutside(gfx::Path::circle({x + 0.55 * r, y - 0.15 * r}, r));
        canvas.fillPath(gfx::Path::circle(c, r),
                        linear({x - r, y - r}, toColor(moonLight, v), {x + r, y + r}, toColor(moonShade, v)));
        return;
    }
    // Clamped for the colour mix only; the halo's size and strength below use the unclamped value.
    const double h = clamp01(e.heatwave);
    const RGBAColor base = conditions.phase == SkyPhase::dawn ? rgba(0xFFE6BE)
        : conditions.phase == SkyPhase::day                   ? rgba(0xFFF4C4)
                                                              : rgba(0xFFD6A6);
    const RGBAColor heat = rgba(0xFFE08A);
    const RGBAColor sun{1, base.g + (heat.g - base.g) * h, base.b + (heat.b - base.b) * h, 1};
    // The pulse swings between 0.25 and 0.55, and reduced motion holds its midpoint, 0.4. It is
    // multiplied by the heatwave amount, so without a heatwave the halo keeps a constant size.
    const double pulse = reduceMotion ? 0.4 : 0.25 + 0.3 * (0.5 + 0.5 * std::sin(2 * pi * t / 2.4));
    const double halo = (22 + 18 * k()) * (1 + e.heatwave * pulse);
    canvas.fillPath(gfx::Path::circle(c, halo),
                    radial(c, 0.6 * r, toColor(sun, (0.35 + 0.2 * e.heatwave) * v), halo, toColor(sun, 0)));
    gfx::RadialGradient disc{gfx::Gradient::twoColors({1, 1, 1, v}, toColor(sun, v)),
                             {x - 0.3 * r, y - 0.3 * r},
                             0,
                             {x - 0.3 * r, y - 0.3 * r},
                             1.3 * r,
                             {}};
    canvas.fillPath(gfx::Path::circle(c, r), disc);
}

// Phase 0 is new, 0.25 half lit and 0.5 full. The lit part is one outline: down the bright limb,
// then back up an ellipse whose half-width is r times the cosine of the phase angle. The last
// parameter scales the opacity of everything painted here.
void SkyPainter::paintMoon(gfx::Canvas& canvas, gfx::Point center, double r, double phase, bool mirrored, double o)
{
    if (o <= 0)
        return;
    const double cx = center.x, cy = center.y;
    const double c = std::cos(2 * pi * phase);
    const double lit = (1 - c) / 2;
    canvas.fillPath(gfx::Path::circle(center, 3.4 * r),
                    radial(center, 0.8 * r, toColor(moonLight, o * (0.08 + 0.2 * lit)), 3.4 * r, {0, 0, 0, 0}));
    // The whole disc is laid down faintly first, so the unlit part stays visible beside the lit
    // shape; near new moon this and the halo are all that is painted.
    canvas.fillPath(gfx::Path::circle(center, r), toColor(rgba(0x9EA3D6), 0.2 * o));
    if (lit <= 0.015)
        return;
    // The lit side is the right one before full moon and the left one after; mirroring swaps the
    // two.
    const double s = ((phase < 0.5) != mirrored) ? 1 : -1;
    gfx::Path shape;
    const auto angle = [](int i) { return -pi / 2 + i * pi / 28; };
    shape.moveTo({cx + s * r * std::cos(angle(0)), cy + r * std::sin(angle(0))});
    for (int i = 1; i <= 28; ++i)
        shape.lineTo({cx + s * r * std::cos(angle(i)), cy + r * std::sin(angle(i))});
    // The sign of c bends this return edge. At phase 0.125 c is about 0.71, so the edge bulges
    // towards the lit limb and leaves a crescent; at 0.25 it is straight; at 0.5 c is -1 and it
    // follows the opposite limb, closing a full disc.
    for (int i = 28; i >= 0; --i)
        shape.lineTo({cx + s * c * r * std::cos(angle(i)), cy + r * std::sin(angle(i))});
    shape.close();
    canvas.fillPath(shape, linear({cx - r, cy - r}, toColor(moonLight, o), {cx + r, cy + r}, toColor(moonShade, o)));

    gfx::CanvasStateSaver saved(canvas);
    // The spots sit at fixed places on the disc, and the clip keeps them off the unlit part.
    canvas.clip(shape);
    const gfx::Color maria = toColor(rgba(0xB9B3E6), 0.45 * o);
    gfx::Path spots;
    spots.addPath(gfx::Path::circle({cx - 0.30 * r, cy - 0.25 * r}, 0.26 * r));
    spots.addPath(gfx::Path::circle({cx + 0.22 * r, cy + 0.12 * r}, 0.20 * r));
    spots.addPath(gfx::Path::circle({cx - 0.05 * r, cy + 0.42 * r}, 0.16 * r));
    spots.addPath(gfx::Path::circle({cx + 0.38 * r, cy - 0.35 * r}, 0.12 * r));
    canvas.fillPath(spots, maria);
}

std::vector<SkyPainter::Star> SkyPainter::stars() const
{
    const double yMax = std::max(hillLine() - 8, 10.0);
    // The list is rebuilt on every call, so the constant seed is what keeps the stars in place.
    // Five numbers are drawn per star in this order; adding or moving a draw would rearrange the
    // field.
    SeededRandom random(0x57A25);
    std::vector<Star> list;
    list.reserve(30);
    for (int i = 0; i < 30; ++i) {
        Star s;
        s.x = size.width * random.unit();
        s.y = yMax * random.unit();
        s.size = 0.9 + 1.1 * random.unit();
        s.period = 2 + 3 * random.unit();
        s.phase = 2 * pi * random.unit();
        list.push_back(s);
    }
    return list;
}

// Goes negative below a nightness of 0.15, which paintStars treats as nothing to paint. In clear
// weather a nightness of 0.575 gives 0.5.
double SkyPainter::starAlpha() const
{
    return ((e.nightness - 0.15) / 0.85) * (1 - 0.92 * e.rain) * (1 - 0.85 * e.overcast) * (1 - 0.65 * e.fog) *
        (1 - 0.75 * e.snow) * (1 - cloudVeil(e));
}

void SkyPainter::paintStars(gfx::Canvas& canvas) const
{
    const double a = starAlpha();
    if (a <= 0.01)
        return;
    const gfx::Color starColor{1.0, 0.97, 0.90, 1};
    for (const Star& s : stars()) {
        const double w = reduceMotion ? 0.8 : 0.4 + 0.6 * (0.5 + 0.5 * std::sin(s.phase + 2 * pi * t / s.period));
        const gfx::Point c{s.x, s.y};
        canvas.fillPath(gfx::Path::circle(c, s.size / 2), starColor.scaledAlpha(a * w));
        if (s.size > 1.7)
            canvas.fillPath(gfx::Path::circle(c, 1.6 * s.size),
                            radial(c, 0, {1, 1, 1, 0.35 * a * w}, 1.6 * s.size, {1, 1, 1, 0}));
    }
    if (reduceMotion || e.nightness <= 0.8)
        return;
    // Shooting stars are decided per window of 11 units of t: n is the window's index and tau the
    // position inside it.
    const double n = std::floor(t / 11);
    const double tau = t - 11 * n;
    if (!std::isfinite(n))
        return;
    // Seeding with the window's index gives every frame of a window the same three numbers, so one
    // streak keeps its path. The remainder and absolute value keep the cast in range, and the
    // finite check above must come first.
    SeededRandom random(static_cast<std::uint64_t>(std::fabs(std::fmod(n, 100000.0))) + 99);
    const double u1 = random.unit(), u2 = random.unit(), u3 = random.unit();
    if (u1 >= 0.6 || tau >= 0.8)
        return;
    const double q = tau / 0.8;
    const gfx::Point head{(0.35 + 0.5 * u2) * size.width - 70 * q, 6 + 14 * u3 + 26 * q};
    // The head moves left and down, so the tail lies up and to the right, close to the line of
    // travel.
    const gfx::Point tail = head + gfx::Point{26, -9.5};
    // Fades in over the first fifth and out over the rest: 0.5 at q = 0.1, 1 at 0.2, 0.5 again at
    // 0.6.
    const double f = q < 0.2 ? q / 0.2 : 1 - (q - 0.2) / 0.8;
    gfx::Path streak;
    streak.moveTo(tail);
    streak.lineTo(head);
    gfx::StrokeStyle style;
    style.width = 1.2;
    style.cap = gfx::LineCap::round;
    canvas.strokePath(streak, linear(tail, {1, 1, 1, 0}, head, {1, 1, 1, a * f}), style);
}

} // namespace qelvane
