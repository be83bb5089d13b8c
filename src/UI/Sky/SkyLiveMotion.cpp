/*
 * Turns the sky input into movement, mostly by changing the rate of layer time bases instead of
 * rebuilding animations. retarget compares the input with the current speed and breeze and either
 * applies them or starts timed easeStep calls. Both routes reach applyMotion, which rebases the
 * three clocks first and then hands their rates to the stacks and the wind host. A stack is armed
 * once, in phase with the clocks, and after that its strips and clouds are only retimed. restart
 * touches no layer, so a motion has to be applied after it.
 */
#include "UI/Sky/SkyLiveMotion.h"

#include "Mascot/Model/Gait.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "UI/Sky/SkyLiveKit.h"
#include "UI/Sky/SkyTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qelvane {

using layers::BasicAnimation;
using layers::Layer;
using layers::TimingFunction;
using skylive::posmod;

// The input and the stacks are kept as references, so later calls see their current contents and
// both must outlive this object. `windHost` must not be null, because applyMotion dereferences it
// unchecked.
SkyLiveMotion::SkyLiveMotion(layers::LayerHost& host, MainLoop& loop, const std::optional<SkyLiveInput>& input,
                             const std::vector<std::shared_ptr<SkyLiveStack>>& stacks,
                             std::shared_ptr<layers::Layer> windHost, SkyLiveRunner& runner)
    : m_host(host), m_loop(loop), m_input(input), m_stacks(stacks), m_windHost(std::move(windHost)), m_runner(runner)
{}

double SkyLiveMotion::targetSpeed(const SkyLiveInput& input)
{
    if (input.reduceMotion || input.conditions.resting)
        return 0;
    // Low power scales the speed after the load has set it: a ground speed of 100 becomes 60.
    return SkyConditions::groundSpeed(input.conditions.load) * (input.conditions.lowPower ? 0.6 : 1.0);
}

gfx::AffineTransform SkyLiveMotion::shear(double degrees)
{
    gfx::AffineTransform t;
    t.c = -std::tan(degrees * M_PI / 180);
    return t;
}

void SkyLiveMotion::restart(double t)
{
    // Needs an input to be present; unlike retarget and easeStep, it doesn't test for one.
    m_speed = targetSpeed(*m_input);
    m_breezy = m_input->conditions.breezy;
    m_ground = {380, t, 0};
}

void SkyLiveMotion::retarget(double t, bool force)
{
    if (!m_input)
        return;
    // Wind is not eased. A changed value is stored here and forces an update, so that it takes
    // effect even when speed and breeze are already on target.
    if (m_input->conditions.wind != m_realWind) {
        m_realWind = m_input->conditions.wind;
        force = true;
    }
    const double target = targetSpeed(*m_input);
    const double b = m_input->conditions.breezy;
    // The band is 3% of the larger speed, but at least 0.5. With a target of 100 and a speed of 98
    // it is 3, so no ease starts and, unless forced, the speed stays at 98.
    const double tolerance = std::max(0.03 * std::max(target, m_speed), 0.5);
    if (std::abs(target - m_speed) <= tolerance && std::abs(b - m_breezy) < 0.02) {
        if (force) {
            m_speed = target;
            m_breezy = b;
            applyMotion(t, false);
        }
        return;
    }
    // A running ease reads the input afresh at each step, so it picks up the new target by itself.
    if (m_easeTask.isActive())
        return;
    // The first step at once, then one every 66 ms until it settles.
    if (!easeStep())
        return;
    m_easeTask = m_loop.postRepeating(std::chrono::milliseconds(66), Duration::zero(), m_lifetime.guard([this] {
        if (!easeStep())
            m_easeTask.cancel();
    }));
}

bool SkyLiveMotion::easeStep()
{
    if (!m_input) {
        m_easeTask.cancel();
        return false;
    }
    const double t = now();
    const double target = targetSpeed(*m_input);
    const double b = m_input->conditions.breezy;
    // Each step closes a fixed share of the remaining gap, about 28% for speed and 7.7% for
    // breeze. From 0 towards 100 the speed goes 28, 49, 63 and is within 2 after 12 steps, while a
    // breeze going from 0 to 1 takes 58.
    m_speed += (target - m_speed) * 0.28346868942621073;
    m_breezy += (b - m_breezy) * 0.07688365361336424;
    // The gap shrinks by a share and would never quite close, so the last bit is snapped to the
    // target. Both values must be near before the ease ends.
    if (std::abs(target - m_speed) <= std::max(0.02 * target, 0.5) && std::abs(b - m_breezy) < 0.01) {
        m_speed = target;
        m_breezy = b;
        applyMotion(t, false);
        m_easeTask.cancel();
        return false;
    }
    applyMotion(t, true);
    return true;
}

void SkyLiveMotion::applyMotion(double t, bool easing)
{
    const bool reduce = m_input && m_input->reduceMotion;
    // The clocks are rebased before any layer is touched, because the stacks and the wind host
    // below read their new rates.
    m_ground.rebase(t, reduce ? 0 : m_speed);
    // Clouds keep a rate of 4 even with no speed, breeze or wind. A speed of 100 with full breeze
    // and no wind gives 6 + 16 = 22.
    m_clouds.rebase(t, reduce ? 0 : 0.06 * m_speed + 4 * (3 * m_breezy + 1) + 26 * m_realWind);
    m_wind.rebase(t, reduce ? 0 : 1.6 * std::max(m_speed, 60.0) + 40);
    for (const auto& stack : m_stacks)
        applyMotionTo(*stack, t, easing);
    SkyTime::retime(*m_windHost, m_wind.rate / 200, t);
    m_windHost->model().opacity = m_breezy > 0.03 && !reduce ? m_breezy : 0;

    double lines = 0;
    if (m_input && !reduce && !m_input->conditions.resting && m_input->conditions.load >= 0.7) {
        // The lines fade in between loads 0.7 and 0.9: a load of 0.8 gives k = 0.5 and an opacity
        // of 0.275, and from 0.9 it stays at 0.55.
        const double k = (m_input->conditions.load - 0.7) / 0.2;
        lines = k < 1 ? 0.55 * k : 0.55;
    }
    if (lines > 0)
        m_runner.ensureSpeedLines();
    for (std::size_t i = 0; i < m_runner.speedLineLayers.size(); ++i)
        m_runner.speedLineLayers[i]->model().position = {
            2, (0.35 + 0.18 * static_cast<double>(i)) * m_runner.spriteSize.height};
    m_runner.speedLines->model().opacity = lines;
    m_host.setNeedsDisplay();
}

void SkyLiveMotion::applyMotionTo(SkyLiveStack& stack, double t, bool easing)
{
    if (!stack.armed) {
        arm(stack, t);
    } else {
        // Strips are animated as if the ground moved at 100 points per second, so the layer speed
        // is the ground rate over 100: a rate of 60 plays them at 0.6.
        for (const auto& scroller : stack.scrollers)
            SkyTime::retime(*scroller.layer, m_ground.rate / 100, t);
        // The clouds' frames follow their host's speed: a new wind needs no new drifts.
        if (stack.cloudHost)
            SkyTime::retime(*stack.cloudHost, m_clouds.rate / 10, t);
    }
    if (stack.fireflies)
        stack.fireflies->model().opacity = std::max(stack.fireflyBase * (1 - 0.8 * m_breezy), 0.0);

    const double s = std::max(0.6 * m_realWind, m_breezy);
    // Each sway update replaces animations, so during an ease smaller changes are let pass. The
    // settling step uses the finer tolerance to land near the final lean.
    const double tolerance = easing ? 0.05 : 0.01;
    if (std::abs(s - stack.swayBreezy) > tolerance) {
        stack.swayBreezy = s;
        const bool reduce = m_input && m_input->reduceMotion;
        for (const auto& sway : stack.sways) {
            const double lean = s * sway.staticDegrees;
            // Reduced motion drops the swing but keeps the static lean.
            const double amplitude = reduce ? 0 : s * sway.swayDegrees;
            sway.layer->removeAnimation("sway");
            sway.layer->model().transform = shear(lean);
            if (amplitude > 0.05 && sway.omega > 0) {
                BasicAnimation swing("transform");
                swing.fromValue = shear(lean - amplitude);
                swing.toValue = shear(lean + amplitude);
                // One leg lasts half a period and autoreverse adds the way back. With omega 2 a
                // leg takes 1.57 s and the full swing 3.14 s.
                swing.timing.duration = M_PI / sway.omega;
                swing.timing.autoreverses = true;
                swing.timing.repeatCount = layers::MediaTiming::forever;
                swing.timingFunction = TimingFunction::easeInEaseOut();
                swing.timing.beginTime = t;
                // The phase depends on `t` alone, so a swing replaced halfway carries on at the
                // same point of its cycle.
                swing.timing.timeOffset = posmod(t, 2 * M_PI / sway.omega);
                swing.removedOnCompletion = false;
                swing.preferredFrameRateRange = {15, 30, 30};
                sway.layer->addAnimation("sway", swing);
            }
        }
    }
}

void SkyLiveMotion::armScroller(const SkyLiveStack::Scroller& scroller, double groundPosition, double groundRate,
                                      double t)
{
    Layer& layer = *scroller.layer;
    // These two lines make the layer's local time exactly 1.0 at `t`, which is the scroll's
    // beginTime below. The strip therefore starts at `t` whatever its speed, and at speed 0 it
    // holds its phase.
    layer.timeBase.beginTime = layer.superlayer() ? layer.superlayer()->localTime(t) : t;
    layer.timeBase.timeOffset = 1.0;
    layer.timeBase.speed = static_cast<float>(std::max(groundRate / 100, 0.0));
    const double v = 100 * scroller.factor;
    // For example, position 380, factor 0.5 and span 120 give a phase of 190 mod 120 = 70. At v =
    // 50 the 2.4 s loop then starts 1.4 s in, which is again 70 points along.
    const double phase = scroller.span > 0 ? posmod(groundPosition * scroller.factor, scroller.span) : 0;
    layer.removeAnimation("scroll");
    layer.model().transform = gfx::AffineTransform::translation(-phase, 0);
    if (v > 0.01 && scroller.span > 0) {
        BasicAnimation scroll("transform.translation.x");
        scroll.fromValue = 0.0;
        scroll.toValue = -scroller.span;
        scroll.timing.duration = scroller.span / v;
        scroll.timing.repeatCount = layers::MediaTiming::forever;
        scroll.timing.beginTime = 1.0;
        scroll.timing.timeOffset = phase / v;
        scroll.removedOnCompletion = false;
        if (scroller.factor >= 0.3)
            scroll.preferredFrameRateRange = {30, 120, 120};
        layer.addAnimation("scroll", scroll);
    }
}

void SkyLiveMotion::arm(SkyLiveStack& stack, double t)
{
    stack.armed = true;
    const double g = m_ground.at(t);
    for (const auto& scroller : stack.scrollers)
        armScroller(scroller, g, m_ground.rate, t);
    armClouds(stack, t);
}

void SkyLiveMotion::armClouds(SkyLiveStack& stack, double t)
{
    if (stack.cloudHost) {
        Layer& host = *stack.cloudHost;
        host.timeBase.beginTime = host.superlayer() ? host.superlayer()->localTime(t) : t;
        host.timeBase.timeOffset = 1.0;
        host.timeBase.speed = static_cast<float>(std::max(m_clouds.rate / 10, 0.0));
    }
    const double c = m_clouds.at(t);
    const auto& slots = SkyPainter::cloudSlots();
    for (const auto& cloud : stack.clouds) {
        // The index picks a slot below, so one outside the table is skipped, as is a span that is
        // zero, negative or NaN.
        if (cloud.index < 0 || cloud.index >= static_cast<int>(slots.size()) || !(cloud.span > 0))
            continue;
        const double rel = 0.8 + 0.12 * cloud.index;
        const double v = 10 * rel;
        const double p = posmod(cloud.span * slots[static_cast<std::size_t>(cloud.index)].x - c * rel, cloud.span);
        // p - 70 is where the cloud belongs now and q how far it has come from `start`, wrapped to
        // one span. With index 0, x 0.5, c 100, span 400 and start 370, p is 120, q is 320 and the
        // cloud stands at 50, 40 s into a 50 s loop.
        const double q = posmod(cloud.start - (p - 70), cloud.span);
        cloud.layer->removeAnimation("drift");
        cloud.layer->model().position.x = cloud.start - q;
        if (v > 0.01) {
            BasicAnimation drift("position.x");
            drift.fromValue = cloud.start;
            drift.toValue = cloud.start - cloud.span;
            drift.timing.duration = cloud.span / v;
            drift.timing.repeatCount = layers::MediaTiming::forever;
            drift.timing.beginTime = 1.0;
            drift.timing.timeOffset = q / v;
            drift.removedOnCompletion = false;
            skylive::wholePixelDrift(drift, v);
            cloud.layer->addAnimation("drift", drift);
        }
    }
}

void SkyLiveMotion::gaitBeat(const std::optional<SkyLiveInput>& old, const SkyLiveInput& input, double t)
{
    if (!old || input.reduceMotion || input.mood != MascotMood::running || old->mood != MascotMood::running ||
        input.conditions.resting || m_stacks.empty())
        return;
    const Gait g0 = gaitForLoad(old->conditions.load);
    const Gait g1 = gaitForLoad(input.conditions.load);
    // A beat that comes too early is dropped, not postponed, and leaves the time of the last beat
    // alone, so it doesn't lengthen the wait.
    if (!(g1 > g0) || g1 < Gait::running || !(t - m_lastGaitBeat > 6))
        return;
    m_lastGaitBeat = t;
    ++m_gaitBeats;
    m_runner.gaitBeat(t, m_stacks.back()->painter);
}

} // namespace qelvane
