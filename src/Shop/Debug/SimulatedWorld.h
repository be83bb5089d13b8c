#pragma once

#include "Shop/State/MonotonicSource.h"
#include "Shop/State/UserActivitySource.h"
#include "Core/Util/AppClock.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace qelvane {

// The economy simulator's outside world: the wall clock, the monotonic clock and the user's idle time,
// moved only by the simulator. A wall jump moves the wall clock alone; the true time (wall minus the sum
// of all jumps) and the monotonic clock advance together and never go back.
class SimulatedWorld final : public AppClock, public MonotonicSource, public UserActivitySource {
public:
    static constexpr std::uint64_t kStartNanos = 1'000'000'000;
    static constexpr const char* kBootSession = "sim-boot-1";

    explicit SimulatedWorld(Date start) : m_wall(start) {}

    Date now() const override;
    std::uint64_t nanoseconds() const override;
    std::string bootSession() const override { return kBootSession; }
    double idleSeconds() const override;

    // Moves the true time (and so the wall and monotonic clocks) forward; a negative amount does nothing.
    void advanceBy(double seconds);
    // Forward to a true time; never back.
    void advanceTo(Date date);
    // Forward until the wall clock shows `date`; never back.
    void catchUpWall(Date date);
    void jumpWall(double seconds);
    void setIdleSeconds(double seconds);
    double wallOffset() const;
    Date trueTime() const;

private:
    void advanceLocked(double seconds);

    mutable std::mutex m_lock;
    Date m_wall;
    std::uint64_t m_mono = kStartNanos;
    double m_idle = 0;
    double m_wallOffset = 0;
};

} // namespace qelvane
