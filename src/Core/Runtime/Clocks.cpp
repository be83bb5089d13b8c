#include "Core/Runtime/Clocks.h"

#include <cmath>
#include <ctime>
#include <limits>

namespace qelvane {

Duration durationFromSeconds(double seconds)
{
    if (!(seconds > 0.0)) // also catches NaN
        return Duration::zero();
    const double nanoseconds = seconds * 1e9;
    if (nanoseconds >= static_cast<double>(std::numeric_limits<Duration::rep>::max()))
        return Duration::max();
    return Duration(static_cast<Duration::rep>(std::llround(nanoseconds)));
}

namespace {
Duration readClock(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}
} // namespace

namespace Clocks {
Duration monotonicNow() { return readClock(CLOCK_MONOTONIC); }
Duration bootTimeNow() { return readClock(CLOCK_BOOTTIME); }
Duration now(TimerClock clock) { return clock == TimerClock::bootTime ? bootTimeNow() : monotonicNow(); }
} // namespace Clocks

} // namespace qelvane
