#include "UI/Sky/GoldenFish.h"

#include "Core/Util/AppClock.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

void GoldenFishDirector::sync(const std::optional<GoldenFishSpawn>& spawn)
{
    if (!spawn)
        return;
    const auto& shown = m_frame.peek();
    if (shown && shown->spawnID && *shown->spawnID == spawn->id)
        return;
    // Renderers turn the swim into sample counts; a span that is not sane would make no drawable frame.
    const double swim = spawn->expiresAt.secondsSince(spawn->spawnedAt);
    if (!std::isfinite(swim) || swim <= 0 || swim > longestSwim)
        return;
    m_frame.set(GoldenFishFrame{spawn->spawnedAt.secondsSinceReferenceDate(), std::nullopt, 5, spawn->id, swim});

    const double left = spawn->expiresAt.secondsSince(m_clock.now());
    const double delay = (std::isfinite(left) ? std::max(left, 0.0) : 0.0) + clearingDelay;
    const std::int64_t id = spawn->id;
    m_loop.postAfter(durationFromSeconds(delay), Duration::zero(), m_lifetime.guard([this, id] {
        const auto& frame = m_frame.peek();
        if (frame && frame->spawnID == id && !frame->caughtTime)
            m_frame.set(std::nullopt);
    }),
                     TimerClock::bootTime);
}

void GoldenFishDirector::caught(double time, std::int64_t reward)
{
    const auto& shown = m_frame.peek();
    if (!shown || shown->caughtTime)
        return;
    GoldenFishFrame next = *shown;
    next.caughtTime = time;
    next.reward = reward;
    m_frame.set(next);
    m_loop.postAfter(durationFromSeconds(clearingDelay), Duration::zero(), m_lifetime.guard([this, time] {
        const auto& frame = m_frame.peek();
        if (frame && frame->caughtTime == time)
            m_frame.set(std::nullopt);
    }),
                     TimerClock::bootTime);
}

} // namespace qelvane
