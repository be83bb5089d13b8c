/*
 * Shows the culprit as one icon layer whose motion is sampled into keyframes when it arrives or
 * leaves, so no code here runs per frame. update() sends the old layer off and builds the new one;
 * m_layer holds just the current icon, while a leaving one is handed over for delayed removal.
 * hitRect() reads the animated values on the same media clock, so the tap target follows the icon.
 */
#include "UI/Sky/SkyLiveCulprit.h"

#include "Toolkit/Layers/KeyframeAnimation.h"
#include "UI/DesignSystem/ProcessIconCache.h"
#include "UI/Sky/SkyLiveKit.h"
#include "UI/Sky/SkyLiveRunner.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qelvane {

using layers::KeyframeAnimation;
using layers::Layer;

namespace sky_live_culprit {

// Falls back when there is no value or when it holds something other than a double.
double numberOr(const std::optional<layers::LayerValue>& value, double fallback)
{
    if (value)
        if (const double* d = std::get_if<double>(&*value))
            return *d;
    return fallback;
}

// Samples `f` at steps + 1 even points from 0 to 1, both ends included, to play once from `now`.
// `steps` must be at least 1, as the samples divide by it.
KeyframeAnimation run(const char* keyPath, int steps, double duration, double now,
                      const std::function<double(double)>& f)
{
    KeyframeAnimation a(keyPath);
    for (int i = 0; i <= steps; ++i)
        a.values.emplace_back(f(static_cast<double>(i) / steps));
    a.timing.duration = duration;
    a.timing.beginTime = now;
    a.timing.fillMode = layers::FillMode::both;
    a.preferredFrameRateRange = {30, 120, 120};
    return a;
}

// Sampled like run() but repeating, so `f` should give the same value at 0 and 1 or the icon jumps
// at the seam. The offset comes from the clock: now = 10.1 with a duration of 0.3 gives 0.2.
KeyframeAnimation loop(const char* keyPath, int steps, double duration, double now,
                       const std::function<double(double)>& f)
{
    KeyframeAnimation a(keyPath);
    for (int i = 0; i <= steps; ++i)
        a.values.emplace_back(f(static_cast<double>(i) / steps));
    skylive::loop(a, duration, now, skylive::posmod(now, duration), {10, 60, 60});
    return a;
}

} // namespace sky_live_culprit

using namespace sky_live_culprit;

SkyLiveCulprit::SkyLiveCulprit(MainLoop& loop, std::function<double()> mediaNow, ProcessIconCache* icons)
    : m_loop(loop), m_now(std::move(mediaNow)), m_icons(icons)
{}

gfx::Point SkyLiveCulprit::home(gfx::Size size)
{
    // k goes from 0 at a height of 56 to 1 at 128. A 400 by 92 sky has k = 0.5 and yg = 72.5,
    // which puts home at (176, 75).
    const double k = std::clamp((size.height - 56) / 72, 0.0, 1.0);
    const double yg = size.height - (16 + 7 * k);
    return {0.28 * size.width + 64, yg + 2 + k};
}

gfx::Image SkyLiveCulprit::icon(const SkyCulprit& culprit, ProcessIconCache* icons)
{
    if (culprit.path && icons)
        if (auto own = icons->icon(*culprit.path, ProcessIconFallback::entryOnly))
            return *own;
    return SkyScene::genericIcon();
}

void SkyLiveCulprit::update(const std::optional<SkyCulprit>& culprit, const std::shared_ptr<Layer>& host,
                            const SkyPainter& painter, bool reduceMotion)
{
    // Without this, repeated updates with the same culprit would restart its arrival.
    if (culprit == m_shown)
        return;
    const double now = m_now();
    const double W = painter.size.width;
    if (m_layer) {
        // Starts from where the icon is seen now, which may be partway through its arrival;
        // starting from home would make it jump.
        const double x0 = numberOr(m_layer->presentationValue("position.x", now), m_layer->model().position.x);
        // Speeds up as it goes: halfway through the time it has covered a quarter of the way to W
        // + 40.
        m_layer->addAnimation(
            "leave", run("position.x", 24, 0.4, now, [x0, W](double u) { return x0 + (W + 40 - x0) * u * u; }));
        // The delay ends with the 0.4 s dash, less the time spent since `now` was read, and is
        // never negative.
        SkyLiveRunner::remove(m_loop, m_layer, std::max(0.0, now + 0.4 - m_now()));
        m_layer.reset();
    }
    m_shown = culprit;
    if (!culprit || !host)
        return;
    const gfx::Point at = home(painter.size);
    auto layer = Layer::make();
    layer->name = "culprit";
    layer->model().contents = icon(*culprit, m_icons);
    layer->model().contentsScale = 2;
    layer->setFrame({0, 0, 20, 20});
    // Anchored at the bottom centre, so the position is where the icon stands and the tilt rocks
    // it about that point.
    layer->model().anchorPoint = {0.5, 1.0};
    layer->model().position = at;
    layer->model().shadowColor = gfx::Color::black();
    layer->model().shadowOpacity = 0.25;
    layer->model().shadowRadius = 1.5;
    layer->model().shadowOffset = {0, 1}; // y down: the shadow falls 1 pt below
    if (!reduceMotion) {
        // Fast at first, then slowing: halfway through the time, 87.5 % of the way from W + 20 is
        // done.
        layer->addAnimation("arrive", run("position.x", 30, 0.5, now, [W, at](double u) {
                                return (W + 20) + (at.x - (W + 20)) * (1 - std::pow(1 - u, 3));
                            }));
        // Hop, dodge and tilt animate parts of the transform rather than the position, so they add
        // to the run-in instead of replacing it. Negative is up, so the icon rises by at most 6
        // pt.
        layer->addAnimation("hop", loop("transform.translation.y", 12, 0.3, now, [](double u) {
                                return -6 * std::fabs(std::sin(M_PI * u));
                            }));
        layer->addAnimation("dodge", loop("transform.translation.x", 24, 1.9, now, [](double u) {
                                return 9 * std::sin(2 * M_PI * u);
                            }));
        layer->addAnimation(
            "tilt", loop("transform.rotation.z", 12, 0.6, now, [](double u) { return 0.14 * std::sin(2 * M_PI * u); }));
    }
    host->addSublayer(layer);
    m_layer = std::move(layer);
}

std::optional<gfx::Rect> SkyLiveCulprit::hitRect() const
{
    if (!m_layer)
        return std::nullopt;
    const double now = m_now();
    const layers::LayerProperties shown = m_layer->presentation(now);
    // The hop and sway are not part of the position, so they are added here. Standing at (176, 75)
    // with tx = 9 and ty = -6, the target is 32 by 32 from (169, 53).
    const double tx = numberOr(m_layer->presentationValue("transform.translation.x", now), 0);
    const double ty = numberOr(m_layer->presentationValue("transform.translation.y", now), 0);
    return gfx::Rect{shown.position.x + tx - 16, shown.position.y + ty - 16, 32, 32};
}

void SkyLiveCulprit::reset()
{
    if (m_layer)
        m_layer->removeFromSuperlayer();
    m_layer.reset();
    m_shown.reset();
}

} // namespace qelvane
