#include "Shop/State/TrustedClock.h"

#include <algorithm>

namespace qelvane {

std::optional<Date> TrustedClock::projection(const std::optional<ClockAnchor>& anchor, const ClockReading& reading)
{
    if (!anchor || anchor->bootSession != reading.session || reading.nanos < anchor->monotonicNanos)
        return std::nullopt;
    const double elapsedSeconds = static_cast<double>(reading.nanos - anchor->monotonicNanos) / 1e9;
    return anchor->wall.addingSeconds(elapsedSeconds);
}

Date TrustedClock::trustedTime(const ClockReading& reading, const std::optional<ClockAnchor>& anchor)
{
    // A wall clock behind the projection is left alone here: lastSeen guards against that.
    const auto projected = projection(anchor, reading);
    if (projected && reading.wall.secondsSince(*projected) > kJumpToleranceSeconds)
        return *projected;
    return reading.wall;
}

TrustedClock::Observation TrustedClock::observe(const ClockReading& reading, const std::optional<Date>& lastSeen,
                                                const std::optional<ClockAnchor>& anchor)
{
    Observation result;
    result.time = reading.wall;
    result.lastSeen = lastSeen;
    result.anchor = anchor;

    if (lastSeen && reading.wall < lastSeen->addingSeconds(-kBehindToleranceSeconds)) {
        result.verdict = ClockVerdict::behind;
        result.status = ClockStatus::behind(*lastSeen);
        return result;
    }

    const auto projected = projection(anchor, reading);
    if (projected && reading.wall.secondsSince(*projected) > kJumpToleranceSeconds) {
        // Re-anchoring on the projection keeps the trusted time on the monotonic clock for as long as the
        // jump lasts, and setting the clock right afterwards is not taken for a clock set back.
        result.time = *projected;
        result.verdict = ClockVerdict::jumpedForward;
        result.status = ClockStatus::jumpedForward();
    } else {
        result.verdict = ClockVerdict::ok;
        result.status = ClockStatus::ok();
    }
    result.lastSeen = lastSeen ? std::max(*lastSeen, result.time) : result.time;
    result.anchor = ClockAnchor{result.time, reading.nanos, reading.session};
    return result;
}

std::optional<ShopNoticeKind> TrustedClock::noticeFor(const ClockStatus& from, const ClockStatus& to)
{
    if (from == to)
        return std::nullopt;
    if (to.isBehind() && from.isOk())
        return ShopNoticeKind{ShopNoticeKind::ClockBehind{}};
    if (to.isJumpedForward())
        return ShopNoticeKind{ShopNoticeKind::ClockJumpedForward{}};
    return std::nullopt;
}

} // namespace qelvane
