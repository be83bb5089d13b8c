#include "Shop/Debug/SimulatedWorld.h"

namespace qelvane {

Date SimulatedWorld::now() const
{
    std::lock_guard lock(m_lock);
    return m_wall;
}

std::uint64_t SimulatedWorld::nanoseconds() const
{
    std::lock_guard lock(m_lock);
    return m_mono;
}

double SimulatedWorld::idleSeconds() const
{
    std::lock_guard lock(m_lock);
    return m_idle;
}

void SimulatedWorld::advanceLocked(double seconds)
{
    if (!(seconds > 0))
        return;
    m_wall = m_wall.addingSeconds(seconds);
    m_mono += static_cast<std::uint64_t>(seconds * 1e9);
}

void SimulatedWorld::advanceBy(double seconds)
{
    std::lock_guard lock(m_lock);
    advanceLocked(seconds);
}

void SimulatedWorld::advanceTo(Date date)
{
    std::lock_guard lock(m_lock);
    advanceLocked(date.secondsSince(m_wall.addingSeconds(-m_wallOffset)));
}

void SimulatedWorld::catchUpWall(Date date)
{
    std::lock_guard lock(m_lock);
    advanceLocked(date.secondsSince(m_wall));
}

void SimulatedWorld::jumpWall(double seconds)
{
    std::lock_guard lock(m_lock);
    m_wall = m_wall.addingSeconds(seconds);
    m_wallOffset += seconds;
}

void SimulatedWorld::setIdleSeconds(double seconds)
{
    std::lock_guard lock(m_lock);
    m_idle = seconds;
}

double SimulatedWorld::wallOffset() const
{
    std::lock_guard lock(m_lock);
    return m_wallOffset;
}

Date SimulatedWorld::trueTime() const
{
    std::lock_guard lock(m_lock);
    return m_wall.addingSeconds(-m_wallOffset);
}

} // namespace qelvane
