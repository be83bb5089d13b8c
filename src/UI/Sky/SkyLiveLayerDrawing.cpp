/*
 * Turns each new input and each new view size into a tree of layers and the animations on them. An
 * input is stored first, because the motion and the stack builder hold references to it; then a
 * stack is pushed if the conditions ask for one, and the runner, the moments, the dimming and the
 * charging spark follow. Sizes come in through layout, which may rebuild at once and sets a timer
 * to check the settled size. The last stack's painter supplies the geometry for the other parts,
 * so steps that need it do nothing while there are no stacks.
 */
#include "UI/Sky/SkyLiveLayerDrawing.h"

#include "Core/Runtime/Clocks.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/KeyframeAnimation.h"
#include "UI/Sky/SkyLiveKit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace qelvane {

using layers::BasicAnimation;
using layers::KeyframeAnimation;
using layers::Layer;
using layers::LayerKind;
using skylive::opacityOf;
using skylive::posmod;

namespace {

// Height in points of the fade at the bottom edge. In a view 128 pt high, layout puts the middle
// gradient stop at (128 - 14) / 128, about 0.89.
constexpr double kFadeMaskPoints = 14;

} // namespace

// Members are built in their declared order, so the layers, the input and the stacks exist before
// the motion and the builder take references to them. The clock lambdas keep a pointer to the
// host, which therefore has to outlive this object.
SkyLiveLayerDrawing::SkyLiveLayerDrawing(layers::LayerHost& host, MainLoop& loop, SkyRunnerFrames* frames)
    : m_host(host), m_loop(loop), m_layer(skylive::plain("sky", {0, 0, 0, 0})),
      m_scene(skylive::plain("scene", {0, 0, 0, 0})), m_backHost(skylive::plain("backHost", {0, 0, 0, 0})),
      m_runnerHost(skylive::plain("runnerHost", {0, 0, 0, 0})), m_frontHost(skylive::plain("frontHost", {0, 0, 0, 0})),
      m_windHost(skylive::plain("windHost", {0, 0, 0, 0})), m_fxHost(skylive::plain("fxHost", {0, 0, 0, 0})),
      m_dim(skylive::plain("dim", {0, 0, 0, 0})), m_runner(
                                                      loop, [h = &host] { return h->mediaTime(); }, frames),
      m_wallNow([] { return Date::now().secondsSinceReferenceDate(); }),
      m_chase(
          loop, [h = &host] { return h->mediaTime(); }, nullptr),
      m_motion(host, loop, m_input, m_stacks, m_windHost, m_runner), m_wind(host, m_windHost),
      m_build(host, loop, m_input, m_stacks,
              {m_scene, m_backHost, m_frontHost, {m_backHost, m_runnerHost, m_frontHost, m_windHost, m_fxHost, m_dim}},
              m_motion, m_wind, m_runner)
{
    m_dim->model().backgroundColor = gfx::Color{0, 0, 0, 1};
    m_dim->model().opacity = 0;
    m_windHost->model().opacity = 0;
    // The order of this list is the drawing order, back to front: the runner stands between the
    // back and front hosts, and the dimming covers the effects too.
    for (const auto& sub : {m_backHost, m_runnerHost, m_frontHost, m_windHost, m_fxHost, m_dim})
        m_scene->addSublayer(sub);
    // The golden fish swims above everything, the dimming included.
    m_scene->addSublayer(m_fish.root);
    m_layer->addSublayer(m_scene);
    m_fadeMask = Layer::make(LayerKind::gradient);
    m_fadeMask->name = "fadeMask";
    m_fadeMask->model().colors = {gfx::Color{0, 0, 0, 1}, gfx::Color{0, 0, 0, 1}, gfx::Color{0, 0, 0, 0}};
    // With the last two stops both at 1 nothing fades yet; layout moves the middle one once it has
    // a height.
    m_fadeMask->model().locations = {0, 1, 1};
    m_fadeMask->model().startPoint = {0.5, 0};
    m_fadeMask->model().endPoint = {0.5, 1};
    m_layer->setMask(m_fadeMask);
    m_host.root()->addSublayer(m_layer);
}

// The host's root holds a shared pointer to this layer, so it would stay in the tree if it were
// not taken out here.
SkyLiveLayerDrawing::~SkyLiveLayerDrawing() { m_layer->removeFromSuperlayer(); }

void SkyLiveLayerDrawing::apply(const SkyLiveInput& input)
{
    if (m_input && *m_input == input)
        return;
    // Copied before the overwrite, since the swap rules and the gait beat compare the old input
    // with the new one.
    const std::optional<SkyLiveInput> old = m_input;
    m_input = input;
    const gfx::Size rendered = m_build.renderedSize();
    // A rendered size of zero means that no build has happened yet. With usable bounds the first
    // build runs now and plays the events itself; without them only the art is prepared, and
    // layout builds later.
    if (rendered.width == 0 && rendered.height == 0) {
        if (m_bounds.width > 1 && m_bounds.height > 1) {
            m_lastBoundsHeight = m_bounds.height;
            rebuild(m_bounds, false);
        } else {
            m_build.drawAhead(input);
        }
        return;
    }
    const double t = now();
    const SkyLiveStack::Key key = m_build.keyOf(input.conditions);
    // A stack is pushed only when the conditions give a key other than the builder's current
    // target, so a new fish or pickup under the same key leaves the stacks alone.
    if (const auto target = m_build.targetKey(); target && *target != key)
        m_build.pushStack(input.conditions, true, t);
    m_motion.retarget(t, false);
    m_runner.update(input, m_stacks.empty() ? std::nullopt : std::optional<SkyPainter>(m_stacks.back()->painter), t);
    swapRules(old, input, t);
    playEvents(input);
    if (!m_stacks.empty())
        m_chase.update(input.culprit, m_fxHost, m_stacks.back()->painter, input.reduceMotion);
    m_motion.gaitBeat(old, input, t);
    updateDim(input.conditions);
    updateCharging(input);
}

// Decides whether a mascot change or a new swap token plays the swap. An input carrying both plays
// it once: the first branch sets the last swap time to t, so the token branch sees 0 seconds
// elapsed and stays quiet. In the other order, a mascot change within 0.6 s of a token swap is
// taken as already shown.
void SkyLiveLayerDrawing::swapRules(const std::optional<SkyLiveInput>& old, const SkyLiveInput& input, double t)
{
    if (old && old->mascot != input.mascot && !input.reduceMotion &&
        (!m_lastSwapByToken || t - m_lastSwapTime >= 0.6)) {
        m_runner.swap(old->mascot, input, t);
        ++m_swaps;
        m_lastSwapTime = t;
        m_lastSwapByToken = false;
    }
    if (input.swapToken != m_lastSwapToken) {
        // Stored even when the swap is then skipped, so a token that came too early or under
        // reduce motion is not played by a later input.
        m_lastSwapToken = input.swapToken;
        if (!input.reduceMotion && t - m_lastSwapTime > 0.6) {
            m_runner.swap(input.swapFrom.value_or(input.mascot), input, t);
            ++m_swaps;
            m_lastSwapTime = t;
            m_lastSwapByToken = true;
        }
    }
}

// Tests from the front of the scene to the back, so a fish swimming over the runner wins the tap.
SkyLiveController::Hit SkyLiveLayerDrawing::hit(gfx::Point point) const
{
    using Hit = SkyLiveController::Hit;
    if (m_stacks.empty())
        return Hit::nothing;
    // The scene is aligned to the bottom of the view and may differ from it in height. With bounds
    // of 100 and a rendered height of 128 the scene starts at -28, so a tap at y = 10 becomes 38.
    const gfx::Point p{point.x, point.y - (m_bounds.height - m_build.renderedSize().height)};
    const SkyPainter& painter = m_stacks.back()->painter;
    if (m_input && m_input->fish && !m_input->fish->caughtTime) {
        const GoldenFishFrame& f = *m_input->fish;
        // Progress through the swim on the wall clock. A swim of zero seconds gives infinity or
        // NaN, which the range test below turns down.
        const double u = (m_wallNow() - f.spawnTime) / f.swimSeconds;
        if (u >= 0 && u <= 1) {
            const gfx::Point at = SkyLiveFish::pathPoint(u, painter);
            // The target is a box of 44 by 36 pt centred on the fish.
            if (gfx::Rect{at.x - 22, at.y - 18, 44, 36}.contains(p))
                return Hit::fish;
        }
    }
    if (const auto target = m_chase.hitRect(); target && target->contains(p))
        return Hit::culprit;
    const gfx::Rect r = m_runner.hitRect;
    // A runner with no sprite yet has no place to be tapped.
    if (r.width > 0 && r.height > 0 && gfx::Rect{r.x - 8, r.y - 8, r.width + 16, r.height + 16}.contains(p))
        return Hit::runner;
    return Hit::nothing;
}

void SkyLiveLayerDrawing::pet(double at)
{
    if (m_stacks.empty() || (m_input && m_input->reduceMotion))
        return;
    m_runner.pet(media(at), m_stacks.back()->painter);
}

// A moment is new when the previous input's set lacks it. The sets are replaced even under reduce
// motion, so switching that off does not replay old moments; without a stack the method returns
// before storing them, and they stay new.
void SkyLiveLayerDrawing::playEvents(const SkyLiveInput& input)
{
    if (m_stacks.empty())
        return;
    const SkyPainter& painter = m_stacks.back()->painter;
    const double W = painter.size.width, H = painter.size.height;
    std::set<double> celebrations(input.celebrations.begin(), input.celebrations.end());
    if (!input.reduceMotion)
        for (double time : celebrations)
            if (!m_lastCelebrations.contains(time))
                m_runner.celebrate(media(time));
    m_lastCelebrations = std::move(celebrations);
    std::set<double> pickups(input.pickups.begin(), input.pickups.end());
    // Where a collected coin flies to. Heights of 128 and 56 both give y = 24, the latter as 56 /
    // 2 - 4.
    const gfx::Point pill{W - 50, H >= 100 ? 24 : H / 2 - 4};
    if (!input.reduceMotion)
        for (double time : pickups)
            if (!m_lastPickups.contains(time))
                m_runner.pickup(media(time), painter, pill);
    m_lastPickups = std::move(pickups);

    if (!input.fish) {
        if (m_fishState) {
            m_fishState.reset();
            m_fish.clear();
        }
        return;
    }
    const GoldenFishFrame& f = *input.fish;
    // The spawn id and spawn time together identify a fish. While they stay the same, the running
    // swim is not started again.
    const bool same = m_fishState && m_fishState->id == f.spawnID && m_fishState->spawn == f.spawnTime;
    if (!same)
        m_fish.swim(f, painter, media(f.spawnTime), input.reduceMotion);
    // The burst plays when a caught time first appears; the state stored below then holds that
    // time and keeps further inputs from repeating it.
    if (f.caughtTime && (!m_fishState || !m_fishState->caught))
        m_fish.catchBurst(f, painter, *f.caughtTime, media(*f.caughtTime));
    m_fishState = FishState{f.spawnID, f.spawnTime, f.caughtTime};
}

void SkyLiveLayerDrawing::layout(gfx::Size bounds)
{
    m_bounds = bounds;
    const gfx::Size rendered = m_build.renderedSize();
    m_layer->setFrame({0, 0, bounds.width, bounds.height});
    m_fadeMask->setFrame({0, 0, bounds.width, bounds.height});
    const double h = std::max(bounds.height, 1.0);
    m_fadeMask->model().locations = {0, std::max(0.0, (h - kFadeMaskPoints) / h), 1};
    // Bottom alignment keeps the ground at the lower edge while the height moves, even before a
    // rebuild at the new height.
    m_scene->setFrame({0, bounds.height - rendered.height, rendered.width, rendered.height});

    if (!(bounds.width > 1) || !(bounds.height > 1) || bounds == rendered || !m_input)
        return;
    if (rendered.width == 0 && rendered.height == 0) {
        m_lastBoundsHeight = bounds.height;
        rebuild(bounds, false);
        return;
    }
    // While the panel's height moves, build only at the compact or the full height.
    const double H = bounds.height;
    // The direction of travel picks the height. Growing from 56 to 70 builds at 128 straight away,
    // and shrinking from 128 to 100 builds at 56; an unchanged height keeps the rendered one.
    double height = H;
    const bool between = H > 56 && H < 128 && std::abs(H - 56) > 0.5 && std::abs(H - 128) > 0.5;
    if (between) {
        if (H < m_lastBoundsHeight)
            height = 56;
        else if (H > m_lastBoundsHeight)
            height = 128;
        else
            height = rendered.height;
    }
    m_lastBoundsHeight = H;
    if (bounds.width != rendered.width || std::abs(height - rendered.height) > 0.5)
        rebuild({bounds.width, height}, true);
    scheduleResize();
}

// Catches a panel that came to rest between the two heights, say at 90: if the bounds still differ
// from the rendered size after 600 ms, the sky is rebuilt at exactly those bounds.
void SkyLiveLayerDrawing::scheduleResize()
{
    m_resizeWork = m_loop.postAfter(std::chrono::milliseconds(600), Duration::zero(), m_lifetime.guard([this] {
        if (m_bounds != m_build.renderedSize() && m_bounds.height > 1)
            rebuild(m_bounds, true);
    }),
                                    TimerClock::bootTime);
}

void SkyLiveLayerDrawing::setInWindow(bool inWindow)
{
    if (inWindow == m_inWindow)
        return;
    m_inWindow = inWindow;
    if (!inWindow) {
        m_build.leaveWindow();
        m_motion.stopEasing();
        return;
    }
    // A staged build cancelled on leaving is not coming back: catch up with the stored input now, so an
    // equal input on return does not keep an outdated sky.
    if (m_input && !m_stacks.empty() && m_build.renderedSize().width > 1) {
        const SkyLiveStack::Key key = m_build.keyOf(m_input->conditions);
        if (m_stacks.back()->key != key)
            m_build.pushStack(m_input->conditions, true, now());
        m_motion.retarget(now(), false);
    }
}

void SkyLiveLayerDrawing::updateDim(const SkyConditions& conditions)
{
    // The float 0.15f widened to double is not equal to the double 0.15. The same expression
    // stands in rebuild, so the equality tests in both places agree.
    const double target = conditions.lowPower ? static_cast<double>(0.15f) : 0.0;
    // Read through the const model: reaching it for writing counts as a change to draw.
    if (std::as_const(*m_dim).model().opacity == target)
        return;
    // Read before the model is overwritten, so a change in the middle of a fade goes on from the
    // opacity on screen instead of jumping.
    const double from = opacityOf(m_dim->presentationValue("opacity", now()), m_dim->model().opacity);
    m_dim->model().opacity = target;
    if (m_build.renderedSize().width > 0) {
        BasicAnimation fade("opacity");
        fade.fromValue = from;
        fade.toValue = target;
        fade.timing.duration = 2.5;
        m_dim->addAnimation("dim", fade);
    }
}

// Builds the stacks for a size, then fits the parts that depend on the painter to it. The runner
// is installed before its drop-in and before playEvents, as both act on it.
void SkyLiveLayerDrawing::rebuild(gfx::Size size, bool animated)
{
    if (!m_input || !(size.width > 1) || !(size.height > 1))
        return;
    const double t = now();
    m_build.rebuild(size, m_bounds.height, animated, t);
    if (m_stacks.empty())
        return;
    const SkyPainter& painter = m_stacks.back()->painter;
    m_runner.install(m_runnerHost, m_fxHost, painter, *m_input, t);
    m_fish.root->setFrame({0, 0, size.width, size.height});
    m_chase.reset();
    m_chase.update(m_input->culprit, m_fxHost, painter, m_input->reduceMotion);
    if (!m_opened) {
        m_opened = true;
        if (!m_input->reduceMotion)
            m_runner.dropIn(m_input->dropInX.value_or(painter.size.width / 2), now());
        // Moments already there when the sky appears are not played.
        m_lastCelebrations = {m_input->celebrations.begin(), m_input->celebrations.end()};
        m_lastPickups = {m_input->pickups.begin(), m_input->pickups.end()};
    }
    // On the first build the seen sets were filled just above, so this call starts a fish but no
    // old celebration or pickup.
    playEvents(*m_input);
    m_motion.retarget(t, true);
    const double dim = m_input->conditions.lowPower ? static_cast<double>(0.15f) : 0.0;
    // A rebuild sets the dimming at once, and a fade still running would hide the new value.
    if (m_dim->model().opacity != dim) {
        m_dim->removeAnimation("dim");
        m_dim->model().opacity = dim;
    }
    updateCharging(*m_input);
}

// Adds or removes the spark only when its presence differs from what is wanted, so repeated inputs
// do not restart the blink.
void SkyLiveLayerDrawing::updateCharging(const SkyLiveInput& input)
{
    const bool wanted = input.conditions.charging && !input.reduceMotion;
    if (wanted == (m_charging != nullptr) || m_stacks.empty())
        return;
    if (!wanted) {
        m_charging->removeFromSuperlayer();
        m_charging.reset();
        return;
    }
    const gfx::Size size = m_stacks.back()->painter.size;
    auto spark = Layer::make(LayerKind::shape);
    spark->name = "chargingSpark";
    gfx::Path star;
    star.moveTo({0, -4});
    star.quadTo({1.12, -1.12}, {4, 0});
    star.quadTo({1.12, 1.12}, {0, 4});
    star.quadTo({-1.12, 1.12}, {-4, 0});
    star.quadTo({-1.12, -1.12}, {0, -4});
    star.close();
    spark->model().path = star;
    spark->model().fillColor = gfx::Color{1, 243 / 255.0, 194 / 255.0, 1};
    spark->model().position = {size.width - 15, 9 + 2 * skylive::heightFactor(size.height)};
    spark->model().opacity = 0;
    const double t = now();
    for (const char* path : {"opacity", "transform.scale"}) {
        KeyframeAnimation flash(path);
        // There are 61 samples, 0.1 s apart. The flash fills the first 0.6 s and peaks at 0.3 s;
        // from 0.6 s on the value is 0 until the cycle repeats.
        for (int i = 0; i <= 60; ++i) {
            const double s = 6.0 * i / 60;
            flash.values.emplace_back(s < 0.6 ? std::sin(M_PI * s / 0.6) : 0.0);
        }
        // The offset ties the phase to the media clock: a spark made at t = 20 begins 2 s into its
        // cycle.
        skylive::loop(flash, 6, t, posmod(t, 6), {10, 60, 60});
        spark->addAnimation(std::string(path) == "opacity" ? "blink" : "grow", flash);
    }
    m_fxHost->addSublayer(spark);
    m_charging = spark;
}

} // namespace qelvane
