#include "Core/Runtime/Calendar.h"

#include "Core/Runtime/DesktopSession.h"
#include "Core/Util/Format.h"

#include <unicode/gregocal.h>
#include <unicode/simpletz.h>
#include <unicode/timezone.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>

namespace qelvane {

struct Calendar::Zone {
    std::string id;
    std::unique_ptr<icu::Calendar> prototype;
};

namespace {

constexpr double millisecondsPerSecond = 1000.0;

std::unique_ptr<icu::Calendar> makePrototype(std::unique_ptr<icu::TimeZone> timeZone)
{
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(timeZone.release(), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status))
        return nullptr;
    // Proleptic Gregorian, so that dates before 1582 (the "distant past") still count in the same way.
    calendar->setGregorianChange(-std::numeric_limits<double>::max(), status);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    return calendar;
}

UDate toUDate(Date date) { return date.unixSeconds() * millisecondsPerSecond; }
Date fromUDate(UDate udate) { return Date::fromUnixSeconds(udate / millisecondsPerSecond); }

std::string idOf(const icu::TimeZone& zone)
{
    icu::UnicodeString id;
    zone.getID(id);
    std::string text;
    id.toUTF8String(text);
    return text;
}

int field(icu::Calendar& calendar, UCalendarDateFields which)
{
    UErrorCode status = U_ZERO_ERROR;
    return calendar.get(which, status);
}

} // namespace

namespace {
std::shared_ptr<const Calendar::Zone> zoneFrom(std::unique_ptr<icu::TimeZone> timeZone)
{
    auto zone = std::make_shared<Calendar::Zone>();
    zone->id = idOf(*timeZone);
    zone->prototype = makePrototype(std::move(timeZone));
    if (!zone->prototype)
        return nullptr;
    return zone;
}
} // namespace

Calendar Calendar::utc()
{
    static const auto zone = zoneFrom(std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone()));
    return Calendar(zone);
}

namespace {
std::atomic<int>& hostZoneReadCount()
{
    static std::atomic<int> count{0};
    return count;
}
} // namespace

int Calendar::hostZoneReads() { return hostZoneReadCount(); }

Calendar Calendar::current()
{
    // Callers ask on every metrics sample, and making the zone and its calendar is dear next to reading
    // TZ. ICU reads the system's zone file once per process anyway, so TZ is all that can change it.
    static std::mutex mutex;
    // TZ as it was when `cached` was made (unset is a value too, the usual one).
    static std::optional<std::string> cachedTZ;
    static std::shared_ptr<const Zone> cached;
    const std::optional<std::string> tz = DesktopSession::process().timeZone();
    {
        const std::lock_guard lock(mutex);
        if (cached && cachedTZ == tz)
            return Calendar(cached);
    }
    ++hostZoneReadCount();
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    if (!host || *host == icu::TimeZone::getUnknown())
        return utc();
    auto zone = zoneFrom(std::move(host));
    if (!zone)
        return utc();
    const std::lock_guard lock(mutex);
    cachedTZ = tz;
    cached = zone;
    return Calendar(zone);
}

std::optional<Calendar> Calendar::named(std::string_view zoneId)
{
    if (zoneId.empty())
        return std::nullopt;
    std::unique_ptr<icu::TimeZone> timeZone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(zoneId.data(), static_cast<int32_t>(zoneId.size())))));
    if (!timeZone || *timeZone == icu::TimeZone::getUnknown())
        return std::nullopt;
    auto zone = zoneFrom(std::move(timeZone));
    if (!zone)
        return std::nullopt;
    return Calendar(zone);
}

std::optional<Calendar> Calendar::fixedOffset(std::int64_t secondsEastOfUtc)
{
    constexpr std::int64_t maximumSeconds = 18 * 3600;
    if (secondsEastOfUtc < -maximumSeconds || secondsEastOfUtc > maximumSeconds)
        return std::nullopt;
    const std::int64_t magnitude = secondsEastOfUtc < 0 ? -secondsEastOfUtc : secondsEastOfUtc;
    const std::int64_t seconds = magnitude % 60;
    std::string id = std::string("GMT") + (secondsEastOfUtc < 0 ? '-' : '+') + Format::padded(magnitude / 3600, 2) +
        ':' + Format::padded(magnitude / 60 % 60, 2);
    if (seconds != 0)
        id += ':' + Format::padded(seconds, 2);
    auto timeZone = std::make_unique<icu::SimpleTimeZone>(int32_t(secondsEastOfUtc * 1000),
                                                          icu::UnicodeString(id.c_str()));
    auto zone = zoneFrom(std::move(timeZone));
    if (!zone)
        return std::nullopt;
    return Calendar(zone);
}

const std::string& Calendar::zoneId() const { return m_zone->id; }

namespace {
std::unique_ptr<icu::Calendar> at(const Calendar::Zone& zone, Date date)
{
    std::unique_ptr<icu::Calendar> calendar(zone.prototype->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(date), status);
    return calendar;
}

Date timeOf(icu::Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    const UDate udate = calendar.getTime(status);
    return fromUDate(udate);
}

// The first moment of a local date: 00:00, or the end of a gap that swallowed midnight.
Date startOfLocalDay(const Calendar::Zone& zone, int year, int month, int day)
{
    std::unique_ptr<icu::Calendar> calendar(zone.prototype->clone());
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->clear();
    calendar->set(year, month - 1, day, 0, 0, 0);
    return timeOf(*calendar);
}
} // namespace

CalendarFields Calendar::fields(Date date) const
{
    auto calendar = at(*m_zone, date);
    CalendarFields f;
    const int era = field(*calendar, UCAL_ERA);
    const int year = field(*calendar, UCAL_YEAR);
    f.year = era == icu::GregorianCalendar::BC ? 1 - year : year;
    f.month = field(*calendar, UCAL_MONTH) + 1;
    f.day = field(*calendar, UCAL_DATE);
    f.hour = field(*calendar, UCAL_HOUR_OF_DAY);
    f.minute = field(*calendar, UCAL_MINUTE);
    f.second = field(*calendar, UCAL_SECOND);
    f.weekday = field(*calendar, UCAL_DAY_OF_WEEK);
    return f;
}

int Calendar::secondsFromUtc(Date date) const
{
    auto calendar = at(*m_zone, date);
    const int offsetMs = field(*calendar, UCAL_ZONE_OFFSET) + field(*calendar, UCAL_DST_OFFSET);
    return offsetMs / 1000;
}

Date Calendar::startOfDay(Date date) const
{
    const CalendarFields f = fields(date);
    return startOfLocalDay(*m_zone, f.year, f.month, f.day);
}

Date Calendar::startOfNextDay(Date date) const
{
    auto calendar = at(*m_zone, date);
    // Step from local noon, far from any DST change, so the step lands on the next date.
    calendar->set(UCAL_HOUR_OF_DAY, 12);
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(UCAL_DATE, 1, status);
    const CalendarFields f = fields(timeOf(*calendar));
    return startOfLocalDay(*m_zone, f.year, f.month, f.day);
}

Date Calendar::addingDays(Date date, int days) const
{
    auto calendar = at(*m_zone, date);
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(UCAL_DATE, days, status);
    return timeOf(*calendar);
}

int Calendar::daysBetween(Date from, Date to) const
{
    auto a = at(*m_zone, from);
    auto b = at(*m_zone, to);
    return field(*b, UCAL_JULIAN_DAY) - field(*a, UCAL_JULIAN_DAY);
}

std::optional<Date> Calendar::date(int year, int month, int day, int hour, int minute, int second) const
{
    if (month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return std::nullopt;
    std::unique_ptr<icu::Calendar> calendar(m_zone->prototype->clone());
    calendar->clear();
    calendar->set(year, month - 1, 1);
    UErrorCode status = U_ZERO_ERROR;
    if (day > calendar->getActualMaximum(UCAL_DATE, status))
        return std::nullopt;
    calendar->set(year, month - 1, day, hour, minute, second);
    return timeOf(*calendar);
}

} // namespace qelvane
