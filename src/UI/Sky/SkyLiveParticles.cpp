/*
 * Builds the layer trees for the sky's stars, lightning, fireflies, heat ripples, rain, snow and
 * puddles from a stack key and a painter. Each builder returns a container whose layers carry
 * endless animations, started at a phase worked out from `now`, so that a rebuilt effect can carry
 * on where the old one was. Scattered positions come from fixed seeds or the painter's own tables
 * and repeat from build to build. Puddles also hand their container to the caller's scroller list,
 * since the ground's motion has to move them. Without particles, stars and fireflies stand still
 * and puddles have no rings.
 */
#include "UI/Sky/SkyLiveParticles.h"

#include "Core/Util/SeededRandom.h"
#include "Toolkit/Layers/AnimationGroup.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "UI/Sky/SkyLiveKit.h"
#include "UI/Sky/SkyPaintKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelvane {

using namespace skylive;
using layers::Layer;

namespace {

using std::numbers::pi;

// Gives the y of the ground, which lies 16 points above the bottom edge in low skies and 23 in
// tall ones. A height of 56 gives 40, 92 gives k = 0.5 and 72.5, and 128 gives 105. Heights below
// 16 give a negative line, so callers that build sizes from it clamp.
double groundLine(gfx::Size size, double* kOut = nullptr)
{
    // A NaN would pass through clamp, so k is set to 0 for it; the returned line is still NaN.
    const double k = std::isnan(size.height) ? 0 : std::clamp((size.height - 56) / 72, 0.0, 1.0);
    if (kOut)
        *kOut = k;
    return size.height - (16 + 7 * k);
}

// Makes an outline without a fill. No bounds are set here: callers give the layer empty bounds and
// a position, so the path's coordinates are offsets from that position.
std::shared_ptr<Layer> shape(const std::string& name, gfx::Path path, gfx::Color stroke, double lineWidth)
{
    auto layer = Layer::make(layers::LayerKind::shape);
    layer->name = name;
    layer->model().path = std::move(path);
    layer->model().fillColor = gfx::Color::clear();
    layer->model().strokeColor = stroke;
    layer->model().lineWidth = lineWidth;
    return layer;
}

gfx::Path arc(gfx::Point center, double radius)
{
    gfx::Path path;
    path.addArc(center, radius, 200 * pi / 180, 340 * pi / 180, gfx::ArcDirection::counterClockwise);
    return path;
}

} // namespace

SkyLiveParticles::SkyLiveParticles(const SkyLiveStack::Key& key, const SkyPainter& painter, const gfx::Rect& bounds)
    : m_key(key), m_painter(painter), m_bounds(bounds)
{}

std::shared_ptr<Layer> SkyLiveParticles::stars(double now) const
{
    auto container = plain("stars", m_bounds);
    const gfx::Color starColor{1.0, 0.97, 0.9, 1};
    const auto dot = SkyRaster::cg({2, 2}, [starColor](gfx::Canvas& c) {
        c.fillPath(gfx::Path::ellipse({0, 0, 2, 2}), starColor);
    });
    // The disc is 2 points of a 6.4-point picture, a ratio of 3.2. Drawn at 3.2 times the star's
    // size below, it comes out exactly as large as the star, with the glow around it.
    const auto halo = SkyRaster::cg({6.4, 6.4}, [starColor](gfx::Canvas& c) {
        gfx::RadialGradient glow{gfx::Gradient::twoColors({1, 1, 1, 0.35}, {1, 1, 1, 0}),
                                 {3.2, 3.2},
                                 0,
                                 {3.2, 3.2},
                                 3.2,
                                 gfx::GradientExtend::none()};
        c.fillRect({0, 0, 6.4, 6.4}, glow);
        c.fillPath(gfx::Path::ellipse({2.2, 2.2, 2, 2}), starColor);
    });
    const double A = std::max(0.0, m_painter.starAlpha());
    for (const SkyPainter::Star& s : m_painter.stars()) {
        // Small stars use the bare dot at their own size. A star of size 2 gets the halo picture
        // at 6.4 points.
        const bool small = s.size <= 1.7;
        const double d = small ? s.size : 3.2 * s.size;
        auto layer = picture("star", {s.x - d / 2, s.y - d / 2, d, d}, small ? dot : halo);
        if (!m_key.particles) {
            layer->model().opacity = 0.8 * A;
        } else {
            // The middle of the twinkle, which swings between 0.4 and 1.0 times A. The sine runs
            // through one whole turn per period, so the loop has no seam.
            layer->model().opacity = 0.7 * A;
            const double phase = s.phase, period = s.period;
            layer->addAnimation("twinkle",
                                sampled("opacity", 16, period, now,
                                        [A, phase, period](double t) {
                                            return A *
                                                (0.4 + 0.6 * (0.5 + 0.5 * std::sin(phase + 2 * pi * t / period)));
                                        },
                                        {10, 20, 20}));
        }
        container->addSublayer(layer);
    }
    if (!m_key.particles || m_key.phase != SkyPhase::night)
        return container;

    auto streak = Layer::make(layers::LayerKind::gradient);
    streak->name = "shootingStar";
    streak->model().colors = {{1, 1, 1, 0}, {1, 1, 1, 1}};
    // The gradient runs from clear at the right end to white at the left, so the head is on the
    // left, where the anchor is. The rotation lays the tail up and to the right, opposite to the
    // path of 70 left and 26 down.
    streak->model().startPoint = {1, 0.5};
    streak->model().endPoint = {0, 0.5};
    streak->model().bounds = {0, 0, 28, 1.2};
    streak->model().cornerRadius = 0.6;
    streak->model().anchorPoint = {0, 0.5};
    streak->model().transform = gfx::AffineTransform::rotation(std::atan2(-26.0, 70.0));
    streak->model().opacity = 0;
    SeededRandom random(22279);
    layers::KeyframeAnimation position("position"), opacity("opacity");
    const double W = m_key.size.width;
    for (int i = 0; i < 5; ++i) {
        const double rx = random.unit(), ry = random.unit(), rt = random.unit();
        const gfx::Point start{W * (0.4 + 0.5 * rx), 6 + 14 * ry};
        // Each streak has its own 11 s slot and starts 2 to 8 s into it. Lasting 0.8 s, it ends
        // before the next can start, which keeps the key times rising. The first with rt = 0.5
        // starts at 5 s, and its keys are 5/55, 5.16/55 and 5.8/55.
        const double t0 = 11.0 * i + 2 + 6 * rt;
        for (auto [dt, f] : {std::pair{0.0, 0.0}, std::pair{0.16, 0.2}, std::pair{0.8, 1.0}}) {
            position.values.emplace_back(gfx::Point{start.x - 70 * f, start.y + 26 * f});
            // Only the middle key is lit, so a streak fades in and out and the jump to the next
            // start is unseen. The second and fourth streaks stay dark but still draw their random
            // numbers, which leaves the others' places unchanged.
            opacity.values.emplace_back(f > 0 && f < 1 && i != 1 && i != 3 ? A : 0.0);
            position.keyTimes.push_back((t0 + dt) / 55);
            opacity.keyTimes.push_back((t0 + dt) / 55);
        }
    }
    position.timing.duration = 0; // both span the group's cycle
    opacity.timing.duration = 0;
    layers::AnimationGroup group;
    group.animations = {position.clone(), opacity.clone()};
    loop(group, 55, now, 0, {30, 120, 120});
    streak->addAnimation("shoot", group);
    container->addSublayer(streak);
    return container;
}

// Brightness `t` seconds into a strike: a flash, a dip, a second flash and a straight fade that
// reaches 0 at 0.45 s. At 0.325 s it is 0.6 * 0.5 = 0.3.
double SkyLiveParticles::flashEnvelope(double t)
{
    if (t < 0.06)
        return 0.85;
    if (t < 0.12)
        return 0.15;
    if (t < 0.2)
        return 0.6;
    if (t < 0.45)
        return 0.6 * (1 - 4 * (t - 0.2));
    return 0;
}

std::shared_ptr<Layer> SkyLiveParticles::lightning(double now) const
{
    auto container = plain("lightning", m_bounds);
    // In a very low sky the ground line is negative; the clamp keeps the heights below from going
    // negative too.
    const double s = m_key.storm, W = m_key.size.width, yg = std::max(groundLine(m_key.size), 0.0);
    auto flash = plain("flash", {0, 0, W, yg});
    flash->model().backgroundColor = {0.93, 0.94, 1.0, 1};
    flash->model().opacity = 0;
    // 104 samples over 5.2 s are 0.05 s apart, close enough to catch the dip between 0.06 and 0.12
    // s. Coarser sampling could merge the two flashes.
    flash->addAnimation(
        "flash",
        sampled("opacity", 104, 5.2, now, [s](double t) { return 0.45 * flashEnvelope(t) * s; }, {10, 60, 60}));
    container->addSublayer(flash);

    // The bolt's picture reaches from x0 to the right edge. A width of 300 gives x0 = 246, and at
    // widths up to 288 the strip is 42 points wide.
    const double x0 = std::min(258.0, W - 30) - 12;
    std::vector<gfx::Image> images;
    for (std::uint64_t m = 0; m < 4; ++m) {
        const gfx::Path bolt = m_painter.boltPath(3 + 31 * m);
        const auto image = SkyRaster::image({W - x0, yg}, {x0, 0}, [bolt](gfx::Canvas& c) {
            c.strokePath(bolt, gfx::Color{0.8, 0.85, 1.0, 0.38}, gfx::StrokeStyle::rounded(3.5));
            c.strokePath(bolt, gfx::Color::white(), gfx::StrokeStyle::rounded(1.3));
        });
        if (image)
            images.push_back(*image);
    }
    auto layer = picture("bolt", {x0, 0, W - x0, yg}, images.empty() ? std::nullopt : std::optional(images.front()));
    layer->model().opacity = 0;
    // The cycle lasts four strikes, 20.8 = 4 * 5.2, so each strike shows one bolt, and discrete
    // mode swaps them without blending. If a picture could not be made the cycle is left out and
    // the first one made stays.
    if (images.size() == 4) {
        layers::KeyframeAnimation pick("contents");
        for (const gfx::Image& image : images)
            pick.values.emplace_back(image);
        pick.calculationMode = layers::CalculationMode::discrete;
        loop(pick, 20.8, now, posmod(now, 20.8), {});
        layer->addAnimation("pick", pick);
    }
    layer->addAnimation("flash",
                        sampled("opacity", 104, 5.2, now,
                                [s](double t) {
                                    // The bolt shows only above 0.3, so it goes dark in the dip
                                    // and vanishes before the sky's flash has faded. With a storm
                                    // below about 0.35 even the peak of 0.85 stays under the
                                    // limit, leaving flashes without bolts.
                                    const double g = flashEnvelope(t) * s;
                                    return g > 0.3 ? std::min(1.3 * g, 1.0) : 0.0;
                                },
                                {10, 60, 60}));
    container->addSublayer(layer);
    return container;
}

std::shared_ptr<Layer> SkyLiveParticles::fireflies(double now) const
{
    auto container = plain("fireflies", m_bounds);
    const auto glow = SkyRaster::cg({10, 10}, [](gfx::Canvas& c) {
        const gfx::Color tone{1.0, 0.95, 0.55, 0.6};
        c.fillRect(
            {0, 0, 10, 10},
            gfx::RadialGradient{
                gfx::Gradient::twoColors(tone, tone.withAlpha(0)), {5, 5}, 0, {5, 5}, 5, gfx::GradientExtend::none()});
        c.fillPath(gfx::Path::ellipse({4.1, 4.1, 1.8, 1.8}), gfx::Color{1.0, 0.98, 0.75, 1});
    });
    double k = 0;
    const double yg = groundLine(m_key.size, &k), W = m_key.size.width;
    SeededRandom random(61937);
    for (int i = 0; i < 7; ++i) {
        const double ux = random.unit(), uy = random.unit(), ur = random.unit();
        // Fireflies keep near the ground, in a band that grows with the sky: 1.8 to 9.9 points
        // above the line when k is 0, and 5.2 to 28.6 when k is 1.
        const double x = W * ux, y = yg - (9 + 17 * k) * (0.2 + 0.9 * uy);
        auto layer = picture("firefly", {x - 5, y - 5, 10, 10}, glow);
        if (!m_key.particles) {
            layer->model().opacity = 0.8;
        } else {
            // Three separate loops with different periods keep the wandering from looking
            // repeated. For r = 1 they last 6.28, 4.83 and 2.86 s, and each covers a whole turn of
            // its own sine or cosine, so none of them jumps.
            const double r = 0.4 + 0.6 * ur;
            layer->addAnimation("x",
                                sampled("position.x", 24, 2 * pi / r, now,
                                        [x, r, i](double t) { return x + 14 * std::sin(r * t + i); }, {10, 30, 30}));
            layer->addAnimation("y",
                                sampled("position.y", 24, 2 * pi / (1.3 * r), now,
                                        [y, r, i](double t) { return y + 4 * std::cos(1.3 * r * t + 2 * i); },
                                        {10, 30, 30}));
            layer->addAnimation("blink",
                                sampled("opacity", 24, 2 * pi / (r + 1.2), now,
                                        [r, i](double t) { return std::max(0.0, std::sin((r + 1.2) * t + 1.7 * i)); },
                                        {10, 30, 30}));
        }
        container->addSublayer(layer);
    }
    return container;
}

std::shared_ptr<Layer> SkyLiveParticles::heatRipples(double now) const
{
    auto container = plain("heatRipples", m_bounds);
    const double L = std::max(m_key.heatwave, m_key.shimmer), yg = groundLine(m_key.size), W = m_key.size.width;
    // Ripples climb 55% of the ground line's height at 10 points per second. A line at 105 gives D
    // = 57.75 and T = 5.775 s.
    const double D = 0.55 * yg, T = D / 10;
    SeededRandom random(20135);
    for (int r = 0; r < 4; ++r) {
        const double ux = random.unit(), uw = random.unit(), uo = random.unit();
        const double w = 40 + 26 * uw;
        // The outline has 17 points at every phase, so the keyframes below blend point by point.
        // Phases 0 and 2 pi give the same wave, which closes the loop.
        const auto wave = [w](double phase) {
            gfx::Path path;
            path.moveTo({0, 1.6 * std::sin(phase)});
            for (int m = 1; m <= 16; ++m)
                path.lineTo({w * m / 16, 1.6 * std::sin(phase + 4 * pi * m / 16)});
            return path;
        };
        auto layer = shape("ripple", wave(0), {1, 1, 1, 0.22 * L}, 1);
        layer->model().bounds = {0, 0, 0, 0};
        layer->model().position = {ux * (W - 60), yg - 2};
        layers::KeyframeAnimation wiggle("path");
        for (int j = 0; j <= 8; ++j)
            wiggle.values.emplace_back(wave(2 * pi * j / 8));
        loop(wiggle, 2 * pi / 3, now, 0, {15, 30, 30});
        layer->addAnimation("wiggle", wiggle);
        // With the ground line at or above the top edge there is no height to climb, and the
        // ripple stays at its starting place.
        if (T > 0) {
            const double o = posmod(10 * now + D * uo, D);
            const double tau = posmod(o / 10, T);
            layers::KeyframeAnimation rise("position.y");
            rise.values = {yg - 2, yg - 2 - D / 2, yg - 2 - D};
            loop(rise, T, now, tau, {10, 30, 30});
            layer->addAnimation("rise", rise);
            layers::KeyframeAnimation fade = sampled("opacity", 16, T, now,
                                                     [T](double t) { return std::sin(pi * t / T); }, {10, 30, 30});
            // Fade and rise must share this offset. The opacity is 0 at both ends of the climb,
            // which hides the jump from the top back to the ground.
            fade.timing.timeOffset = tau;
            layer->addAnimation("fade", fade);
        }
        container->addSublayer(layer);
    }
    return container;
}

std::shared_ptr<Layer> SkyLiveParticles::rain(double now) const
{
    auto container = plain("rain", m_bounds);
    const double w = m_key.size.width, h = m_key.size.height, yg = groundLine(m_key.size);
    auto clip = plain("rainClip", {0, 0, w, std::max(yg + 9, 0.0)});
    clip->model().masksToBounds = true;
    const SkyPainter::RainStyle style = SkyPainter::rainStyle(m_key.rain, m_key.wind);
    gfx::Path streak;
    streak.moveTo({0, 0});
    // The streak slants along the drop's own path: while falling its length it drifts left by
    // length * drift / speed. A length of 12 with drift 50 and speed 300 leans by 2 points.
    streak.lineTo({-style.length * style.drift / style.speed, style.length});
    // The path is longer than the sky, by 20 points on each side and 10 above and below, so that
    // drops wrap out of view.
    const double W = w + 40, H = h + 20;
    SeededRandom random(673);
    for (int i = 0; i < 40; ++i) {
        // Numbers are drawn before the count is tested, so drop i has the same ones in light and
        // heavy rain. The loop also caps the count at 40.
        const double ua = random.unit(), ub = random.unit(), uc = random.unit();
        if (i >= style.count)
            continue;
        auto drop = shape("drop", streak, {1, 1, 1, style.opacity}, 1);
        drop->model().lineCap = gfx::LineCap::round;
        drop->model().bounds = {0, 0, 0, 0};
        const double a = posmod(W * ua - now * style.drift, W);
        // `a` is the place on the wrapped path and b the distance already covered from the right
        // end. With w = 300, W is 340; a = 100 means x = 80, so b is 240 and 320 - 240 gives 80
        // again. b over the drift is then the time into the loop.
        const double b = posmod((W - 20) - (a - 20), W);
        drop->model().position.x = (W - 20) - b;
        if (style.drift > 0.01) {
            layers::BasicAnimation x("position.x");
            x.fromValue = w + 20;
            x.toValue = -20.0;
            loop(x, W / style.drift, now, b / style.drift, {15, 120, 120});
            drop->addAnimation("x", x);
        }
        // Fall speeds differ by up to 10% either way, so the drops don't come down as one sheet.
        const double vy = style.speed * (0.9 + 0.2 * ub);
        layers::BasicAnimation y("position.y");
        y.fromValue = -10.0;
        y.toValue = h + 10;
        loop(y, H / vy, now, std::fmod(H * uc + now * vy, H) / vy, {30, 120, 120});
        drop->addAnimation("y", y);
        clip->addSublayer(drop);
    }
    container->addSublayer(clip);

    // Splashes reach their full alpha of 0.5 at a rain of about 0.71 and grow no stronger beyond
    // it.
    const double splashAlpha = 0.5 * std::min(1.0, 1.4 * m_key.rain);
    SeededRandom splashes(369061);
    for (int k = 0; k < 7; ++k) {
        const double up = splashes.unit(), ux = splashes.unit();
        if (k >= style.splashes)
            continue;
        const gfx::Point at{3.0 * k + w * ux, yg + 1};
        auto splash = shape("splash", arc({0, 0}, 1), {1, 1, 1, splashAlpha}, 0.8);
        splash->model().bounds = {0, 0, 0, 0};
        splash->model().position = at;
        // Growth and fade both start from this phase, so a ring is at its faintest when widest.
        // `up` sets the splashes apart from one another.
        const double p = frac(now / 0.55 + up);
        layers::KeyframeAnimation grow("path");
        // The radius goes from 1 to 3.5 points.
        for (int m = 0; m <= 6; ++m)
            grow.values.emplace_back(arc({0, 0}, 1 + 2.5 * m / 6));
        loop(grow, 0.55, now, p * 0.55, {});
        splash->addAnimation("grow", grow);
        layers::KeyframeAnimation fade("opacity");
        fade.values = {1.0, 0.5, 0.0};
        loop(fade, 0.55, now, posmod(p * 0.55, 0.55), {10, 30, 30});
        splash->addAnimation("fade", fade);
        container->addSublayer(splash);
    }
    return container;
}

std::shared_ptr<Layer> SkyLiveParticles::snow(double now) const
{
    auto container = plain("snow", m_bounds);
    container->model().masksToBounds = true;
    const RGBAColor rim = SkyPainter::flakeRim();
    const auto sprite = SkyRaster::cg({6, 6}, [rim](gfx::Canvas& c) {
        gfx::RadialGradient flake{{{{0, {1, 1, 1, 1}},
                                    {0.5, {1, 1, 1, 0.95}},
                                    {0.72, {rim.r, rim.g, rim.b, 0.35}},
                                    {1, {rim.r, rim.g, rim.b, 0}}}},
                                  {3, 3},
                                  0,
                                  {3, 3},
                                  3,
                                  gfx::GradientExtend::none()};
        c.fillRect({0, 0, 6, 6}, flake);
    });
    // No snow still gives 14 flakes, and 0.5 gives 27. The clamp to 40 also bounds the index into
    // the flake table below.
    const int n = std::clamp(static_cast<int>(std::trunc(14 + 26 * m_key.snow)), 0, 40);
    const double w = m_key.size.width, yg = groundLine(m_key.size);
    // A flake falls from 6 points above the top edge to 6 below the ground line, hence H. The wrap
    // width adds 12 points on each side. `depth` later scales the drift, so flakes move sideways
    // at different speeds.
    const double H = yg + 12, W = w + 24, q = std::min(1.0, 0.5 + 0.6 * m_key.snow), vx0 = 8 + 70 * m_key.wind;
    for (int i = 0; i < n; ++i) {
        const SkyPainter::Flake& f = SkyPainter::flakes()[static_cast<std::size_t>(i)];
        auto layer = picture("flake", {0, 0, 1.6 * f.size, 1.6 * f.size}, sprite);
        layer->model().opacity = q * f.alpha;
        if (H > 0) {
            layers::BasicAnimation fall("position.y");
            fall.fromValue = -6.0;
            fall.toValue = H - 6;
            loop(fall, H / f.speed, now, std::fmod(now * f.speed + H * f.offset, H) / f.speed, {15, 30, 30});
            layer->addAnimation("fall", fall);
        }
        const double vx = vx0 * f.depth;
        const double a = posmod(W * f.x - now * vx, W);
        // The same wrap as the rain's, with margins of 12: b is the distance covered from the
        // right end.
        const double b = posmod((W - 12) - (a - 12), W);
        layer->model().position.x = (W - 12) - b;
        if (vx > 0.01) {
            layers::BasicAnimation drift("position.x");
            drift.fromValue = w + 12;
            drift.toValue = -12.0;
            loop(drift, W / vx, now, b / vx, {15, 30, 30});
            layer->addAnimation("drift", drift);
        }
        // The sway moves the transform, not the position, so that it adds to the drift instead of
        // competing with it for position.x.
        layers::KeyframeAnimation sway("transform.translation.x");
        for (int m = 0; m <= 16; ++m)
            sway.values.emplace_back(f.amp * std::sin(f.phase + 2 * pi * m / 16));
        loop(sway, f.period, now, posmod(now, f.period), {10, 30, 30});
        layer->addAnimation("sway", sway);
        container->addSublayer(layer);
    }
    return container;
}

std::shared_ptr<Layer> SkyLiveParticles::puddles(const SkyPainter::Colors& colors, double now,
                                                 std::vector<SkyLiveStack::Scroller>& scrollers) const
{
    double s = 0;
    const double yg = groundLine(m_key.size, &s), h = m_key.size.height, w = m_key.size.width;
    // Whole-number edges keep the strip on point boundaries, and the limits keep it inside the sky
    // with a height that is never negative. A height of 128 puts the line at 105 and gives a strip
    // from 105 to 119.
    const double y0 = std::max(0.0, std::floor(yg)), y1 = std::max(std::min(h, std::ceil(yg + 14)), y0);
    const double bh = y1 - y0;
    SkyPainter tilePainter = m_painter;
    tilePainter.size = {1200, h};
    const auto image = SkyRaster::image({1200, bh}, {0, y0}, [tilePainter, colors](gfx::Canvas& c) {
        // Five groups 240 points apart fill the 1200-point tile. The picture is painted once and
        // shared by all tiles, so wrapping by 1200 shows no change.
        for (int j = 0; j < 5; ++j)
            for (const SkyPainter::Puddle& puddle : SkyPainter::puddles(j))
                tilePainter.paintPuddle(c, colors, puddle, j * 240 + puddle.x, false);
    });
    // The tiles must cover the sky's width plus the one span the strip scrolls before it wraps. A
    // width of 300 needs ceil(1.25) = 2.
    const int n = std::max(1, static_cast<int>(std::ceil((w + 1200) / 1200)));
    auto container = plain("puddles", {0, y0, n * 1200.0, bh});
    for (int i = 0; i < n; ++i)
        container->addSublayer(picture("puddles.tile", {i * 1200.0, 0, 1200, bh}, image));
    // Registered before the particles test, so puddles without rings scroll as well. The caller
    // has to arm this entry; factor 1 ties it to the full ground speed.
    scrollers.push_back({container, 1200, 1});
    if (!m_key.particles)
        return container;

    double ringAlpha = 0;
    if (m_painter.conditions.placeSky) {
        // Rings appear above a rain of 0.25 and reach 0.55 at 0.625. At 0.475, lv is 0.5 and the
        // alpha 0.55 * 0.6 = 0.33.
        const double lv = (m_painter.e.rain - 0.25) / 0.45;
        ringAlpha = lv <= 0 ? 0 : 0.55 * std::min(1.0, 1.2 * std::min(lv, 1.0));
    }
    SeededRandom random(40222);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 5; ++j)
            for (const SkyPainter::Puddle& puddle : SkyPainter::puddles(j))
                for (double offset : {0.0, 0.5}) {
                    const double u1 = random.unit(), u2 = random.unit();
                    gfx::Rect r = tilePainter.puddleRect(puddle, i * 1200.0 + j * 240 + puddle.x);
                    // The rectangle is in sky coordinates, while the container's top is at y0.
                    r = r.offsetBy(0, -y0);
                    const double pw = r.width, ph = r.height;
                    const gfx::Point at{r.midX() + (u1 - 0.5) * pw * 0.3, r.midY()};
                    // Paths about the ring's position, as the layer draws them.
                    const auto ellipse = [&](double f) {
                        return gfx::Path::ellipse({-f * pw / 2, -f * ph / 2, f * pw, f * ph});
                    };
                    auto ring = shape("ring", ellipse(0.12), {1, 1, 1, ringAlpha}, 0.6);
                    ring->model().bounds = {0, 0, 0, 0};
                    ring->model().position = at;
                    const double p = frac(now / 1.3 + u2 + offset);
                    layers::KeyframeAnimation grow("path");
                    for (int m = 0; m <= 6; ++m)
                        grow.values.emplace_back(ellipse(0.12 + 0.78 * m / 6));
                    loop(grow, 1.3, now, p * 1.3, {15, 30, 30});
                    ring->addAnimation("grow", grow);
                    layers::KeyframeAnimation fade("opacity");
                    for (int m = 0; m <= 8; ++m) {
                        const double v = m / 8.0;
                        // The ring fades in over the first 15% of its life and out over the rest,
                        // and is 0 at both ends, which hides the restart. At the eighths used here
                        // the highest value is 0.88, at v = 0.25.
                        fade.values.emplace_back(v < 0.15 ? v / 0.15 : 1 - (v - 0.15) / 0.85);
                    }
                    loop(fade, 1.3, now, posmod(p * 1.3, 1.3), {10, 30, 30});
                    ring->addAnimation("fade", fade);
                    container->addSublayer(ring);
                }
    return container;
}

} // namespace qelvane
