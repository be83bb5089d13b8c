/*
 * Answers a sky runner's questions about frames by passing its target on to the mascot renderer,
 * at the runner's fixed colour height. Frames are fetched by two calls, prewarming is asked for by
 * two others, and the remaining calls look into the renderer's cache to tell whether a change of
 * target can be shown yet.
 */
#include "UI/Sky/RendererRunnerFrames.h"

#include "Mascot/Kit/MascotStage.h"
#include "Mascot/Render/MascotRenderer.h"

namespace qelvane {

namespace {

// Copies the list without its null images, so the result can be shorter than the list, or empty.
std::vector<gfx::Image> images(const MascotFrameList& list)
{
    std::vector<gfx::Image> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i].isNull())
            out.push_back(list[i]);
    return out;
}

} // namespace

std::vector<gfx::Image> RendererRunnerFrames::frames(const SkyRunnerTarget& t)
{
    return images(m_renderer.colorFrames(t.id, t.mood, t.accessories, SkyLiveRunner::colorHeight, t.band));
}

std::vector<gfx::Image> RendererRunnerFrames::transitionFrames(const SkyRunnerTarget& t, MascotMood from)
{
    return images(
        m_renderer.colorTransitionFrames(t.id, from, t.mood, t.accessories, SkyLiveRunner::colorHeight, t.band));
}

bool RendererRunnerFrames::ready(const SkyRunnerTarget& t, const std::optional<SkyRunnerTarget>& shown,
                                 bool reduceMotion)
{
    const MascotRenderer::Key key = colorKey(t);
    // Either the exact frames are cached, or they are on their way and a near match can stand in
    // meanwhile. A near match without a pending render is not enough.
    if (!m_renderer.isCached(key) && !(m_renderer.isPending(key) && m_renderer.nearestCached(key)))
        return false;
    // A mood change of the same mascot may need its transition first, so that one must be cached
    // as well. Another mascot, nothing shown yet or reduced motion skips this.
    if (shown && shown->id == t.id && !reduceMotion && MascotStage::needsTransition(shown->mood, t.mood)) {
        const MascotRenderer::Key change = m_renderer.transitionKey(
            t.id, MascotRenderTarget::color, shown->mood, t.mood, t.accessories, SkyLiveRunner::colorHeight, t.band);
        return m_renderer.isCached(change);
    }
    return true;
}

void RendererRunnerFrames::prewarm(const SkyRunnerTarget& t)
{
    // The renderer's prewarm calls take the band before the height, the reverse of its frame
    // calls.
    m_renderer.prewarm(t.id, t.mood, t.accessories, t.band, SkyLiveRunner::colorHeight);
}

void RendererRunnerFrames::prewarmTransition(const SkyRunnerTarget& t, MascotMood from)
{
    m_renderer.prewarmTransition(t.id, from, t.mood, t.accessories, t.band, SkyLiveRunner::colorHeight);
}

bool RendererRunnerFrames::hasStandIn(const SkyRunnerTarget& t)
{
    return m_renderer.nearestCached(colorKey(t)).has_value();
}

bool RendererRunnerFrames::holds(const SkyRunnerTarget& t) { return m_renderer.isCached(colorKey(t)); }

// Shared by ready(), hasStandIn() and holds(), so they ask about the same cache entry.
MascotFrameKey RendererRunnerFrames::colorKey(const SkyRunnerTarget& t) const
{
    return m_renderer.colorKey(t.id, t.mood, t.accessories, SkyLiveRunner::colorHeight, t.band);
}

} // namespace qelvane
