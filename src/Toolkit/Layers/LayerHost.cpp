#include "Toolkit/Layers/LayerHost.h"

#include "Toolkit/Layers/LayerRenderer.h"

#include <algorithm>
#include <utility>

namespace qelvane::layers {

namespace {

void setContentsScale(Layer& layer, double scale)
{
    layer.model().contentsScale = scale;
    for (const auto& child : layer.sublayers())
        setContentsScale(*child, scale);
    if (layer.mask())
        setContentsScale(*layer.mask(), scale);
}

} // namespace

LayerHost::LayerHost(MainLoop& loop, std::shared_ptr<const views::AnimationClock> clock, double framesPerSecond)
    : m_loop(loop), m_clock(std::move(clock)), m_frameInterval(1.0 / std::max(framesPerSecond, 1.0)),
      m_root(Layer::make()), m_ticker(FrameTicker::of(loop))
{
    m_root->model().anchorPoint = {0, 0};
    m_root->setClock(m_clock);
    // Adding an animation anywhere below starts the frames (at the end of this turn of the loop).
    m_root->setOnAnimationsChanged([this] { scheduleNext(); });
}

LayerHost::~LayerHost() { m_root->setOnAnimationsChanged({}); }

void LayerHost::setNeedsDisplay()
{
    // A frame already coming on the next line shows the change with the others drawn then.
    if (m_request.runsBy(FrameTicker::lineTime(FrameTicker::lineAtOrAfter(m_loop.now(TimerClock::monotonic)) + 1)))
        return;
    m_request = m_ticker->soon([this] { frame(); });
    m_requestLine.reset();
}

void LayerHost::setSize(gfx::Size size)
{
    if (size == m_size)
        return;
    m_size = size;
    m_root->model().bounds = {0, 0, size.width, size.height};
    m_root->model().position = {0, 0};
    if (m_onLayout)
        m_onLayout(size);
    setNeedsDisplay();
}

void LayerHost::setBackingScale(double scale)
{
    if (scale == m_backingScale)
        return;
    m_backingScale = scale;
    setContentsScale(*m_root, scale);
    setNeedsDisplay();
}

void LayerHost::setTracksDamage(bool tracks, double overflow)
{
    m_tracksDamage = tracks;
    m_damageOverflow = overflow;
    m_damage = tracks ? std::make_unique<LayerDamage>() : nullptr;
    m_untaken.reset();
    m_takenTime.reset();
}

std::optional<std::vector<gfx::Rect>> LayerHost::takeFrameDamage()
{
    if (!m_tracksDamage || !m_untaken)
        return std::nullopt;
    m_takenTime = m_untakenTime;
    return *std::exchange(m_untaken, std::nullopt);
}

double LayerHost::drawnTime() const { return m_tracksDamage && m_takenTime ? *m_takenTime : mediaTime(); }

void LayerHost::render(gfx::Canvas& canvas) const
{
    LayerRenderer::render(*m_root, canvas, drawnTime(),
                          {.keepStillGroups = m_keepsStillGroups, .wholePixelLayers = m_wholePixelLayers});
    // A frame came after the damage this paint shows was taken (between the view's last frame and its paint):
    // once this paint is over, the view is told again, or that frame would never be shown.
    if (m_untaken && !m_nudgePosted) {
        auto* self = const_cast<LayerHost*>(this);
        self->m_nudgePosted = true;
        m_loop.post(m_lifetime.guard([self] {
            self->m_nudgePosted = false;
            if (self->m_untaken)
                self->m_frames.set(self->m_frames.peek() + 1);
        }));
    }
}

std::optional<gfx::Image> LayerHost::snapshot(double scale) const
{
    return LayerRenderer::renderImage(*m_root, m_size, scale, mediaTime());
}

void LayerHost::scheduleNext()
{
    if (m_request.isActive())
        return;
    const double now = mediaTime();
    scheduleAfter(now, m_root->nextChangeTime(now));
}

void LayerHost::scheduleAfter(double now, std::optional<double> next)
{
    if (m_request.isActive())
        return;
    if (!next)
        return;
    const Duration loopNow = m_loop.now(TimerClock::monotonic);
    if (*next <= now) {
        // As often as the fastest running animation wants, never faster than the host's own rate.
        // A screen of unknown density counts as a dense one: too many frames rather than too few.
        const Layer::FrameRates rates = m_root->frameRates(now, m_backingScale > 0 ? m_backingScale : 2);
        const double interval = rates.wanted > 0 ? std::max(m_frameInterval, 1.0 / rates.wanted) : m_frameInterval;
        requestFrameAt(FrameTicker::nextFrameTime(loopNow, interval, 1.0 / rates.most));
        return;
    }
    // A change due within a nanosecond waits for the loop's next tick: posted at the same instant, the frame
    // would find it still ahead and post itself again for ever.
    const Duration wait = std::max(durationFromSeconds(*next - now), Duration(1));
    requestFrameAt(loopNow + wait);
}

void LayerHost::requestFrameAt(Duration due)
{
    m_request = m_ticker->at(due, [this] { frame(); });
    m_requestLine = FrameTicker::lineTime(FrameTicker::lineAtOrAfter(due)); // where the ticker runs it
}

bool LayerHost::noteDamage(double now)
{
    const gfx::Rect area = gfx::Rect{0, 0, m_size.width, m_size.height}.insetBy(-m_damageOverflow, -m_damageOverflow);
    auto damage = m_damage->take(*m_root, {now, m_backingScale > 0 ? m_backingScale : 1, area, m_wholePixelLayers});
    if (damage && damage->empty())
        return false; // not a pixel changed: the frame is not drawn
    m_untakenTime = now;
    if (!damage || (m_untaken && !*m_untaken))
        m_untaken.emplace(std::nullopt);
    else if (!m_untaken)
        m_untaken.emplace(std::move(damage));
    else
        (*m_untaken)->insert((*m_untaken)->end(), damage->begin(), damage->end());
    return true;
}

void LayerHost::frame()
{
    // Late by how long the wake-up took; never before a frame already shown.
    double now = mediaTime();
    const Duration loopNow = m_loop.now(TimerClock::monotonic);
    if (m_requestLine && loopNow > *m_requestLine)
        now -= secondsFromDuration(loopNow - *m_requestLine);
    now = std::max(now, m_frameTime);
    m_frameTime = now;
    m_root->finishCompletedAnimations(now);
    const std::optional<double> next = m_root->nextChangeTime(now);
    const bool moving = next && *next <= now;
    // Still now and when last drawn, with nothing changed in between: the last frame still shows it.
    const bool unchanged = m_skipsUnchangedFrames && !moving && !m_movingWhenDrawn &&
        m_drawnRevision == m_root->revision();
    if (!unchanged) {
        m_drawnRevision = m_root->revision();
        m_movingWhenDrawn = moving;
        if (!m_tracksDamage || noteDamage(now)) {
            m_frames.set(m_frames.peek() + 1);
            if (m_onFrame)
                m_onFrame();
        }
    }
    // What the frame found still holds unless the frame's observers touched the tree (they may add or drop
    // animations, which schedules on its own, or change the model).
    if (m_root->revision() == m_drawnRevision)
        scheduleAfter(now, next);
    else
        scheduleNext();
}

} // namespace qelvane::layers
