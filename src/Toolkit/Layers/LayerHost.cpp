#include "Toolkit/Layers/LayerHost.h"

#include "Toolkit/Layers/LayerRenderer.h"

#include <algorithm>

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

LayerHost::LayerHost(MainLoop& loop, std::shared_ptr<const MediaClock> clock, double framesPerSecond)
    : m_loop(loop), m_clock(std::move(clock)), m_frameInterval(1.0 / std::max(framesPerSecond, 1.0)),
      m_root(Layer::make()), m_ticker(FrameTicker::of(loop))
{
    m_root->model().anchorPoint = {0, 0};
    m_root->setMediaClock(m_clock);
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

void LayerHost::render(gfx::Canvas& canvas) const
{
    LayerRenderer::render(*m_root, canvas, mediaTime(), {.keepStillGroups = m_keepsStillGroups});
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
        const double wanted = m_root->wantedFramesPerSecond(now);
        const double interval = wanted > 0 ? std::max(m_frameInterval, 1.0 / wanted) : m_frameInterval;
        m_request = m_ticker->at(FrameTicker::nextFrameTime(loopNow, interval), [this] { frame(); });
        return;
    }
    // A change due within a nanosecond waits for the loop's next tick: posted at the same instant, the frame
    // would find it still ahead and post itself again for ever.
    const Duration wait = std::max(durationFromSeconds(*next - now), Duration(1));
    m_request = m_ticker->at(loopNow + wait, [this] { frame(); });
}

void LayerHost::frame()
{
    const double now = mediaTime();
    m_root->finishCompletedAnimations(now);
    const std::optional<double> next = m_root->nextChangeTime(now);
    const bool moving = next && *next <= now;
    // Still now and when last drawn, with nothing changed in between: the last frame still shows it.
    const bool unchanged = m_skipsUnchangedFrames && !moving && !m_movingWhenDrawn &&
        m_drawnRevision == m_root->revision();
    if (!unchanged) {
        m_drawnRevision = m_root->revision();
        m_movingWhenDrawn = moving;
        m_frames.set(m_frames.peek() + 1);
        if (m_onFrame)
            m_onFrame();
    }
    // What the frame found still holds unless the frame's observers touched the tree (they may add or drop
    // animations, which schedules on its own, or change the model).
    if (m_root->revision() == m_drawnRevision)
        scheduleAfter(now, next);
    else
        scheduleNext();
}

} // namespace qelvane::layers
