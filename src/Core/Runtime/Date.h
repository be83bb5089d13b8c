#pragma once

#include <compare>

namespace qelvane {

// A point in time, held as seconds since the reference date 2001-01-01 00:00:00 UTC (Unix 978307200).
// A double covers year 1 to far beyond year 4000 (chrono's nanosecond time points stop at 1678 and 2262),
// with sub-microsecond precision around the present.
class Date {
public:
    static constexpr double referenceDateUnixSeconds = 978307200.0;

    constexpr Date() = default; // the reference date itself

    static constexpr Date fromSecondsSinceReferenceDate(double seconds) { return Date(seconds); }
    static constexpr Date fromUnixSeconds(double seconds) { return Date(seconds - referenceDateUnixSeconds); }

    // 0001-01-01 00:00:00 UTC and 4001-01-01 00:00:00 UTC (proleptic Gregorian, as in ISO 8601):
    // stand-ins for "long ago" and "never".
    static constexpr Date distantPast() { return Date(-63113904000.0); }
    static constexpr Date distantFuture() { return Date(63113904000.0); }

    // The wall clock now. Code whose outcome depends on the time takes an AppClock instead.
    static Date now();

    constexpr double secondsSinceReferenceDate() const { return m_seconds; }
    constexpr double unixSeconds() const { return m_seconds + referenceDateUnixSeconds; }

    constexpr Date addingSeconds(double seconds) const { return Date(m_seconds + seconds); }
    // Seconds from `earlier` to this date (negative when this date is earlier).
    constexpr double secondsSince(Date earlier) const { return m_seconds - earlier.m_seconds; }

    constexpr auto operator<=>(const Date&) const = default;
    constexpr bool operator==(const Date&) const = default;

private:
    constexpr explicit Date(double seconds) : m_seconds(seconds) {}
    double m_seconds = 0.0;
};

} // namespace qelvane
