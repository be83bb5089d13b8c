#pragma once

#include "Core/Runtime/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// The local fields of one moment in a calendar's time zone (Gregorian).
struct CalendarFields {
    int year = 1;
    int month = 1; // 1 to 12
    int day = 1; // 1 to 31
    int hour = 0; // 0 to 23
    int minute = 0;
    int second = 0;
    int weekday = 1; // 1 = Sunday ... 7 = Saturday
    bool operator==(const CalendarFields&) const = default;
};

// A Gregorian calendar in one named time zone, independent of the process-wide TZ. A cheap value to
// copy; all operations are const and safe from any thread.
//
// A "day" is the local calendar day. Its start is the first moment of that day, which is not always
// 00:00 (some zones skip midnight when daylight saving begins).
class Calendar {
public:
    // The user's time zone (TZ if set, else the system's zone). TZ is read when called; the zone is made
    // again only when TZ changed since the last call.
    static Calendar current();
    // How often current() has read the system's zone, for tests.
    static int hostZoneReads();
    static Calendar utc();
    // A zone by its IANA name ("Europe/Berlin"); absent for a name the zone database does not know.
    static std::optional<Calendar> named(std::string_view zoneId);
    // A zone a fixed number of seconds east of UTC, named like "GMT+05:30" (seconds appended when not
    // whole minutes). Absent beyond 18 hours either way.
    static std::optional<Calendar> fixedOffset(std::int64_t secondsEastOfUtc);

    // The zone's IANA name.
    const std::string& zoneId() const;

    CalendarFields fields(Date date) const;
    int year(Date date) const { return fields(date).year; }
    int month(Date date) const { return fields(date).month; }
    int day(Date date) const { return fields(date).day; }
    int hour(Date date) const { return fields(date).hour; }
    // Offset of local time from UTC at `date`, in seconds (daylight saving included).
    int secondsFromUtc(Date date) const;

    // The first moment of the local day holding `date`.
    Date startOfDay(Date date) const;
    // The first moment of the local day after the one holding `date`.
    Date startOfNextDay(Date date) const;
    // The same local time of day `days` days later (or earlier); across a DST change this is not a
    // multiple of 24 h. A local time that does not exist on the target day moves forward past the gap.
    Date addingDays(Date date, int days) const;
    // Whole local days from the day of `from` to the day of `to` (calendar days, not 24 h periods).
    int daysBetween(Date from, Date to) const;
    bool isSameDay(Date a, Date b) const { return daysBetween(a, b) == 0; }

    // The moment of a local date and time; out-of-range fields are refused. A skipped local time (in a
    // DST gap) moves forward past the gap; a repeated one takes its first occurrence.
    std::optional<Date> date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const;

    bool operator==(const Calendar& other) const { return zoneId() == other.zoneId(); }

    struct Zone; // the ICU zone and calendar behind it (opaque)

private:
    explicit Calendar(std::shared_ptr<const Zone> zone) : m_zone(std::move(zone)) {}
    std::shared_ptr<const Zone> m_zone;
};

} // namespace qelvane
