#include "Metrics/Readers/Power/PowerProfileLowPowerMode.h"

namespace qelvane {

PowerProfileLowPowerMode::PowerProfileLowPowerMode(std::function<std::optional<std::string>()> activeProfile,
                                                   const UptimeClock& clock)
    : m_activeProfile(std::move(activeProfile)), m_clock(clock)
{}

std::optional<bool> PowerProfileLowPowerMode::isLowPowerMode()
{
    const uint64_t nowNs = m_clock.nowNs();
    if (m_askedAtNs && nowNs >= *m_askedAtNs) {
        const double ageSec = static_cast<double>(nowNs - *m_askedAtNs) / 1e9;
        if (ageSec < (m_answer ? kAnswerKeptSec : kSilenceKeptSec))
            return m_answer;
    }
    m_askedAtNs = nowNs;
    const auto profile = m_activeProfile ? m_activeProfile() : std::nullopt;
    m_answer = profile ? std::optional(*profile == "power-saver") : std::nullopt;
    return m_answer;
}

} // namespace qelvane
