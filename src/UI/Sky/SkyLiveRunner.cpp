/*
 * Plays a mascot's frames as a looping flip-book in a sky layer and decides when a new input may
 * replace the running loop. An input enters through update, which adjusts the loop's rate, swaps
 * in a new frame list at once, or hands the input to a 40 ms poll that calls update again once the
 * frames are there or the wait has run out. Loop state is a rate, a start time and a phase at that
 * start, from which the current phase can be computed at any moment. The painter's size drives
 * placement, so install has to run again when the host or painter changes.
 */
#include "UI/Sky/SkyLiveRunner.h"

#include "Core/Runtime/Clocks.h"
#include "Mascot/Kit/MascotStage.h"
#include "Toolkit/Graphics/Gradient.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/KeyframeAnimation.h"
#include "UI/Sky/SkyLiveKit.h"
#include "UI/Sky/SkyLiveView.h"
#include "UI/Sky/SkyRaster.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qelvane {

using layers::BasicAnimation;
using layers::KeyframeAnimation;
using layers::Layer;
using layers::LayerKind;
using layers::TimingFunction;

namespace {

// Moods that share the running cycle: a change between two of these keeps the loop's phase, while
// other changes restart it.
bool isRunningMood(MascotMood mood)
{
    switch (mood) {
    case MascotMood::panic:
    case MascotMood::overheated:
    case MascotMood::lowBattery:
    case MascotMood::offline:
    case MascotMood::running: return true;
    default: return false;
    }
}

// The colour's own alpha is dropped because setTint expresses the wash's strength through the
// layer's opacity.
gfx::Color opaque(const RGBAColor& c) { return gfx::Color{c.r, c.g, c.b, 1}; }

// The fallback covers both an absent value and one that holds another type than double.
double valueOr(const std::optional<layers::LayerValue>& value, double fallback)
{
    if (value)
        if (const double* d = std::get_if<double>(&*value))
            return *d;
    return fallback;
}

std::shared_ptr<Layer> makeLayer(const std::string& name, LayerKind kind = LayerKind::plain)
{
    auto layer = Layer::make(kind);
    layer->name = name;
    return layer;
}

} // namespace

// The newest input to apply once its frames are there. `since` is the time the wait began, not the
// time this input arrived.
struct SkyLiveRunner::WaitingInput {
    SkyLiveInput input;
    std::optional<SkyPainter> painter;
    double since = 0;
};

// 0 stands for no wait in progress.
double SkyLiveRunner::waitingSince() const { return m_waitingInput ? m_waitingInput->since : 0; }

// The order of adding sets the stacking: speed lines lie behind the body, and the tint lies over
// the sprite. The tint's mask receives the same images as the sprite, so the wash covers just the
// mascot's pixels. Tint and speed lines start at opacity 0.
SkyLiveRunner::SkyLiveRunner(MainLoop& loop, std::function<double()> mediaNow, SkyRunnerFrames* source)
    : group(makeLayer("runner")), body(makeLayer("runnerBody")), sprite(makeLayer("sprite")),
      tint(makeLayer("runnerTint")), tintMask(makeLayer("runnerTintMask")), shadow(makeLayer("runnerShadow")),
      speedLines(makeLayer("speedLines")), m_loop(loop), m_now(std::move(mediaNow)), m_frames(source),
      m_moments(*this, loop, m_now, source)
{
    group->addSublayer(speedLines);
    group->addSublayer(body);
    body->addSublayer(sprite);
    body->addSublayer(tint);
    tint->setMask(tintMask);
    tint->model().opacity = 0;
    speedLines->model().opacity = 0;
    for (const auto& layer : {sprite, tintMask}) {
        layer->model().contentsGravity = layers::ContentsGravity::resizeAspect;
        layer->model().contentsScale = 2;
    }
}

// `c` runs from 0 at a sky height of 56 to 1 at 128 and is clamped outside that range. A height of
// 128 gives 128 - 23 + 3 = 108, and 56 gives 56 - 16 + 2 = 42.
double SkyLiveRunner::feetY() const
{
    if (!painter)
        return 103;
    const double h = painter->size.height;
    const double c = std::clamp((h - 56) / 72, 0.0, 1.0);
    return h - (16 + 7 * c) + 2 + c;
}

double SkyLiveRunner::centerX() const { return painter ? 0.28 * painter->size.width : 100; }

// Position in the cycle as a fraction. With loopPhase 0.3 and rate 2, 0.6 s after loopStart gives
// 1.5, so 0.5. The elapsed time is held at 0 because a loop queued behind a mood transition starts
// in the future; until then the start phase applies.
double SkyLiveRunner::phaseAt(double now) const
{
    if (rate > 0)
        return skylive::frac(loopPhase + rate * std::max(now - loopStart, 0.0));
    return loopPhase;
}

void SkyLiveRunner::install(const std::shared_ptr<Layer>& host, const std::shared_ptr<Layer>& fx, const SkyPainter& p,
                            const SkyLiveInput& input, double now)
{
    painter = p;
    m_fx = fx;
    m_host = host;
    // Added when the host differs, with the shadow first so that it lies beneath the group.
    if (shadow->superlayer() != host.get()) {
        host->addSublayer(shadow);
        host->addSublayer(group);
    }
    const double h = p.size.height;
    const double c = std::clamp((h - 56) / 72, 0.0, 1.0);
    const double width = 0.95 * (30 + 14 * c);
    // A circular gradient squashed vertically to 4.4 points makes the oval; at full height the
    // width is 0.95 * 44 = 41.8.
    shadow->model().contents = SkyRaster::cg({width, 4.4}, [width](gfx::Canvas& canvas) {
        gfx::CanvasStateSaver saved(canvas);
        canvas.scale(1, 4.4 / width);
        const double r = width / 2;
        canvas.fillPath(
            gfx::Path::circle({r, r}, r),
            gfx::RadialGradient{
                gfx::Gradient::twoColors(gfx::Color{0, 0, 0, 0.2}, gfx::Color{0, 0, 0, 0}), {r, r}, 0, {r, r}, r, {}});
    });
    shadow->model().contentsScale = 2;
    shadow->setFrame({centerX() - width / 2, feetY() - 2.2, width, 4.4});
    // With nothing counted as shown, update skips both its unchanged-target path and its readiness
    // wait, so the new stack gets frames in this call if a list can be had.
    shown.reset();
    // The sprite follows the header's width even when its own size stays (taps must find it).
    if (!frames.empty())
        layoutSprite(frames.front());
    update(input, p, now);
}

// Both the direct calls and the poll come through here. An unchanged target changes at most the
// loop's rate; a changed one waits for its frames, or replaces the list and picks the phase at
// which the new loop begins.
void SkyLiveRunner::update(const SkyLiveInput& input, const std::optional<SkyPainter>& p, double now)
{
    if (p)
        painter = p;
    const SkyRunnerTarget target{input.mascot, input.mood, input.accessories, input.loadBand};
    const double r = input.reduceMotion ? 0 : std::max(input.conditions.cyclesPerSecond, 0.0);
    const bool ownFramesCame = m_standIn && m_frames && m_frames->holds(target);
    if (shown && *shown == target && !ownFramesCame) {
        m_waiting.cancel();
        m_waitingInput.reset();
        // Differences under 4 % leave the loop alone: from 2.0 a rate of 2.05 (2.5 %) is ignored,
        // 2.1 (5 %) is not. The comparison is with the rate actually running, so small drifts add
        // up until they count.
        if (rate > 0 && r > 0 && std::abs(r - rate) / rate < 0.04)
            return;
        if (rate == 0 && r == 0)
            return;
        runLoop(r, phaseAt(now), now);
        return;
    }
    if (!m_frames)
        return;
    // The old frames keep looping here, since `shown` and `frames` stay untouched until the wait
    // ends.
    if (!m_bypassReadiness && shown && !m_frames->ready(target, shown, input.reduceMotion)) {
        m_frames->prewarm(target);
        if (shown->id == target.id && !input.reduceMotion)
            m_frames->prewarmTransition(target, shown->mood);
        waitForFrames(input, painter);
        return;
    }
    // A fresh sky has no frames to keep running while the list is drawn: a near one stands in meanwhile,
    // rather than the list being drawn in this frame (tens of milliseconds).
    const bool standIn = !m_bypassReadiness && !shown && !m_frames->holds(target) && m_frames->hasStandIn(target);
    // Has to precede the frames() call below, which gives the near list once the target is being
    // prewarmed.
    if (standIn)
        m_frames->prewarm(target);
    m_waiting.cancel();
    m_waitingInput.reset();
    std::vector<gfx::Image> next = m_frames->frames(target);
    // An empty list leaves the previous frames, target and loop in place.
    if (next.empty())
        return;
    layoutSprite(next.front());
    const std::optional<SkyRunnerTarget> previous = shown;
    shown = target;
    frames = std::move(next);
    m_standIn = standIn;
    // Comes after `shown` and `m_standIn` are set, because poll uses both to choose its test. The
    // earlier wait was reset above, so the time limit starts afresh.
    if (standIn)
        waitForFrames(input, painter);
    // A moving loop starts at phase 0; a still one rests on the pose at 0.3 of the cycle.
    if (!previous) {
        runLoop(r, r > 0 ? 0 : 0.3, now);
        return;
    }
    if (previous->id == target.id && !input.reduceMotion && MascotStage::needsTransition(previous->mood, target.mood)) {
        std::vector<gfx::Image> change = m_frames->transitionFrames(target, previous->mood);
        if (!change.empty()) {
            // Transition frames play at 20 a second: 8 of them take 0.4 s, and the new loop is set
            // to begin at that moment.
            const double seconds = static_cast<double>(change.size()) / 20;
            KeyframeAnimation flip("contents");
            for (const auto& image : change)
                flip.values.emplace_back(image);
            flip.calculationMode = layers::CalculationMode::discrete;
            flip.timing.duration = seconds;
            flip.timing.beginTime = now;
            for (const auto& layer : {sprite, tintMask})
                layer->addAnimation("transition", flip);
            runLoop(r, 0, now + seconds);
            return;
        }
    }
    // phaseAt still reads the old rate and start here, as its result is computed before runLoop
    // overwrites them.
    if (isRunningMood(previous->mood) && isRunningMood(target.mood))
        runLoop(r, phaseAt(now), now);
    else
        runLoop(r, r > 0 ? 0 : 0.3, now);
}

// Records the state phaseAt relies on, then gives sprite and tint mask identical contents and
// timing so that the wash stays aligned with the mascot. At rate 0, or with a single frame, the
// old loop is removed and one still image remains.
void SkyLiveRunner::runLoop(double newRate, double phase, double begin)
{
    rate = newRate;
    loopStart = begin;
    loopPhase = phase;
    if (frames.empty())
        return;
    const std::size_t n = frames.size();
    // Phase 0.3 of 8 frames is 2.4, so index 2. The upper bound keeps a phase of 1 from reaching
    // past the last frame.
    const std::size_t still = std::min(static_cast<std::size_t>(std::trunc(phase * static_cast<double>(n))), n - 1);
    for (const auto& layer : {sprite, tintMask}) {
        layer->removeAnimation("loop");
        layer->model().contents = frames[still];
        if (newRate > 0 && n > 1) {
            KeyframeAnimation loop("contents");
            for (const auto& image : frames)
                loop.values.emplace_back(image);
            loop.calculationMode = layers::CalculationMode::discrete;
            loop.timing.duration = 1 / newRate;
            loop.timing.repeatCount = layers::MediaTiming::forever;
            loop.timing.beginTime = begin;
            // Turns the phase into seconds within the cycle: at rate 2 a cycle lasts 0.5 s, and
            // phase 0.25 starts 0.125 s into it.
            loop.timing.timeOffset = phase / newRate;
            loop.removedOnCompletion = false;
            layer->addAnimation("loop", loop);
        }
    }
}

void SkyLiveRunner::waitForFrames(const SkyLiveInput& input, const std::optional<SkyPainter>& p)
{
    // A newer input replaces the waiting one but keeps its start time, so a stream of inputs can't
    // postpone the 2 s limit. A timer that is already active is reused.
    const double since = m_waitingInput ? m_waitingInput->since : m_now();
    m_waitingInput = std::make_shared<WaitingInput>(WaitingInput{input, p, since});
    if (m_waiting.isActive())
        return;
    m_waiting = m_loop.postRepeating(std::chrono::milliseconds(40), Duration::zero(),
                                     m_lifetime.guard([this] { poll(); }));
}

void SkyLiveRunner::poll()
{
    if (!m_waitingInput) {
        m_waiting.cancel();
        return;
    }
    const SkyRunnerTarget target{m_waitingInput->input.mascot, m_waitingInput->input.mood,
                                 m_waitingInput->input.accessories, m_waitingInput->input.loadBand};
    const bool ready = m_frames &&
        (m_standIn && shown == target ? m_frames->holds(target)
                                      : m_frames->ready(target, shown, m_waitingInput->input.reduceMotion));
    if (!ready && !(m_now() - m_waitingInput->since > 2.0))
        return;
    // Taken out of the member first, because update resets m_waitingInput while its input is still
    // being used.
    const std::shared_ptr<WaitingInput> waiting = std::move(m_waitingInput);
    m_waiting.cancel();
    // Makes update skip its readiness test; after a timeout that test would otherwise start
    // another wait.
    m_bypassReadiness = true;
    update(waiting->input, waiting->painter, m_now());
    m_bypassReadiness = false;
}

// Sprite height grows from 30 to 44 with the sky's height, and the width follows the image's
// aspect ratio, cut to a whole point: 100 by 88 pixels at height 44 gives 50. An image height of 0
// is treated as 1 to avoid dividing by zero.
void SkyLiveRunner::layoutSprite(const gfx::Image& image)
{
    const double h = painter ? painter->size.height : 128;
    const double c = std::clamp((h - 56) / 72, 0.0, 1.0);
    const double H = painter ? 30 + 14 * c : 44;
    const double W = std::trunc(static_cast<double>(image.widthPx()) / std::max(image.heightPx(), 1) * H);
    spriteSize = {W, H};
    // Placed on every call: a wider or narrower header moves the sprite's centre with it.
    group->model().bounds = {0, 0, W, H};
    // Anchored at the bottom centre, so the group's position is the point between the feet and
    // scaling it leaves the feet on the ground.
    group->model().anchorPoint = {0.5, 1};
    group->model().position = {centerX(), feetY()};
    body->model().anchorPoint = {0.5, 1};
    body->setFrame({0, 0, W, H});
    sprite->setFrame({0, 0, W, H});
    tint->setFrame({0, 0, W, H});
    tintMask->setFrame({0, 0, W, H});
    speedLines->setFrame({0, 0, W, H});
    hitRect = {centerX() - W / 2, feetY() - H, W, H};
}

// A fade starts from the values on screen, so a change in the middle of an earlier fade doesn't
// jump. These are read before the model values are set at the end, which are what remains once the
// fades finish.
void SkyLiveRunner::setTint(const SkyLiveStack::Tint& wash, double duration)
{
    const gfx::Color color = opaque(wash.color);
    const double now = m_now();
    if (duration > 0) {
        BasicAnimation colorFade("backgroundColor");
        const auto shownColor = tint->presentationValue("backgroundColor", now);
        const gfx::Color* current = shownColor ? std::get_if<gfx::Color>(&*shownColor) : nullptr;
        colorFade.fromValue = current ? *current : tint->model().backgroundColor;
        colorFade.toValue = color;
        colorFade.timing.duration = duration;
        colorFade.timingFunction = TimingFunction::easeInEaseOut();
        tint->addAnimation("color", colorFade);
        BasicAnimation opacityFade("opacity");
        opacityFade.fromValue = valueOr(tint->presentationValue("opacity", now), tint->model().opacity);
        opacityFade.toValue = wash.alpha;
        opacityFade.timing.duration = duration;
        opacityFade.timingFunction = TimingFunction::easeInEaseOut();
        tint->addAnimation("opacity", opacityFade);
    }
    tint->model().backgroundColor = color;
    tint->model().opacity = wash.alpha;
}

void SkyLiveRunner::ensureSpeedLines()
{
    // The lines are built once and then kept; their container stays invisible until a gait beat
    // flashes it.
    if (!speedLineLayers.empty())
        return;
    const double t0 = m_now();
    for (int i = 0; i < 3; ++i) {
        auto line = makeLayer("speedLine", LayerKind::gradient);
        line->model().colors = {gfx::Color{1, 1, 1, 0}, gfx::Color{1, 1, 1, 1}};
        line->model().startPoint = {0, 0.5};
        line->model().endPoint = {1, 0.5};
        // Anchored at the right edge, so the pulsing width stretches each line to the left, behind
        // the runner.
        line->model().anchorPoint = {1, 0.5};
        line->model().cornerRadius = 0.6;
        line->model().bounds = {0, 0, 12, 1.2};
        line->model().position = {2, (0.35 + 0.18 * i) * spriteSize.height};
        KeyframeAnimation pulse("bounds.size.width");
        for (int v = 10; v <= 16; ++v)
            pulse.values.emplace_back(static_cast<double>(v));
        // Each line is 1.3 periods ahead of the one before, which leaves 0.3 of a period after
        // wrapping, so the three don't pulse in step.
        skylive::loop(pulse, 1.0 / 7, t0, skylive::posmod(t0 + 1.3 * i / 7, 1.0 / 7), {10, 60, 60});
        line->addAnimation("len", pulse);
        speedLines->addSublayer(line);
        speedLineLayers.push_back(line);
    }
}

// Flashes the speed lines for 0.55 s and kicks up four dust puffs, staggered by 0.04 s. Without a
// live effects layer the flash still plays but there is no dust.
void SkyLiveRunner::gaitBeat(double at, const SkyPainter& beatPainter)
{
    ensureSpeedLines();
    KeyframeAnimation flash("opacity");
    // 33 steps over 0.55 s are 1/60 s each; the half sine starts and ends at 0, so the flash has
    // no visible edge.
    for (int k = 0; k <= 33; ++k)
        flash.values.emplace_back(0.7 * std::sin(M_PI * k / 33));
    flash.timing.duration = 0.55;
    flash.timing.beginTime = at;
    flash.timing.fillMode = layers::FillMode::both;
    flash.preferredFrameRateRange = {30, 120, 120};
    speedLines->addAnimation("beat", flash);

    const auto fx = m_fx.lock();
    if (!fx)
        return;
    const RGBAColor ground = SkyPainter::colors(beatPainter.e).ground;
    // Moves each channel halfway to 1, so 0.4 becomes 0.7; this lightens the ground colour and
    // makes it more opaque.
    const auto half = [](double c) { return c + (1 - c) / 2; };
    const gfx::Color dust{half(ground.r), half(ground.g), half(ground.b), half(ground.a)};
    const double x0 = centerX();
    const double W = spriteSize.width;
    const double y0 = feetY() - 2;
    for (int i = 0; i < 4; ++i) {
        const double begin = at + 0.04 * i;
        auto puff = makeLayer("puff", LayerKind::shape);
        puff->model().path = gfx::Path::ellipse({-1, -1, 2, 2});
        puff->model().fillColor = dust;
        puff->model().opacity = 0;
        const auto sampledMoment = [begin](KeyframeAnimation& a) {
            a.timing.duration = 0.45;
            a.timing.beginTime = begin;
            a.timing.fillMode = layers::FillMode::both;
            a.preferredFrameRateRange = {30, 120, 120};
        };
        KeyframeAnimation pos("position"), grow("transform.scale"), fade("opacity");
        for (int k = 0; k <= 27; ++k) {
            const double s = k / 27.0;
            // Later puffs go farther and higher: the last drifts 14 + 21 = 35 points left. The
            // sine peaks at s = 0.625, so a puff rises and then sinks part of the way back.
            pos.values.emplace_back(
                gfx::Point{x0 - 0.32 * W - (14 + 7 * i) * s, y0 - (3 + 2.2 * i) * std::sin(0.8 * M_PI * s)});
            grow.values.emplace_back(1.6 + 3.2 * s);
            fade.values.emplace_back(0.7 * (1 - s));
        }
        for (auto* a : {&pos, &grow, &fade})
            sampledMoment(*a);
        puff->addAnimation("pos", pos);
        puff->addAnimation("grow", grow);
        puff->addAnimation("fade", fade);
        fx->addSublayer(puff);
        // Removal comes 0.01 s after the puff's 0.45 s animation, when it has already faded out.
        remove(m_loop, puff, std::max(begin + 0.46 - m_now(), 0.0));
    }
}

void SkyLiveRunner::remove(MainLoop& loop, std::shared_ptr<Layer> layer, double after)
{
    // The callback holds its own reference to the layer and none to the runner, so it can still
    // run after the runner is gone.
    loop.postAfter(durationFromSeconds(std::max(after, 0.0)), Duration::zero(),
                   [layer = std::move(layer)] { layer->removeFromSuperlayer(); });
}

} // namespace qelvane
