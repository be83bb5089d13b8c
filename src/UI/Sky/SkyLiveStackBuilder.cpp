/*
 * Makes sky stacks and swaps them in. m_stacks runs from oldest to newest, and its last entry is
 * the current one. rebuild records the size, places the hosts and calls pushStack, which either
 * stages a build to arrive later or builds at once, from ready art where some serves. Both ways
 * end in install, which adds the layers, fades between stacks and drops the old ones. drawAhead
 * fills m_ahead beforehand, and install can put the art of a stack of another size in
 * m_otherSizeArt for a quick return.
 */
#include "UI/Sky/SkyLiveStackBuilder.h"

#include "Core/Runtime/Clocks.h"
#include "Core/Runtime/ShellLog.h"
#include "Core/Util/RawEnum.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "UI/Sky/SkyLiveKit.h"
#include "UI/Sky/SkyLiveMotion.h"
#include "UI/Sky/SkyLiveWind.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace qelvane {

using layers::BasicAnimation;
using layers::TimingFunction;
using skylive::opacityOf;

namespace {

// Art made for a key and a sun or moon position serves the same key at a position this close to it.
bool artServes(const SkyLiveStack::Key& madeKey, double madeArc, const SkyLiveStack::Key& key, double arc)
{
    // The arc is checked apart because the key does not hold it: art made at 0.500 serves 0.5015
    // but not 0.503.
    return madeKey == key && std::abs(madeArc - arc) <= 0.002;
}

ShellLogLine::SkyStackKey logKey(const SkyLiveStack::Key& key)
{
    return {std::string(rawValue(key.phase)), key.heatwave, key.rain, key.storm, key.overcast};
}

} // namespace

SkyLiveStackBuilder::SkyLiveStackBuilder(layers::LayerHost& host, MainLoop& loop,
                                         const std::optional<SkyLiveInput>& input,
                                         std::vector<std::shared_ptr<SkyLiveStack>>& stacks, Hosts hosts,
                                         SkyLiveMotion& motion, SkyLiveWind& wind, SkyLiveRunner& runner)
    : m_host(host), m_loop(loop), m_input(input), m_stacks(stacks), m_hosts(std::move(hosts)), m_motion(motion),
      m_wind(wind), m_runner(runner)
{}

SkyLiveStackBuilder::~SkyLiveStackBuilder()
{
    dropAhead();
    if (m_staging)
        m_staging->task->cancel();
}

std::string SkyLiveStackBuilder::describe(const SkyLiveStack::Key& key)
{
    return ShellLogLine::skyStackDescription(logKey(key));
}

std::uint64_t SkyLiveStackBuilder::artBytes(const SkyRaster::Art& art)
{
    std::uint64_t bytes = 0;
    for (const auto& entry : art)
        if (entry.image)
            bytes += static_cast<std::uint64_t>(entry.image->byteCount());
    return bytes;
}

SkyLiveStack::Key SkyLiveStackBuilder::keyOf(const SkyConditions& conditions) const
{
    // Reads m_renderedSize, so rebuild stores the new size before it calls pushStack. Without
    // input, moving layers are taken as wanted.
    return SkyLiveStack::Key::of(conditions, m_renderedSize, !(m_input && m_input->reduceMotion));
}

std::optional<SkyLiveStack::Key> SkyLiveStackBuilder::targetKey() const
{
    // A build under way counts first, so callers compare with what is coming rather than with what
    // is shown.
    if (m_staging)
        return m_staging->key;
    if (!m_stacks.empty())
        return m_stacks.back()->key;
    return std::nullopt;
}

void SkyLiveStackBuilder::placeHosts(gfx::Size size, double boundsHeight)
{
    // The scene rests on the bottom edge: a height of 92 in bounds of 128 puts its top at 36.
    m_hosts.scene->setFrame({0, boundsHeight - size.height, size.width, size.height});
    for (const auto& sub : m_hosts.sized)
        sub->setFrame({0, 0, size.width, size.height});
}

void SkyLiveStackBuilder::drawAhead(const SkyLiveInput& input)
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
    // This stack is built only for its image requests and then thrown away, so its start time does
    // not matter. When pushStack later builds the same key, its requests are matched to this art
    // by their order.
    std::vector<SkyRaster::Request> requests = SkyRaster::record(
        [&] { (void)std::make_shared<SkyLiveStack>(key, input.conditions, now()); });
    // Handed over once this turn is over: the rest of the panel's views, built in it, draw glyphs under the
    // raster lock that the drawing ahead holds image by image.
    if (std::shared_ptr<SkyArtPrefetch> art = SkyArtPrefetch::startAfterThisTurn(std::move(requests), m_loop))
        m_ahead = Ahead{key, arc, std::move(art)};
}

void SkyLiveStackBuilder::dropAhead()
{
    if (m_ahead)
        m_ahead->art->cancel();
    m_ahead.reset();
}

void SkyLiveStackBuilder::rebuild(gfx::Size size, double boundsHeight, bool animated, double t)
{
    m_renderedSize = size;
    placeHosts(size, boundsHeight);
    for (const auto& stack : m_stacks) {
        for (const auto& layer : {stack->back, stack->front}) {
            const gfx::Rect f = layer->frame();
            // Older stacks keep their own height and stay on the bottom edge while they fade: one
            // of 128 in a new height of 92 gets a y of -36.
            layer->setFrame({f.x, size.height - stack->key.size.height, f.width, f.height});
        }
    }
    if (!animated)
        m_motion.restart(t);
    pushStack(m_input->conditions, animated, t);
    // After a staged start the last stack is still the old one; install recolours the wind when
    // the new one arrives.
    if (!m_stacks.empty())
        m_wind.build(*m_stacks.back(), m_motion.windClock(), m_motion.breezy(), m_input->reduceMotion, t);
}

void SkyLiveStackBuilder::pushStack(const SkyConditions& conditions, bool animated, double t)
{
    const SkyLiveStack::Key key = keyOf(conditions);
    if (m_staging) {
        m_staging->task->cancel();
        m_staging.reset();
    }
    ++m_builds;
    // Staging needs a stack of the right size to stay on screen meanwhile, so a first build, a
    // resize or an unanimated change is built at once below.
    if (animated && !m_stacks.empty() && m_stacks.back()->key.size == m_renderedSize) {
        dropAhead();
        struct Built {
            std::shared_ptr<SkyLiveStack> stack;
            SkyRaster::Art art;
        };
        const double t0 = now();
        // Read when the build runs, not when it is requested, so the animations begin at the media
        // time of the build.
        const std::function<double()> mediaNow = [host = &m_host] { return host->mediaTime(); };
        auto task = std::make_shared<SkyRaster::Staged>();
        m_staging = Staging{key, task};
        SkyRaster::staged<Built>(
            m_loop,
            [key, conditions, mediaNow] {
                // An empty list takes the place of the current capture list during the build and
                // gathers its images. The earlier one is put back afterwards, so an outer capture
                // is not mixed with this one.
                std::optional<SkyRaster::Art> saved = std::exchange(SkyRaster::captured, SkyRaster::Art{});
                auto stack = std::make_shared<SkyLiveStack>(key, conditions, mediaNow());
                SkyRaster::Art art = SkyRaster::captured ? std::move(*SkyRaster::captured) : SkyRaster::Art{};
                SkyRaster::captured = std::move(saved);
                return Built{std::move(stack), std::move(art)};
            },
            m_lifetime.guard([this, key, conditions, t0, task](std::optional<Built> built) {
                // A result is dropped if the build failed or was cancelled, or if a newer request
                // or size has replaced it.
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
    // Taken out of m_ahead in every case: art that serves is used up here, and art that does not
    // is cancelled.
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
        // Keeps the arc the images were drawn at, not the present one. Otherwise each reuse could
        // drift by another 0.002 and the sun or moon would fall further and further behind.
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

void SkyLiveStackBuilder::removeStack(const SkyLiveStack& stack)
{
    stack.back->removeFromSuperlayer();
    stack.front->removeFromSuperlayer();
}

void SkyLiveStackBuilder::install(std::shared_ptr<SkyLiveStack> stack, bool animated, double t)
{
    const std::shared_ptr<SkyLiveStack> prev = m_stacks.empty() ? nullptr : m_stacks.back();
    // One earlier size is remembered, if keepsArt accepts its bytes, and let go after 20 s. Going
    // back to that size in time replays the images instead of drawing them again.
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

    // 0 means a swap without a fade: the first stack or an unanimated change. The 60 or 30 s of
    // slowFade go before the 4 s for a new phase and the 2.5 s for other weather; a new size takes
    // 0.35 s.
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
    m_hosts.back->addSublayer(stack->back);
    m_hosts.front->addSublayer(stack->front);
    m_motion.applyMotionTo(*stack, t, false);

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
    m_wind.recolor(stack->wind, fade);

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
    // Only the old front fades out. The old back stays as it is beneath the new one, so the hosts'
    // background does not show through during the crossfade.
    for (const auto& old : m_stacks) {
        if (old == stack)
            continue;
        BasicAnimation fadeOut("opacity");
        // Starts from the opacity now on screen: a front caught at 0.4 of its own fade-in goes
        // down from 0.4 without a jump.
        fadeOut.fromValue = opacityOf(old->front->presentationValue("opacity", now()), 1.0);
        fadeOut.toValue = 0.0;
        fadeOut.timing.duration = fade;
        // The model value takes over once the animation ends and keeps the front hidden until its
        // stack is removed.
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
        // Only stacks older than this one go. With A, B and C in the list, the timer of B removes
        // A and leaves B and C.
        for (auto old = m_stacks.begin(); old != it; ++old)
            removeStack(**old);
        m_stacks.erase(m_stacks.begin(), it);
    }),
                     TimerClock::bootTime);
    // Quick changes during long fades would pile up stacks, so a fourth pushes out the oldest
    // without waiting for a timer.
    if (m_stacks.size() > 3) {
        removeStack(*m_stacks.front());
        m_stacks.erase(m_stacks.begin());
    }
}

// Stops pending builds and frees spare art but leaves m_stacks as it is, so the current sky is
// still there afterwards.
void SkyLiveStackBuilder::leaveWindow()
{
    dropAhead();
    if (m_staging) {
        m_staging->task->cancel();
        m_staging.reset();
    }
    m_artRelease.cancel();
    m_otherSizeArt.reset();
}

} // namespace qelvane
