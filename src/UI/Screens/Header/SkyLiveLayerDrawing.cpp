#include "UI/Screens/Header/SkyLiveLayerDrawing.h"

#include "Model/AppModel.h"
#include "Core/Runtime/ShellLog.h"
#include "Core/Runtime/Clocks.h"
#include "Core/Util/RawEnum.h"
#include "Mascot/Model/Gait.h"
#include "Toolkit/Layers/LayerHostView.h"
#include "Toolkit/Views/Ctx.h"
#include "UI/DesignSystem/ProcessIconCache.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "UI/Screens/Header/SkyLiveKit.h"

#include <algorithm>
#include <utility>
#include <chrono>
#include <cmath>

namespace qelvane {

using layers::BasicAnimation;
using layers::Layer;
using layers::LayerKind;
using layers::TimingFunction;
using skylive::posmod;

namespace {

constexpr double kFadeMaskPoints = 14;
// Art made for a key and a sun or moon position serves the same key at a position this close to it.
bool artServes(const SkyLiveStack::Key& madeKey, double madeArc, const SkyLiveStack::Key& key, double arc)
{
    return madeKey == key && std::abs(madeArc - arc) <= 0.002;
}

ShellLogLine::SkyStackKey logKey(const SkyLiveStack::Key& key)
{
    return {std::string(rawValue(key.phase)), key.heatwave, key.rain, key.storm, key.overcast};
}

double opacityOf(const std::optional<layers::LayerValue>& value, double fallback)
{
    if (value)
        if (const double* d = std::get_if<double>(&*value))
            return *d;
    return fallback;
}

} // namespace

SkyLiveLayerDrawing::SkyLiveLayerDrawing(layers::LayerHost& host, MainLoop& loop, SkyRunnerFrames* frames)
    : m_host(host), m_loop(loop), m_runner(
                                      loop, [h = &host] { return h->mediaTime(); }, frames),
      m_wallNow([] { return Date::now().secondsSinceReferenceDate(); }),
      m_chase(
          loop, [h = &host] { return h->mediaTime(); }, nullptr)
{
    m_layer = skylive::plain("sky", {0, 0, 0, 0});
    m_scene = skylive::plain("scene", {0, 0, 0, 0});
    m_backHost = skylive::plain("backHost", {0, 0, 0, 0});
    m_runnerHost = skylive::plain("runnerHost", {0, 0, 0, 0});
    m_frontHost = skylive::plain("frontHost", {0, 0, 0, 0});
    m_windHost = skylive::plain("windHost", {0, 0, 0, 0});
    m_fxHost = skylive::plain("fxHost", {0, 0, 0, 0});
    m_dim = skylive::plain("dim", {0, 0, 0, 0});
    m_dim->model().backgroundColor = gfx::Color{0, 0, 0, 1};
    m_dim->model().opacity = 0;
    m_windHost->model().opacity = 0;
    for (const auto& sub : {m_backHost, m_runnerHost, m_frontHost, m_windHost, m_fxHost, m_dim})
        m_scene->addSublayer(sub);
    // The golden fish swims above everything, the dimming included.
    m_scene->addSublayer(m_fish.root);
    m_layer->addSublayer(m_scene);
    m_fadeMask = Layer::make(LayerKind::gradient);
    m_fadeMask->name = "fadeMask";
    m_fadeMask->model().colors = {gfx::Color{0, 0, 0, 1}, gfx::Color{0, 0, 0, 1}, gfx::Color{0, 0, 0, 0}};
    m_fadeMask->model().locations = {0, 1, 1};
    m_fadeMask->model().startPoint = {0.5, 0};
    m_fadeMask->model().endPoint = {0.5, 1};
    m_layer->setMask(m_fadeMask);
    m_host.root()->addSublayer(m_layer);
}

SkyLiveLayerDrawing::~SkyLiveLayerDrawing()
{
    dropAhead();
    if (m_staging)
        m_staging->task->cancel();
    m_layer->removeFromSuperlayer();
}

std::string SkyLiveLayerDrawing::describe(const SkyLiveStack::Key& key)
{
    return ShellLogLine::skyStackDescription(logKey(key));
}

std::uint64_t SkyLiveLayerDrawing::artBytes(const SkyRaster::Art& art)
{
    std::uint64_t bytes = 0;
    for (const auto& entry : art)
        if (entry.image)
            bytes += static_cast<std::uint64_t>(entry.image->byteCount());
    return bytes;
}

double SkyLiveLayerDrawing::targetSpeed(const SkyLiveInput& input)
{
    if (input.reduceMotion || input.conditions.resting)
        return 0;
    return SkyConditions::groundSpeed(input.conditions.load) * (input.conditions.lowPower ? 0.6 : 1.0);
}

gfx::AffineTransform SkyLiveLayerDrawing::shear(double degrees)
{
    gfx::AffineTransform t;
    t.c = -std::tan(degrees * M_PI / 180);
    return t;
}

SkyLiveStack::Key SkyLiveLayerDrawing::keyOf(const SkyConditions& conditions) const
{
    return SkyLiveStack::Key::of(conditions, m_renderedSize, !(m_input && m_input->reduceMotion));
}

std::optional<SkyLiveStack::Key> SkyLiveLayerDrawing::targetKey() const
{
    if (m_staging)
        return m_staging->key;
    if (!m_stacks.empty())
        return m_stacks.back()->key;
    return std::nullopt;
}

// MARK: Input

void SkyLiveLayerDrawing::apply(const SkyLiveInput& input)
{
    if (m_input && *m_input == input)
        return;
    const std::optional<SkyLiveInput> old = m_input;
    m_input = input;
    if (m_renderedSize.width == 0 && m_renderedSize.height == 0) {
        if (m_bounds.width > 1 && m_bounds.height > 1) {
            m_lastBoundsHeight = m_bounds.height;
            rebuild(m_bounds, false);
        } else {
            drawAhead(input);
        }
        return;
    }
    const double t = now();
    const SkyLiveStack::Key key = keyOf(input.conditions);
    if (const auto target = targetKey(); target && *target != key)
        pushStack(input.conditions, true, t);
    retarget(t, false);
    m_runner.update(input, m_stacks.empty() ? std::nullopt : std::optional<SkyPainter>(m_stacks.back()->painter), t);
    swapRules(old, input, t);
    playEvents(input);
    if (!m_stacks.empty())
        m_chase.update(input.culprit, m_fxHost, m_stacks.back()->painter, input.reduceMotion);
    gaitBeat(old, input, t);
    updateDim(input.conditions);
    updateCharging(input);
}

// MARK: Taps and moments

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
        m_lastSwapToken = input.swapToken;
        if (!input.reduceMotion && t - m_lastSwapTime > 0.6) {
            m_runner.swap(input.swapFrom.value_or(input.mascot), input, t);
            ++m_swaps;
            m_lastSwapTime = t;
            m_lastSwapByToken = true;
        }
    }
}

SkyLiveController::Hit SkyLiveLayerDrawing::hit(gfx::Point point) const
{
    using Hit = SkyLiveController::Hit;
    if (m_stacks.empty())
        return Hit::nothing;
    const gfx::Point p{point.x, point.y - (m_bounds.height - m_renderedSize.height)};
    const SkyPainter& painter = m_stacks.back()->painter;
    if (m_input && m_input->fish && !m_input->fish->caughtTime) {
        const GoldenFishFrame& f = *m_input->fish;
        const double u = (m_wallNow() - f.spawnTime) / f.swimSeconds;
        if (u >= 0 && u <= 1) {
            const gfx::Point at = SkyLiveFish::pathPoint(u, painter);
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
    const bool same = m_fishState && m_fishState->id == f.spawnID && m_fishState->spawn == f.spawnTime;
    if (!same)
        m_fish.swim(f, painter, media(f.spawnTime), input.reduceMotion);
    if (f.caughtTime && (!m_fishState || !m_fishState->caught))
        m_fish.catchBurst(f, painter, *f.caughtTime, media(*f.caughtTime));
    m_fishState = FishState{f.spawnID, f.spawnTime, f.caughtTime};
}

// MARK: Layout

void SkyLiveLayerDrawing::placeHosts(gfx::Size size)
{
    m_scene->setFrame({0, m_bounds.height - size.height, size.width, size.height});
    for (const auto& sub : {m_backHost, m_runnerHost, m_frontHost, m_windHost, m_fxHost, m_dim})
        sub->setFrame({0, 0, size.width, size.height});
}

void SkyLiveLayerDrawing::layout(gfx::Size bounds)
{
    m_bounds = bounds;
    m_layer->setFrame({0, 0, bounds.width, bounds.height});
    m_fadeMask->setFrame({0, 0, bounds.width, bounds.height});
    const double h = std::max(bounds.height, 1.0);
    m_fadeMask->model().locations = {0, std::max(0.0, (h - kFadeMaskPoints) / h), 1};
    m_scene->setFrame({0, bounds.height - m_renderedSize.height, m_renderedSize.width, m_renderedSize.height});

    if (!(bounds.width > 1) || !(bounds.height > 1) || bounds == m_renderedSize || !m_input)
        return;
    if (m_renderedSize.width == 0 && m_renderedSize.height == 0) {
        m_lastBoundsHeight = bounds.height;
        rebuild(bounds, false);
        return;
    }
    // While the panel's height moves, build only at the compact or the full height.
    const double H = bounds.height;
    double height = H;
    const bool between = H > 56 && H < 128 && std::abs(H - 56) > 0.5 && std::abs(H - 128) > 0.5;
    if (between) {
        if (H < m_lastBoundsHeight)
            height = 56;
        else if (H > m_lastBoundsHeight)
            height = 128;
        else
            height = m_renderedSize.height;
    }
    m_lastBoundsHeight = H;
    if (bounds.width != m_renderedSize.width || std::abs(height - m_renderedSize.height) > 0.5)
        rebuild({bounds.width, height}, true);
    scheduleResize();
}

void SkyLiveLayerDrawing::scheduleResize()
{
    m_resizeWork = m_loop.postAfter(std::chrono::milliseconds(600), Duration::zero(), m_lifetime.guard([this] {
        if (m_bounds != m_renderedSize && m_bounds.height > 1)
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
        dropAhead();
        m_easeTask.cancel();
        if (m_staging) {
            m_staging->task->cancel();
            m_staging.reset();
        }
        m_artRelease.cancel();
        m_otherSizeArt.reset();
        return;
    }
    // A staged build cancelled on leaving is not coming back: catch up with the stored input now, so an
    // equal input on return does not keep an outdated sky.
    if (m_input && !m_stacks.empty() && m_renderedSize.width > 1) {
        const SkyLiveStack::Key key = keyOf(m_input->conditions);
        if (m_stacks.back()->key != key)
            pushStack(m_input->conditions, true, now());
        retarget(now(), false);
    }
}

// MARK: Stacks

void SkyLiveLayerDrawing::updateDim(const SkyConditions& conditions)
{
    const double target = conditions.lowPower ? static_cast<double>(0.15f) : 0.0;
    // Read through the const model: reaching it for writing counts as a change to draw.
    if (std::as_const(*m_dim).model().opacity == target)
        return;
    const double from = opacityOf(m_dim->presentationValue("opacity", now()), m_dim->model().opacity);
    m_dim->model().opacity = target;
    if (m_renderedSize.width > 0) {
        BasicAnimation fade("opacity");
        fade.fromValue = from;
        fade.toValue = target;
        fade.timing.duration = 2.5;
        m_dim->addAnimation("dim", fade);
    }
}

void SkyLiveLayerDrawing::drawAhead(const SkyLiveInput& input)
{
    const std::optional<gfx::Size> size = input.expectedSize;
    if (!size || !(size->width > 1) || !(size->height > 1)) {
        dropAhead();
        return;
    }
    const SkyLiveStack::Key key = SkyLiveStack::Key::of(input.conditions, *size, !input.reduceMotion);
    const double arc = input.conditions.arcProgress;
    if (m_ahead && artServes(m_ahead->key, m_ahead->arc, key, arc))
        return;
    dropAhead();
    std::vector<SkyRaster::Request> requests = SkyRaster::record(
        [&] { (void)std::make_shared<SkyLiveStack>(key, input.conditions, now()); });
    // Handed over once this turn is over: the rest of the panel's views, built in it, draw glyphs under the
    // raster lock that the drawing ahead holds image by image.
    if (std::shared_ptr<SkyArtPrefetch> art = SkyArtPrefetch::startAfterThisTurn(std::move(requests), m_loop))
        m_ahead = Ahead{key, arc, std::move(art)};
}

void SkyLiveLayerDrawing::dropAhead()
{
    if (m_ahead)
        m_ahead->art->cancel();
    m_ahead.reset();
}

void SkyLiveLayerDrawing::rebuild(gfx::Size size, bool animated)
{
    if (!m_input || !(size.width > 1) || !(size.height > 1))
        return;
    const double t = now();
    m_renderedSize = size;
    placeHosts(size);
    for (const auto& stack : m_stacks) {
        for (const auto& layer : {stack->back, stack->front}) {
            const gfx::Rect f = layer->frame();
            layer->setFrame({f.x, size.height - stack->key.size.height, f.width, f.height});
        }
    }
    if (!animated) {
        m_speed = targetSpeed(*m_input);
        m_breezy = m_input->conditions.breezy;
        m_ground = {380, t, 0};
    }
    pushStack(m_input->conditions, animated, t);
    buildWind(t);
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
    playEvents(*m_input);
    retarget(t, true);
    const double dim = m_input->conditions.lowPower ? static_cast<double>(0.15f) : 0.0;
    if (m_dim->model().opacity != dim) {
        m_dim->removeAnimation("dim");
        m_dim->model().opacity = dim;
    }
    updateCharging(*m_input);
}

void SkyLiveLayerDrawing::pushStack(const SkyConditions& conditions, bool animated, double t)
{
    const SkyLiveStack::Key key = keyOf(conditions);
    if (m_staging) {
        m_staging->task->cancel();
        m_staging.reset();
    }
    ++m_builds;
    if (animated && !m_stacks.empty() && m_stacks.back()->key.size == m_renderedSize) {
        dropAhead();
        struct Built {
            std::shared_ptr<SkyLiveStack> stack;
            SkyRaster::Art art;
        };
        const double t0 = now();
        const std::function<double()> mediaNow = [host = &m_host] { return host->mediaTime(); };
        auto task = std::make_shared<SkyRaster::Staged>();
        m_staging = Staging{key, task};
        SkyRaster::staged<Built>(
            m_loop,
            [key, conditions, mediaNow] {
                std::optional<SkyRaster::Art> saved = std::exchange(SkyRaster::captured, SkyRaster::Art{});
                auto stack = std::make_shared<SkyLiveStack>(key, conditions, mediaNow());
                SkyRaster::Art art = SkyRaster::captured ? std::move(*SkyRaster::captured) : SkyRaster::Art{};
                SkyRaster::captured = std::move(saved);
                return Built{std::move(stack), std::move(art)};
            },
            m_lifetime.guard([this, key, conditions, t0, task](std::optional<Built> built) {
                if (!built || task->isCancelled() || !m_staging || m_staging->key != key || m_renderedSize != key.size)
                    return;
                built->stack->art = SkyLiveStack::KeptArt{std::move(built->art), conditions.arcProgress};
                m_staging.reset();
                ShellLog::log([&] {
                    return ShellLogLine::skyStackStaged(logKey(key), (now() - t0) * 1000,
                                                        static_cast<int>(SkyRaster::replayMisses));
                });
                install(built->stack, true, now());
            }),
            task);
        return;
    }

    const auto start = std::chrono::steady_clock::now();
    const auto elapsedMs = [start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    // A stack built from art made before, in request order; what it lacks is drawn now.
    const auto replaying = [&](const SkyRaster::Art& images) {
        std::optional<SkyRaster::Replay> saved = std::exchange(SkyRaster::replay, SkyRaster::Replay{images, 0});
        auto built = std::make_shared<SkyLiveStack>(key, conditions, t);
        SkyRaster::replay = std::move(saved);
        return built;
    };
    std::shared_ptr<SkyLiveStack> stack;
    std::optional<Ahead> ahead = std::exchange(m_ahead, std::nullopt);
    if (ahead && !artServes(ahead->key, ahead->arc, key, conditions.arcProgress)) {
        ahead->art->cancel();
        ahead.reset();
    }
    if (ahead) {
        // Built here all the same, from art that is mostly drawn by now.
        SkyRaster::Art images = ahead->art->take();
        stack = replaying(images);
        stack->art = SkyLiveStack::KeptArt{std::move(images), conditions.arcProgress};
        ShellLog::log([&] { return ShellLogLine::skyStackBuilt(logKey(key), elapsedMs()); });
    } else if (m_otherSizeArt && artServes(m_otherSizeArt->key, m_otherSizeArt->arc, key, conditions.arcProgress)) {
        const std::uint64_t m0 = SkyRaster::replayMisses;
        stack = replaying(m_otherSizeArt->images);
        stack->art = SkyLiveStack::KeptArt{m_otherSizeArt->images, m_otherSizeArt->arc};
        ShellLog::log([&] {
            return ShellLogLine::skyStackReused(logKey(key), elapsedMs(),
                                                static_cast<int>(SkyRaster::replayMisses - m0));
        });
    } else {
        std::optional<SkyRaster::Art> saved = std::exchange(SkyRaster::captured, SkyRaster::Art{});
        stack = std::make_shared<SkyLiveStack>(key, conditions, t);
        SkyRaster::Art images = SkyRaster::captured ? std::move(*SkyRaster::captured) : SkyRaster::Art{};
        SkyRaster::captured = std::move(saved);
        stack->art = SkyLiveStack::KeptArt{std::move(images), conditions.arcProgress};
        ShellLog::log([&] { return ShellLogLine::skyStackBuilt(logKey(key), elapsedMs()); });
    }
    install(std::move(stack), animated, t);
}

void SkyLiveLayerDrawing::removeStack(const SkyLiveStack& stack)
{
    stack.back->removeFromSuperlayer();
    stack.front->removeFromSuperlayer();
}

void SkyLiveLayerDrawing::install(std::shared_ptr<SkyLiveStack> stack, bool animated, double t)
{
    const std::shared_ptr<SkyLiveStack> prev = m_stacks.empty() ? nullptr : m_stacks.back();
    if (prev && prev->key.size != stack->key.size && prev->art) {
        const std::uint64_t bytes = artBytes(prev->art->images);
        ShellLog::log([&] { return ShellLogLine::skyArt(prev->key.size.width, prev->key.size.height, bytes); });
        if (keepsArt(bytes))
            m_otherSizeArt = OtherSizeArt{prev->key, prev->art->images, prev->art->arc};
        else
            m_otherSizeArt.reset();
        m_artRelease = m_loop.postAfter(std::chrono::seconds(20), Duration::zero(),
                                        m_lifetime.guard([this] { m_otherSizeArt.reset(); }), TimerClock::bootTime);
    }
    m_stacks.push_back(stack);

    double fade = 0;
    if (prev && animated) {
        if (prev->key.size == stack->key.size) {
            if (const auto slow = stack->key.slowFade(prev->key))
                fade = *slow;
            else
                fade = prev->key.phase != stack->key.phase ? 4.0 : 2.5;
        } else {
            fade = 0.35;
        }
    }
    m_backHost->addSublayer(stack->back);
    m_frontHost->addSublayer(stack->front);
    applyMotionTo(*stack, t, false);

    // Storm fronts roll in from the right over a sky that had none.
    if (stack->fronts && fade > 0 && stack->key.particles && prev &&
        std::max(prev->key.rain, 0.7 * prev->key.overcast) < 0.01) {
        BasicAnimation slide("transform.translation.x");
        slide.fromValue = 0.8 * stack->painter.size.width;
        slide.toValue = 0.0;
        slide.timing.duration = 2.5;
        slide.timingFunction = TimingFunction::easeOut();
        stack->fronts->addAnimation("slide", slide);
    }

    m_runner.setTint(stack->tint, fade);
    recolorWind(stack->wind, fade);

    if (fade == 0) {
        for (const auto& old : m_stacks)
            if (old != stack)
                removeStack(*old);
        m_stacks = {stack};
        return;
    }

    BasicAnimation fadeIn("opacity");
    fadeIn.fromValue = 0.0;
    fadeIn.toValue = 1.0;
    fadeIn.timing.duration = fade;
    fadeIn.timingFunction = TimingFunction::easeInEaseOut();
    stack->back->addAnimation("fade", fadeIn);
    stack->front->addAnimation("fade", fadeIn);
    for (const auto& old : m_stacks) {
        if (old == stack)
            continue;
        BasicAnimation fadeOut("opacity");
        fadeOut.fromValue = opacityOf(old->front->presentationValue("opacity", now()), 1.0);
        fadeOut.toValue = 0.0;
        fadeOut.timing.duration = fade;
        old->front->model().opacity = 0;
        old->front->addAnimation("fade", fadeOut);
    }
    const std::weak_ptr<SkyLiveStack> weakStack = stack;
    m_loop.postAfter(durationFromSeconds(fade + 0.05), Duration::zero(), m_lifetime.guard([this, weakStack] {
        const auto mine = weakStack.lock();
        if (!mine)
            return;
        const auto it = std::find(m_stacks.begin(), m_stacks.end(), mine);
        if (it == m_stacks.end())
            return;
        for (auto old = m_stacks.begin(); old != it; ++old)
            removeStack(**old);
        m_stacks.erase(m_stacks.begin(), it);
    }),
                     TimerClock::bootTime);
    if (m_stacks.size() > 3) {
        removeStack(*m_stacks.front());
        m_stacks.erase(m_stacks.begin());
    }
}

// MARK: Motion

void SkyLiveLayerDrawing::retarget(double t, bool force)
{
    if (!m_input)
        return;
    if (m_input->conditions.wind != m_realWind) {
        m_realWind = m_input->conditions.wind;
        force = true;
    }
    const double target = targetSpeed(*m_input);
    const double b = m_input->conditions.breezy;
    const double tolerance = std::max(0.03 * std::max(target, m_speed), 0.5);
    if (std::abs(target - m_speed) <= tolerance && std::abs(b - m_breezy) < 0.02) {
        if (force) {
            m_speed = target;
            m_breezy = b;
            applyMotion(t, false);
        }
        return;
    }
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

bool SkyLiveLayerDrawing::easeStep()
{
    if (!m_input) {
        m_easeTask.cancel();
        return false;
    }
    const double t = now();
    const double target = targetSpeed(*m_input);
    const double b = m_input->conditions.breezy;
    m_speed += (target - m_speed) * 0.28346868942621073;
    m_breezy += (b - m_breezy) * 0.07688365361336424;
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

void SkyLiveLayerDrawing::applyMotion(double t, bool easing)
{
    const bool reduce = m_input && m_input->reduceMotion;
    m_ground.rebase(t, reduce ? 0 : m_speed);
    m_clouds.rebase(t, reduce ? 0 : 0.06 * m_speed + 4 * (3 * m_breezy + 1) + 26 * m_realWind);
    m_wind.rebase(t, reduce ? 0 : 1.6 * std::max(m_speed, 60.0) + 40);
    for (const auto& stack : m_stacks)
        applyMotionTo(*stack, t, easing);
    SkyTime::retime(*m_windHost, m_wind.rate / 200, t);
    m_windHost->model().opacity = m_breezy > 0.03 && !reduce ? m_breezy : 0;

    double lines = 0;
    if (m_input && !reduce && !m_input->conditions.resting && m_input->conditions.load >= 0.7) {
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

void SkyLiveLayerDrawing::applyMotionTo(SkyLiveStack& stack, double t, bool easing)
{
    if (!stack.armed) {
        arm(stack, t);
    } else {
        for (const auto& scroller : stack.scrollers)
            SkyTime::retime(*scroller.layer, m_ground.rate / 100, t);
        if (stack.cloudHost)
            SkyTime::retime(*stack.cloudHost, m_clouds.rate / 10, t);
    }
    if (stack.fireflies)
        stack.fireflies->model().opacity = std::max(stack.fireflyBase * (1 - 0.8 * m_breezy), 0.0);

    const double s = std::max(0.6 * m_realWind, m_breezy);
    const double tolerance = easing ? 0.05 : 0.01;
    if (std::abs(s - stack.swayBreezy) > tolerance) {
        stack.swayBreezy = s;
        const bool reduce = m_input && m_input->reduceMotion;
        for (const auto& sway : stack.sways) {
            const double lean = s * sway.staticDegrees;
            const double amplitude = reduce ? 0 : s * sway.swayDegrees;
            sway.layer->removeAnimation("sway");
            sway.layer->model().transform = shear(lean);
            if (amplitude > 0.05 && sway.omega > 0) {
                BasicAnimation swing("transform");
                swing.fromValue = shear(lean - amplitude);
                swing.toValue = shear(lean + amplitude);
                swing.timing.duration = M_PI / sway.omega;
                swing.timing.autoreverses = true;
                swing.timing.repeatCount = layers::MediaTiming::forever;
                swing.timingFunction = TimingFunction::easeInEaseOut();
                swing.timing.beginTime = t;
                swing.timing.timeOffset = posmod(t, 2 * M_PI / sway.omega);
                swing.removedOnCompletion = false;
                swing.preferredFrameRateRange = {15, 30, 30};
                sway.layer->addAnimation("sway", swing);
            }
        }
    }
}

void SkyLiveLayerDrawing::armScroller(const SkyLiveStack::Scroller& scroller, double groundPosition, double groundRate,
                                      double t)
{
    Layer& layer = *scroller.layer;
    layer.timeBase.beginTime = layer.superlayer() ? layer.superlayer()->localTime(t) : t;
    layer.timeBase.timeOffset = 1.0;
    layer.timeBase.speed = static_cast<float>(std::max(groundRate / 100, 0.0));
    const double v = 100 * scroller.factor;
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

void SkyLiveLayerDrawing::arm(SkyLiveStack& stack, double t)
{
    stack.armed = true;
    const double g = m_ground.at(t);
    for (const auto& scroller : stack.scrollers)
        armScroller(scroller, g, m_ground.rate, t);
    if (stack.cloudHost) {
        Layer& host = *stack.cloudHost;
        host.timeBase.beginTime = host.superlayer() ? host.superlayer()->localTime(t) : t;
        host.timeBase.timeOffset = 1.0;
        host.timeBase.speed = static_cast<float>(std::max(m_clouds.rate / 10, 0.0));
    }
    const double c = m_clouds.at(t);
    const auto& slots = SkyPainter::cloudSlots();
    for (const auto& cloud : stack.clouds) {
        if (cloud.index < 0 || cloud.index >= static_cast<int>(slots.size()) || !(cloud.span > 0))
            continue;
        const double rel = 0.8 + 0.12 * cloud.index;
        const double v = 10 * rel;
        const double p = posmod(cloud.span * slots[static_cast<std::size_t>(cloud.index)].x - c * rel, cloud.span);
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
            drift.preferredFrameRateRange = {15, 30, 30};
            cloud.layer->addAnimation("drift", drift);
        }
    }
}

void SkyLiveLayerDrawing::gaitBeat(const std::optional<SkyLiveInput>& old, const SkyLiveInput& input, double t)
{
    if (!old || input.reduceMotion || input.mood != MascotMood::running || old->mood != MascotMood::running ||
        input.conditions.resting || m_stacks.empty())
        return;
    const Gait g0 = gaitForLoad(old->conditions.load);
    const Gait g1 = gaitForLoad(input.conditions.load);
    if (!(g1 > g0) || g1 < Gait::running || !(t - m_lastGaitBeat > 6))
        return;
    m_lastGaitBeat = t;
    ++m_gaitBeats;
    m_runner.gaitBeat(t, m_stacks.back()->painter);
}

} // namespace qelvane
