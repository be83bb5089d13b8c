#include "Mascot/Engine/UserIdleGate.h"

#include "Ports/UserIdleSource.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

std::optional<double> UserIdleGate::idleSeconds(UserIdleSource& source, bool away, double wallSeconds,
                                                double bootSeconds)
{
    if (!away && m_quiet) {
        // A wall clock set back counts as no time; the boot clock still runs.
        const double elapsed = std::max(wallSeconds - m_quiet->wall, bootSeconds - m_quiet->boot);
        if (elapsed < m_quiet->seconds)
            return std::nullopt;
    }
    const std::optional<double> idle = source.idleSeconds();
    ++m_asked;
    if (idle && std::isfinite(*idle) && *idle >= 0 && *idle < m_threshold && source.countsFromLastInput())
        m_quiet = Quiet{wallSeconds, bootSeconds, m_threshold - *idle};
    else
        m_quiet.reset();
    return idle;
}

} // namespace qelvane
