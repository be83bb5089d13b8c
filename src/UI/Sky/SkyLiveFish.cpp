/*
 * Builds the layers of the golden fish: swim() makes five trailing stars, a glow and the fish
 * itself, and catchBurst() makes a ring, eight sparks and a reward label. Both empty root first,
 * so one scene replaces the other. The whole motion is sampled into keyframes up front, along the
 * path given by GoldenFishPainter. The layers' own values keep them off the scene or transparent,
 * and their animations bring them into view.
 */
#include "UI/Sky/SkyLiveFish.h"

#include "Toolkit/Graphics/Gradient.h"
#include "Toolkit/Layers/KeyframeAnimation.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Sky/GoldenFishPainter.h"
#include "UI/Sky/SkyLiveKit.h"
#include "UI/Sky/SkyPaintKit.h"
#include "UI/Sky/SkyRaster.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qelvane {

using layers::KeyframeAnimation;
using layers::Layer;
using layers::LayerKind;

namespace sky_live_fish {

// Swim lengths are divided by and turned into sample counts, so zero, negative, infinite and
// not-a-number lengths are refused.
bool playable(double seconds) { return std::isfinite(seconds) && seconds > 0; }

double kOf(const SkyPainter& p) { return std::clamp((p.size.height - 56) / 72, 0.0, 1.0); }

// A path animation over the swim: evenly spaced samples, played once from `begin`.
void pathTiming(KeyframeAnimation& a, double duration, double begin)
{
    a.timing.duration = duration;
    a.timing.beginTime = begin;
    a.timing.fillMode = layers::FillMode::both;
    a.preferredFrameRateRange = {30, 120, 120};
}

std::shared_ptr<Layer> made(const char* name, LayerKind kind = LayerKind::plain)
{
    auto layer = Layer::make(kind);
    layer->name = name;
    return layer;
}

// The burst's sampled animation: q = j / steps over 1.1 s from `begin`.
KeyframeAnimation burst(const char* keyPath, int steps, double begin,
                        const std::function<layers::LayerValue(double)>& f)
{
    KeyframeAnimation a(keyPath);
    for (int j = 0; j <= steps; ++j)
        a.values.push_back(f(static_cast<double>(j) / steps));
    pathTiming(a, GoldenFishPainter::burstSeconds, begin);
    return a;
}

} // namespace sky_live_fish

using namespace sky_live_fish;

SkyLiveFish::SkyLiveFish() : root(made("fish")) {}

int SkyLiveFish::trailSteps(double seconds)
{
    if (!playable(seconds))
        return 0;
    // Thirty samples a second, with the length capped before the conversion to int so a huge one
    // cannot overflow it. A swim of 0.05 s gives 1, which is raised to 2.
    return std::max(static_cast<int>(std::trunc(30 * std::min(seconds, longestCountedSwim))), 2);
}

int SkyLiveFish::fishSteps(double seconds)
{
    if (!playable(seconds))
        return 0;
    // Twice the trail's sampling rate, used for the fish's own position and heading.
    return std::max(static_cast<int>(std::trunc(60 * std::min(seconds, longestCountedSwim))), 2);
}

gfx::Point SkyLiveFish::pathPoint(double p, const SkyPainter& painter)
{
    // Written as a negation so that a p that is not a number also lands off the scene.
    if (!(p >= 0 && p <= 1))
        return offScene;
    return GoldenFishPainter::position(p, painter.size, painter.groundTop(), kOf(painter),
                                       painter.celestialPoint().first);
}

gfx::Path SkyLiveFish::unitStar() { return skypaint::twinkle(0, 0, 1); }

void SkyLiveFish::clear()
{
    // A copy, because removing a layer changes root's own list during the loop.
    const std::vector<std::shared_ptr<Layer>> subs = root->sublayers();
    for (const auto& layer : subs)
        layer->removeFromSuperlayer();
}

void SkyLiveFish::swim(const GoldenFishFrame& frame, const SkyPainter& painter, double begin, bool reduceMotion)
{
    // Comes before the length check, so an unplayable frame still removes the previous scene.
    clear();
    const double d = frame.swimSeconds;
    if (!playable(d))
        return;
    const int n = trailSteps(d), m = fishSteps(d);
    const double k = kOf(painter);
    const double S = 20 + 4 * k, h = 0.58 * S;
    const RGBAColor face = Theme::Coin::faceRGBA(), edge = Theme::Coin::edgeRGBA(), shine = Theme::Coin::shineRGBA();
    const gfx::Path star = unitStar();
    // Outside the path the fish lies level, matching pathPoint(), which puts it off the scene
    // there.
    const auto heading = [&](double p) {
        if (!(p >= 0 && p <= 1))
            return 0.0;
        return GoldenFishPainter::tilt(p, painter.size, painter.groundTop(), k, painter.celestialPoint().first);
    };

    for (int i = 0; i < 5; ++i) {
        auto trail = made("fishTrail", LayerKind::shape);
        trail->model().path = star;
        trail->model().fillColor = skypaint::toColor(shine);
        // The shared star has unit size; the scale shrinks from 2.6 for the first star to 1.2 for
        // the fifth.
        const double scale = 2.6 - 0.35 * i;
        trail->model().transform = gfx::AffineTransform::scaling(scale, scale);
        // Shifts the star to the right of the path point, alternately 2 pt above and below it.
        const gfx::Point offset{0.55 * S, i % 2 == 0 ? -2.0 : 2.0};
        trail->model().position = {offScene.x + offset.x, offScene.y + offset.y};
        KeyframeAnimation pos("position");
        for (int j = 0; j <= n; ++j) {
            // Star i runs 0.06 * (i + 1) s behind the fish, and the clamp holds it at the start of
            // the path until its turn. With d = 3, n = 90, i = 1 and j = 30, tau is 1 - 0.12 =
            // 0.88 and p about 0.29.
            const double tau = std::clamp(d * j / n - 0.06 * (i + 1), 0.0, d);
            const gfx::Point at = pathPoint(tau / d, painter);
            pos.values.emplace_back(gfx::Point{at.x + offset.x, at.y + offset.y});
        }
        pathTiming(pos, d, begin);
        trail->addAnimation("position", pos);
        KeyframeAnimation twinkle("opacity");
        // Twelve steps make one full sine turn, so the loop closes without a jump. Later stars
        // peak lower, from 1 for the first down to 0.2 for the fifth.
        for (int j = 0; j <= 12; ++j)
            twinkle.values.emplace_back((1 - i / 5.0) * (0.5 + 0.5 * std::sin(j * M_PI / 6)));
        // The offset keeps the stars from blinking together; it wraps within the period, so the
        // fifth star's 0.63 becomes about 0.11.
        skylive::loop(twinkle, M_PI / 6, begin, std::fmod(1.9 * i / 12, M_PI / 6), {10, 30, 30});
        trail->addAnimation("twinkle", twinkle);
        root->addSublayer(trail);
    }

    auto glow = made("fishGlow");
    glow->model().contents = SkyRaster::cg({44, 44}, [face](gfx::Canvas& canvas) {
        canvas.fillPath(gfx::Path::circle({22, 22}, 22),
                        skypaint::radial({22, 22}, 2, skypaint::toColor(face, 0.45), 22, skypaint::toColor(face, 0)));
    });
    glow->model().contentsScale = 2;
    glow->model().bounds = {0, 0, 44, 44};
    glow->model().position = offScene;
    KeyframeAnimation glowPath("position");
    // Follows the path point itself, with neither the lag nor the shift of the stars.
    for (int j = 0; j <= n; ++j)
        glowPath.values.emplace_back(pathPoint(static_cast<double>(j) / n, painter));
    pathTiming(glowPath, d, begin);
    glow->addAnimation("position", glowPath);
    root->addSublayer(glow);

    const gfx::Rect R{0, 0, S, h};
    const gfx::LinearGradient G{
        {{{0, skypaint::toColor(shine)}, {0.5, skypaint::toColor(face)}, {1, skypaint::toColor(edge)}}},
        {0, 0},
        {0, h},
        {}};
    const gfx::Color outline = skypaint::toColor(skypaint::scaled(edge, 0.85), 0.8);
    gfx::StrokeStyle thin;
    thin.width = 0.8;
    // Leaves 3 pt on every side of the fish, so outlines that reach past its rectangle are not cut
    // off. The origin of (-3, -3) lets the drawing code keep using R's coordinates.
    const gfx::Size artSize{S + 6, h + 6};
    const std::optional<gfx::Image> tailArt = SkyRaster::image(artSize, {-3, -3}, [=](gfx::Canvas& canvas) {
        const gfx::Path tail = GoldenFishArt::tail(R);
        canvas.fillPath(tail, G);
        canvas.strokePath(tail, outline, thin);
    });
    const std::optional<gfx::Image> bodyArt = SkyRaster::image(artSize, {-3, -3}, [=](gfx::Canvas& canvas) {
        const gfx::Path body = GoldenFishArt::body(R);
        canvas.fillPath(body, G);
        canvas.strokePath(body, outline, thin);
        canvas.fillPath(gfx::Path::ellipse({0.78 * S, 0.32 * h, 2.6, 2.6}), gfx::Color::hex(0x5A3500));
        gfx::Path gill;
        gill.addArc({0.64 * S, 0.5 * h}, 0.32 * h, -50 * M_PI / 180, 50 * M_PI / 180,
                    gfx::ArcDirection::counterClockwise);
        canvas.strokePath(gill, skypaint::toColor(edge, 0.7), thin);
        canvas.fillPath(gfx::Path::ellipse({0.45 * S, 0.14 * h, 0.28 * S, 0.18 * h}), gfx::Color{1, 1, 1, 0.65});
    });

    // Nested so that the motions stay apart: the group carries position and heading, the mirror
    // holds the flip, and the tail wags inside it. On one layer, the rotations and the flip would
    // share a single transform.
    auto group = made("fishGroup");
    group->model().bounds = {0, 0, S, h};
    group->model().position = offScene;
    auto mirror = made("fishMirror");
    mirror->setFrame({0, 0, S, h});
    // The art has its eye towards the right; the flip makes the fish face left.
    mirror->model().transform = gfx::AffineTransform::scaling(-1, 1);
    auto tail = made("fishTail");
    tail->model().contents = tailArt;
    tail->model().contentsScale = 2;
    tail->model().bounds = {0, 0, S + 6, h + 6};
    // The tail pivots at (0.33 S, 0.5 h) of the fish. The anchor is that point as a fraction of
    // the padded image, hence the 3 pt margin in it; for S = 24 its x is 10.92 / 30 = 0.364.
    // Anchor and position must name the same point, or the tail comes away from the body.
    tail->model().anchorPoint = {(0.33 * S + 3) / (S + 6), (0.5 * h + 3) / (h + 6)};
    tail->model().position = {0.33 * S, 0.5 * h};
    // Reduced motion drops just the wag; the swim and the twinkling trail still play.
    if (!reduceMotion) {
        KeyframeAnimation wag("transform.rotation.z");
        for (int j = 0; j <= 12; ++j)
            wag.values.emplace_back(0.32 * std::sin(j * M_PI / 6));
        skylive::loop(wag, M_PI / 8, begin, 0, {10, 60, 60});
        tail->addAnimation("wag", wag);
    }
    auto body = made("fishBody");
    body->model().contents = bodyArt;
    body->model().contentsScale = 2;
    body->setFrame({-3, -3, S + 6, h + 6});
    mirror->addSublayer(tail);
    mirror->addSublayer(body);
    group->addSublayer(mirror);

    KeyframeAnimation path("position"), turn("transform.rotation.z");
    // Position and heading are sampled at the same p, so the tilt fits the spot the fish is at.
    for (int j = 0; j <= m; ++j) {
        const double p = static_cast<double>(j) / m;
        path.values.emplace_back(pathPoint(p, painter));
        turn.values.emplace_back(heading(p));
    }
    pathTiming(path, d, begin);
    pathTiming(turn, d, begin);
    group->addAnimation("position", path);
    group->addAnimation("heading", turn);
    root->addSublayer(group);
}

void SkyLiveFish::catchBurst(const GoldenFishFrame& frame, const SkyPainter& painter, double at, double begin)
{
    clear();
    if (!playable(frame.swimSeconds))
        return;
    // Where on the path the fish was caught: spawned at 100 with a 4.6 s swim and caught at 102, p
    // is about 0.43. `at` must be on the clock of spawnTime, while `begin` is the start time of
    // the animations.
    const double p = (at - frame.spawnTime) / frame.swimSeconds;
    // A catch outside the swim, or a p that is not a number, leaves root empty.
    if (!(p >= 0 && p <= 1))
        return;
    const gfx::Point c = pathPoint(p, painter);
    const RGBAColor face = Theme::Coin::faceRGBA(), shine = Theme::Coin::shineRGBA();

    auto ring = made("fishRing", LayerKind::shape);
    ring->model().fillColor = gfx::Color::clear();
    ring->model().strokeColor = skypaint::toColor(shine);
    ring->model().position = c;
    // Keeps the ring unseen whenever its opacity animation is not supplying a value; the sparks
    // and the label do the same.
    ring->model().opacity = 0;
    // The radius grows from 6 to 32 pt while the line thins from 2.5 to 0.5 and fades.
    ring->addAnimation("path", burst("path", 33, begin, [](double q) {
                           return gfx::Path::circle({0, 0}, 6 + 26 * q);
                       }));
    ring->addAnimation("lineWidth", burst("lineWidth", 66, begin, [](double q) { return 2 * (1 - q) + 0.5; }));
    ring->addAnimation("opacity", burst("opacity", 66, begin, [](double q) { return 1 - q; }));
    root->addSublayer(ring);

    const gfx::Path star = unitStar();
    for (int i = 0; i < 8; ++i) {
        auto spark = made("fishSpark", LayerKind::shape);
        spark->model().path = star;
        spark->model().fillColor = skypaint::toColor(i % 2 == 0 ? face : shine);
        spark->model().opacity = 0;
        // Spreads the eight sparks 45 degrees apart, turned by 0.3 rad. They fly from 8 to 38 pt
        // out from the catch point, shrinking to nothing as they fade.
        const double f = i * M_PI / 4 + 0.3;
        spark->addAnimation("position", burst("position", 66, begin, [c, f](double q) {
                                return gfx::Point{c.x + (8 + 30 * q) * std::cos(f), c.y + (8 + 30 * q) * std::sin(f)};
                            }));
        spark->addAnimation("scale", burst("transform.scale", 66, begin, [](double q) { return 3.5 * (1 - q); }));
        spark->addAnimation("opacity", burst("opacity", 66, begin, [](double q) { return 1 - q; }));
        root->addSublayer(spark);
    }

    auto label = made("fishLabel", LayerKind::text);
    label->model().text = GoldenFishPainter::label(frame.reward);
    label->model().font = Theme::Typography::goldenFishReward();
    label->model().foregroundColor = gfx::Color::hex(0xFFC83D);
    label->model().alignment = layers::TextAlignment::center;
    label->model().contentsScale = 2;
    label->model().bounds = {0, 0, 48, 20};
    label->model().masksToBounds = true; // "+5" fits: its shadowed group needs no more than the label
    label->model().shadowColor = gfx::Color::black();
    label->model().shadowOpacity = 0.3;
    label->model().shadowRadius = 1.5;
    label->model().shadowOffset = {0, 1}; // y down: the shadow falls below
    label->model().opacity = 0;
    label->addAnimation("position",
                        burst("position", 66, begin, [c](double q) { return GoldenFishPainter::labelPoint(c, q); }));
    // The label stays opaque for the first 70 % of the burst, about 0.77 s, then fades evenly: q =
    // 0.85 gives 0.5.
    label->addAnimation("opacity", burst("opacity", 66, begin, [](double q) { return q < 0.7 ? 1 : (1 - q) / 0.3; }));
    root->addSublayer(label);
}

} // namespace qelvane
