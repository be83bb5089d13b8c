/*
 * Shows wind as twelve thin gradients that slide from right to left across the sky. build() drops
 * the old streaks, lays out new ones from a fixed seed, has recolor() give them their first
 * colours, and starts a repeating slide on each at the phase the wind clock has reached. The
 * streaks share their host layer's time base, so its speed sets both their pace and how long a
 * recolour lasts.
 */
#include "UI/Sky/SkyLiveWind.h"

#include "Core/Util/SeededRandom.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/KeyframeAnimation.h"
#include "UI/Sky/SkyLiveKit.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

using layers::BasicAnimation;
using layers::KeyframeAnimation;
using layers::Layer;
using layers::LayerKind;
using skylive::posmod;

namespace {

// Keeps the top 53 bits, as many as a double holds exactly, so the result is at least 0 and below
// 1.
double unitDraw(SeededRandom& random) { return static_cast<double>(random.next() >> 11) * 0x1p-53; }

} // namespace

SkyLiveWind::SkyLiveWind(layers::LayerHost& host, std::shared_ptr<layers::Layer> windHost)
    : m_host(host), m_windHost(std::move(windHost))
{}

void SkyLiveWind::build(const SkyLiveStack& stack, const SkyClock& wind, double breezy, bool reduceMotion, double t)
{
    const gfx::Size size = stack.painter.size;
    const double W = size.width;
    const double H = size.height;
    for (const auto& streak : m_streaks)
        streak.layer->removeFromSuperlayer();
    m_streaks.clear();
    // The fixed seed gives the same streaks again for the same size. Each pass draws y, width,
    // factor and offset in that order; an added or moved draw changes all later values.
    SeededRandom random(0xB1EE2E);
    const double inset = 16 + 7 * skylive::heightFactor(H);
    for (int i = 0; i < 12; ++i) {
        const double y = 8 + unitDraw(random) * (H - inset - 14);
        const double w = 18 + 22 * unitDraw(random);
        auto layer = Layer::make(LayerKind::gradient);
        layer->name = "windStreak";
        layer->model().startPoint = {0, 0.5};
        layer->model().endPoint = {1, 0.5};
        layer->model().bounds = {0, 0, w, 1.2};
        layer->model().cornerRadius = 0.6;
        layer->model().anchorPoint = {0, 0};
        layer->model().position = {W + 40, y};
        m_windHost->addSublayer(layer);
        const double factor = 0.8 + 0.4 * unitDraw(random);
        const double offset = unitDraw(random) * (W + 80);
        m_streaks.push_back({layer, factor, offset});
    }
    recolor(stack.wind, 0);
    m_windHost->model().opacity = breezy > 0.03 && !reduceMotion ? breezy : 0;

    // Host time reads 1.0 at t, the same as the animations' beginTime below, so they start right
    // at t.
    m_windHost->timeBase.beginTime = m_windHost->superlayer() ? m_windHost->superlayer()->localTime(t) : t;
    m_windHost->timeBase.timeOffset = 1.0;
    // A streak covers 200 * factor points per host second, so this speed makes it factor * rate
    // points per second outside. At rate 0 the streaks stand still.
    m_windHost->timeBase.speed = static_cast<float>(std::max(wind.rate / 200, 0.0));
    // The run goes from W + 40 to -40. Streaks are narrower than 40, so the jump back happens out
    // of sight.
    const double span = W + 80;
    const double start = W + 40;
    const double wp = wind.at(t);
    for (const auto& streak : m_streaks) {
        // For W = 320, span is 400 and start 360. Offset 100, factor 1 and wp 350 give p = 50, so
        // x = 310; the drift takes 2 host seconds and enters at 0.25, which is also x = 310.
        const double p = posmod(streak.offset + streak.factor * wp, span);
        const double v = 200 * streak.factor;
        Layer& layer = *streak.layer;
        layer.removeAnimation("drift");
        layer.model().position.x = start - p;
        if (v > 0.01) {
            BasicAnimation drift("position.x");
            drift.fromValue = start;
            drift.toValue = start - span;
            drift.timing.duration = span / v;
            drift.timing.repeatCount = layers::MediaTiming::forever;
            drift.timing.beginTime = 1.0;
            drift.timing.timeOffset = p / v;
            drift.removedOnCompletion = false;
            drift.preferredFrameRateRange = {15, 120, 120};
            layer.addAnimation("drift", drift);
        }
        layer.removeAnimation("textFade");
        const double y = layer.model().position.y;
        if (H >= 100 && y >= 10 && y <= 70 && v > 0.01) {
            // Gone before the streak's head reaches the greeting, back when it wraps.
            KeyframeAnimation fade("opacity");
            fade.values = {1.0, 1.0, 0.0, 0.0};
            // The fade runs from x = 296 to x = 256: for W = 320, from 0.16 to 0.26 of the run. It
            // needs the drift's duration and offset to stay tied to the position.
            fade.keyTimes = {0, (start - 296) / span, (start - 256) / span, 1};
            fade.timing.duration = span / v;
            fade.timing.repeatCount = layers::MediaTiming::forever;
            fade.timing.beginTime = 1.0;
            fade.timing.timeOffset = p / v;
            fade.removedOnCompletion = false;
            fade.preferredFrameRateRange = {15, 60, 60};
            layer.addAnimation("textFade", fade);
        }
    }
}

void SkyLiveWind::recolor(const SkyLiveStack::Tint& wind, double duration)
{
    const gfx::Color head{wind.color.r, wind.color.g, wind.color.b, wind.alpha};
    // The tail keeps the head's colour at alpha 0, so only the opacity changes along the streak.
    const gfx::Color tail{wind.color.r, wind.color.g, wind.color.b, 0};
    const std::vector<gfx::Color> colors{head, tail};
    for (const auto& streak : m_streaks) {
        Layer& layer = *streak.layer;
        if (duration > 0) {
            BasicAnimation recolor("colors");
            // Starts from the colours on screen, so a recolour that interrupts another doesn't
            // jump.
            const auto shown = layer.presentationValue("colors", m_host.mediaTime());
            const auto* current = shown ? std::get_if<std::vector<gfx::Color>>(&*shown) : nullptr;
            recolor.fromValue = current ? *current : layer.model().colors;
            recolor.toValue = colors;
            // The host's clock runs at its speed: local seconds that last `duration` media seconds.
            recolor.timing.duration = duration * std::max(m_windHost->timeBase.speed, 0.05);
            layer.addAnimation("recolor", recolor);
        }
        // Must follow the block above, which may take the old model colours as its start.
        layer.model().colors = colors;
    }
}

} // namespace qelvane
