#include "UI/DesignSystem/DisplayLinkDriver.h"

namespace qelvane {

DisplayLinkDriver::DisplayLinkDriver(MainLoop& loop, FrameRateRange range, std::function<void()> action)
    : m_loop(loop), m_range(range), m_action(std::move(action))
{
}

DisplayLinkDriver::~DisplayLinkDriver() { stop(); }

Duration DisplayLinkDriver::interval() const
{
    const double rate = m_range.preferred.value_or(m_range.maximum);
    return durationFromSeconds(rate > 0 ? 1.0 / rate : 0);
}

void DisplayLinkDriver::start()
{
    if (isRunning())
        return;
    m_timer = m_loop.postRepeating(std::max(interval(), minimumRepeatInterval), tolerance, m_lifetime.guard([this] {
                                       if (m_action)
                                           m_action();
                                   }));
}

void DisplayLinkDriver::stop() { m_timer.cancel(); }

} // namespace qelvane
