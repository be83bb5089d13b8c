/*
 * Plays the runner's one-time moments: a pet, the drop-in, a celebration, a coin pickup and a
 * mascot swap. Each one samples its formulas up front into keyframes that start at a media time,
 * and puts them on the runner's group, on its body or on new layers. Translations on the group are
 * additive, so a hop adds to whatever else moves the runner, while the body's scale and opacity
 * are set outright. Hearts, coins, puffs and the leaving mascot are temporary layers, each handed
 * to SkyLiveRunner::remove with a delay that outlasts its animation or ends with it.
 */
#include "UI/Sky/SkyLiveMoments.h"

#include "Toolkit/Graphics/Gradient.h"
#include "Toolkit/Layers/KeyframeAnimation.h"
#include "UI/DesignSystem/ThemeCoin.h"
#include "UI/Sky/SkyLiveKit.h"
#include "UI/Sky/SkyLiveRunner.h"
#include "UI/Sky/SkyLiveInput.h"
#include "UI/Sky/SkyPaintKit.h"
#include "UI/Sky/SkyRaster.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

namespace qelvane {

using layers::KeyframeAnimation;
using layers::Layer;
using layers::LayerKind;
using layers::LayerValue;

namespace sky_live_moments {

// One moment's animation: f sampled at `count` evenly spaced times over `duration` (t = 0 ... duration),
// linear, from `begin`, shown before it (fill both) and dropped at its end.
KeyframeAnimation sampled(const char* keyPath, int count, double duration, double begin, bool additive,
                          const std::function<LayerValue(double)>& f)
{
    KeyframeAnimation a(keyPath);
    // A count of n gives n - 1 intervals, so 26 samples over 0.42 s lie 0.0168 s apart. The lower
    // limit of 1 avoids dividing by zero for a single sample.
    const int steps = std::max(count - 1, 1);
    for (int k = 0; k < count; ++k)
        a.values.push_back(f(duration * k / steps));
    a.additive = additive;
    a.timing.duration = duration;
    a.timing.beginTime = begin;
    a.timing.fillMode = layers::FillMode::both;
    a.preferredFrameRateRange = {30, 120, 120};
    return a;
}

// Runs from 0 at 56 pt to 1 at 128 pt and stays within that range outside them; 92 pt gives 0.5.
double kOfHeight(double h) { return std::clamp((h - 56) / 72, 0.0, 1.0); }

// The fallback serves both for a missing value and for one that is not a double.
double numberOr(const std::optional<LayerValue>& value, double fallback)
{
    if (value)
        if (const double* d = std::get_if<double>(&*value))
            return *d;
    return fallback;
}

const gfx::Path& heartPath()
{
    // Built on the first call and then shared by all hearts.
    static const gfx::Path path = SkyPainter::heart({0, 0}, 6);
    return path;
}

} // namespace sky_live_moments

using namespace sky_live_moments;

SkyLiveMoments::SkyLiveMoments(SkyLiveRunner& runner, MainLoop& loop, std::function<double()> mediaNow,
                               SkyRunnerFrames* frames)
    : m_runner(runner), m_loop(loop), m_now(std::move(mediaNow)), m_frames(frames)
{}

// Makes a key suffix from a time. to_chars writes the shortest text that reads back as the same
// double, so different times give different keys and two pets can overlap.
std::string SkyLiveMoments::keyTime(double t)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, t);
    // to_chars writes no terminating zero, so the string is made from the end pointer.
    return std::string(buffer, result.ptr);
}

// A hop of 8 pt that peaks halfway, at 0.21 s, with three hearts rising from above the runner.
// Upward offsets are negative because y points down.
void SkyLiveMoments::pet(double t, const SkyPainter& p)
{
    const auto& group = m_runner.group;
    const std::optional<SkyPainter>& painter = m_runner.painter;
    group->addAnimation("pet-" + keyTime(t), sampled("transform.translation.y", 26, 0.42, t, true, [](double s) {
                            return -8 * std::sin(M_PI * (s / 0.42));
                        }));
    // Without an effects layer the hop still plays and only the hearts are left out.
    const auto fx = m_runner.effects();
    if (!fx)
        return;
    const double restX = m_runner.centerX();
    double h = 44;
    if (painter) {
        const double k = (painter->size.height - 56) / 72;
        // The runner's height: 30 pt in a sky of 56 pt, 37 at 92 and 44 from 128 upward.
        h = k <= 0 ? 30 : 30 + 14 * std::min(k, 1.0);
    }
    const double H = p.size.height, k = kOfHeight(H);
    // The ground line, from which the hearts' start is derived. In a sky of 128 pt it is 128 - 23
    // = 105, and with a runner of 44 pt the hearts start at 105 - 44 - 2 = 59.
    const double g = H - (16 + 7 * k);
    const double y0 = g - h - 2;
    for (int i = 0; i < 3; ++i) {
        auto heart = Layer::make(LayerKind::shape);
        heart->name = "heart";
        heart->model().path = heartPath();
        heart->model().fillColor = gfx::Color{1, 111 / 255.0, 159 / 255.0, 1};
        heart->model().opacity = 0;
        // Each heart starts 0.12 s after the one before it.
        const double b = t + 0.12 * i;
        heart->addAnimation("pos", sampled("position", 73, 1.2, b, false, [=](double s) {
                                // The hearts start around 9 pt left of the runner's centre, at it
                                // and 9 pt right of it, sway by up to 3 pt and rise 22 pt in 1.2
                                // s.
                                return gfx::Point{restX + 9 * (i - 1) + 3 * std::sin(6 * s + i), y0 - 22 * s / 1.2};
                            }));
        heart->addAnimation("scale", sampled("transform.scale", 73, 1.2, b, false, [](double s) {
                                // Grows from 4/6 to full size in the first 0.25 s and then holds.
                                return (2 * std::min(4 * s, 1.0) + 4) / 6;
                            }));
        heart->addAnimation("fade",
                            sampled("opacity", 73, 1.2, b, false, [](double s) { return std::max(1 - s / 1.2, 0.0); }));
        fx->addSublayer(heart);
        // Removal comes 0.05 s after the animation's end. The delay is counted from the present
        // media time and is 0 when that moment has already passed.
        SkyLiveRunner::remove(m_loop, heart, std::max(b + 1.25 - m_now(), 0.0));
    }
}

// Lets the runner fall from above the sky at fromX to its resting place. The group carries the
// path and the body the squash, and both fall and slide end 0.28 s after B.
void SkyLiveMoments::dropIn(double fromX, double now)
{
    const auto& group = m_runner.group;
    const auto& body = m_runner.body;
    const double B = now + 0.04;
    const double dx = fromX - m_runner.centerX();
    const double feet = m_runner.feetY();
    group->addAnimation("dropX", sampled("transform.translation.x", 17, 0.28, B, true, [dx](double t) {
                            // The sideways offset shrinks with the square of the remaining time,
                            // so the slide slows down as it reaches 0.
                            const double p = t / 0.28;
                            return dx * (1 - p) * (1 - p);
                        }));
    group->addAnimation("dropY", sampled("transform.translation.y", 31, 0.5, B, true, [feet](double t) {
                            if (t < 0.28)
                                return -(feet + 6) * (1 - (t / 0.28) * (t / 0.28));
                            // After landing, one small bounce of 4 pt fills the remaining 0.22 s.
                            return -4 * std::sin(M_PI * std::min((t - 0.28) / 0.22, 1.0));
                        }));
    body->addAnimation("squash", sampled("transform.scale.y", 31, 0.5, B, false, [](double t) {
                           if (t < 0.28)
                               return 1.06;
                           const double u = t - 0.28;
                           // The height factor drops to 0.82 at the moment of landing and swings
                           // back around 1. After 0.22 s the swing is below 0.01, so the end of
                           // the animation shows no jump.
                           return 1 - 0.18 * std::exp(-14 * u) * std::cos(18 * u);
                       }));
}

// One jump of 14 pt peaking at 0.25 s, then a hop of 3 pt from 0.5 s to 0.8 s. The body flattens
// to 0.88 at take-off and to 0.9 at the landing, in step with the group's path.
void SkyLiveMoments::celebrate(double at)
{
    const auto& group = m_runner.group;
    const auto& body = m_runner.body;
    const std::string key = keyTime(at);
    group->addAnimation("jump-" + key, sampled("transform.translation.y", 49, 0.8, at, true, [](double t) {
                            if (t < 0.5)
                                return -14 * std::sin(2 * M_PI * t);
                            return -3 * std::sin(M_PI * (t - 0.5) / 0.3);
                        }));
    body->addAnimation("jump-squash-" + key, sampled("transform.scale.y", 49, 0.8, at, false, [](double t) {
                           if (t < 0.08)
                               return 1 - 0.12 * std::sin(M_PI * t / 0.08);
                           if (t > 0.5 && t < 0.62)
                               return 1 - 0.1 * std::sin(M_PI * (t - 0.5) / 0.12);
                           return 1.0;
                       }));
}

// Draws a coin once as an image, then moves it in three phases: rolling in along the ground,
// lifting, and flying to the pill.
void SkyLiveMoments::pickup(double at, const SkyPainter& p, gfx::Point pill)
{
    const auto fx = m_runner.effects();
    if (!fx)
        return;
    const double s = (p.size.height - 56) / 72;
    // The radius goes from 4.5 pt at a height of 56 to 6 at 128. There the image is 18 pt wide,
    // which leaves 3 pt around the disc for the glow.
    const double r = s <= 0 ? 4.5 : 4.5 + 1.5 * std::min(s, 1.0);
    const double side = 2 * r + 6;
    const double c = r + 3;
    const gfx::Color face = skypaint::toColor(Theme::Coin::faceRGBA()),
                     shine = skypaint::toColor(Theme::Coin::shineRGBA()),
                     edge = skypaint::toColor(Theme::Coin::edgeRGBA());
    const std::optional<gfx::Image> image = SkyRaster::image({side, side}, {0, 0}, [=](gfx::Canvas& canvas) {
        const gfx::Rect disc{c - r, c - r, 2 * r, 2 * r};
        // The same colour with no alpha, so the glow fades out without shifting toward another
        // hue.
        gfx::Color clearFace = face;
        clearFace.a = 0;
        gfx::Color glowFace = face;
        glowFace.a *= 0.45;
        canvas.fillPath(gfx::Path::ellipse({disc.x - 3, disc.y - 3, disc.width + 6, disc.height + 6}),
                        skypaint::radial({c, c}, 0, glowFace, c, clearFace));
        canvas.fillPath(
            gfx::Path::ellipse(disc),
            gfx::LinearGradient{{{{0, shine}, {0.5, face}, {1, edge}}}, {c, disc.y}, {c, disc.y + disc.height}, {}});
        gfx::StrokeStyle rim;
        rim.width = 1;
        // The ellipse is inset by half the line width, which keeps the rim of 1 pt inside the
        // disc.
        canvas.strokePath(gfx::Path::ellipse({disc.x + 0.5, disc.y + 0.5, disc.width - 1, disc.height - 1}), edge, rim);
    });
    auto coin = Layer::make();
    coin->name = "coin";
    coin->model().contents = image;
    coin->model().contentsScale = 2;
    // The model position lies off the sky, so the coin is out of sight between the end of its
    // position animation and its removal.
    coin->setFrame({-100, -100, side, side});
    // G is the rolling height and A the height after the lift of 4 pt. Because A = G - 4, the
    // flight starts exactly where the lift ends.
    const double X = m_runner.centerX(), A = m_runner.feetY() - r - 5, G = m_runner.feetY() - r - 1;
    coin->addAnimation(
        "pos", sampled("position", 67, 1.1, at, false, [=](double t) {
            if (t < 0.55)
                return gfx::Point{X + 40 - 30 * t / 0.55, G - 1.5 * std::fabs(std::sin(9 * t))};
            if (t < 0.65)
                return gfx::Point{X + 10, G - 4 * (t - 0.55) / 0.1};
            const double q = std::min((t - 0.65) / 0.45, 1.0);
            // The arc term is 0 at both ends, so at q = 1 the coin is exactly at the pill.
            return gfx::Point{X + 10 + (pill.x - X - 10) * q, A + (pill.y - A) * q * q - 26 * std::sin(M_PI * q)};
        }));
    coin->addAnimation("scale", sampled("transform", 67, 1.1, at, false, [](double t) {
                           if (t < 0.55)
                               return gfx::AffineTransform::scaling(1, 1);
                           if (t < 0.65) {
                               const double k = 1 + 0.4 * (t - 0.55) / 0.1;
                               return gfx::AffineTransform::scaling(k, k);
                           }
                           const double q = std::min((t - 0.65) / 0.45, 1.0);
                           const double k = 1.4 - 0.65 * q;
                           // Narrowing the width by a cosine makes the coin seem to spin. At q =
                           // 0.25 the cosine is 0, and the lower limit of 0.12 keeps a thin edge
                           // in view.
                           const double w = std::max(std::fabs(std::cos(2 * M_PI * q)), 0.12);
                           return gfx::AffineTransform::scaling(k * w, k);
                       }));
    fx->addSublayer(coin);
    SkyLiveRunner::remove(m_loop, coin, std::max(at + 1.1 + 0.02 - m_now(), 0.0));
}

// Sends a copy of the old mascot off to the right in 0.3 s, then raises dust and brings the runner
// in from the left. The copy is needed because the body itself is hidden during those 0.3 s.
void SkyLiveMoments::swap(const MascotID& from, const SkyLiveInput& input, double now)
{
    const auto& group = m_runner.group;
    const auto& body = m_runner.body;
    const std::optional<SkyPainter>& painter = m_runner.painter;
    const auto host = m_runner.host();
    if (!host || !painter)
        return;
    const double restX = m_runner.centerX();
    const double W = painter->size.width;
    // Starts from the presented offset, so a swap that interrupts another lets the old mascot
    // leave from where it is seen.
    const double x0 = restX + numberOr(group->presentationValue("transform.translation.x", m_now()), 0);
    const double feet = m_runner.feetY();

    // While an earlier swap still hides the body there is nothing on screen to send away, and the
    // exit copy is skipped.
    const bool bodyShown = numberOr(body->presentationValue("opacity", m_now()), 1) > 0.5;
    if (bodyShown && m_frames) {
        std::vector<gfx::Image> old = m_frames->frames(
            SkyRunnerTarget{from, input.mood, input.accessories, input.loadBand});
        if (!old.empty()) {
            const double H = 30 + 14 * kOfHeight(painter->size.height);
            // The width follows from the first frame's aspect ratio: 200 by 100 pixels at 44 pt
            // high gives 88. The limit of 1 guards against an image with no height.
            const double w = H * old.front().widthPx() / std::max(old.front().heightPx(), 1);
            auto exit = Layer::make();
            exit->name = "swapExit";
            exit->model().contents = old.front();
            exit->model().contentsScale = 2;
            exit->model().contentsGravity = layers::ContentsGravity::resizeAspect;
            exit->model().bounds = {0, 0, w, H};
            exit->model().anchorPoint = {0.5, 1};
            exit->model().position = {x0, feet};
            if (m_runner.rate > 0 && old.size() >= 2) {
                KeyframeAnimation loop("contents");
                for (const auto& image : old)
                    loop.values.emplace_back(image);
                loop.calculationMode = layers::CalculationMode::discrete;
                // One pass through the frames takes 0.625 s at the longest, however slow the
                // runner's rate is.
                loop.timing.duration = 1 / std::max(m_runner.rate, 1.6);
                loop.timing.repeatCount = layers::MediaTiming::forever;
                exit->addAnimation("loop", loop);
            }
            exit->addAnimation("exit", sampled("position.x", 19, 0.3, now, false, [=](double t) {
                                   const double u = t / 0.3;
                                   // Speeds up from x0 to 60 pt beyond the right edge.
                                   return x0 + ((W - x0) + 60) * u * u;
                               }));
            const auto& subs = host->sublayers();
            const auto it = std::find(subs.begin(), subs.end(), group);
            // Inserted at the group's index, so the copy is drawn behind the incoming runner; if
            // the group is not found, it goes on top.
            host->insertSublayer(exit, it == subs.end() ? subs.size() : static_cast<std::size_t>(it - subs.begin()));
            SkyLiveRunner::remove(m_loop, exit, std::max(0.0, now + 0.3 - m_now()));
        }
    }

    if (const auto fx = m_runner.effects()) {
        const RGBAColor ground = SkyPainter::colors(painter->e).ground;
        // Moves each channel 45% of the way to 1, alpha included: 0.2 becomes 0.56.
        const auto lift = [](double c) { return c + (1 - c) * 0.45; };
        const gfx::Color dust{lift(ground.r), lift(ground.g), lift(ground.b), lift(ground.a)};
        for (int i = 0; i < 5; ++i) {
            // The angles run from 180 to 324 degrees in steps of 36. Their sines are 0 or
            // negative, so the puffs spread sideways and upward but not into the ground.
            const double theta = M_PI + i * M_PI / 5;
            const double f = i % 2 == 0 ? 1 : 0.75;
            auto puff = Layer::make(LayerKind::shape);
            puff->name = "swapPuff";
            puff->model().path = gfx::Path::ellipse({-1, -1, 2, 2});
            puff->model().fillColor = dust;
            puff->model().opacity = 0;
            // d = 12 × k / 21 over 22 samples, so d = 12 × t / 0.35.
            puff->addAnimation(
                "pos", sampled("position", 22, 0.35, now + 0.3, false, [=](double t) {
                    const double d = 12 * t / 0.35;
                    return gfx::Point{restX + 1.4 * d * std::cos(theta), feet - 3 + 0.6 * d * std::sin(theta)};
                }));
            puff->addAnimation("grow", sampled("transform.scale", 22, 0.35, now + 0.3, false, [f](double t) {
                                   return f * (2 + 8 * t / 0.35);
                               }));
            puff->addAnimation(
                "fade", sampled("opacity", 22, 0.35, now + 0.3, false, [](double t) { return 0.6 * (1 - t / 0.35); }));
            fx->addSublayer(puff);
            SkyLiveRunner::remove(m_loop, puff, std::max(0.0, now + 0.3 + 0.36 - m_now()));
        }
    }

    // The old swap's animations go only now, because the offset and opacity read above depend on
    // them.
    for (const auto& layer : {group, body})
        for (const char* key : {"swapX", "swapY", "swapShow"})
            layer->removeAnimation(key);
    body->addAnimation("swapShow", sampled("opacity", 46, 0.75, now, false, [](double t) {
                           // Whole sample steps, so 0.3 itself shows the new mascot.
                           return std::round(t * 60) < 18 ? 0.0 : 1.0;
                       }));
    group->addAnimation("swapX", sampled("transform.translation.x", 46, 0.75, now, true, [restX](double t) {
                            const double u = std::max(t - 0.3, 0.0);
                            const double e = std::pow(1 - u / 0.45, 3);
                            // At first the offset is -40 - restX, which puts the centre at x =
                            // -40, off the left edge. From 0.3 s the cubic term falls from 1 to 0,
                            // so the runner slows down into its resting place.
                            return (restX + 40) * (1 - e) - 40 - restX;
                        }));
    group->addAnimation("swapY", sampled("transform.translation.y", 46, 0.75, now, true, [](double t) {
                            const double p = (t - 0.3) / 0.45;
                            if (t < 0.3 || p <= 0.75)
                                return 0.0;
                            // One hop of 6 pt in the last quarter of the run-in, with its peak at
                            // p = 0.875, about 0.69 s after the start.
                            return -6 * std::sin(4 * M_PI * (p - 0.75));
                        }));
}

} // namespace qelvane
