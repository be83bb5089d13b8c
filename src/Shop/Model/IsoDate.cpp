#include "Shop/Model/IsoDate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qelvane::IsoDate {

namespace {

std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool expect(std::string_view text, std::size_t at, char c)
{
    return at < text.size() && text[at] == c;
}

// Offset of the zone designator in seconds east of UTC, or nothing when malformed.
std::optional<int> zoneOffsetSeconds(std::string_view zone)
{
    if (zone == "Z")
        return 0;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':')
        return std::nullopt;
    const auto hours = digits(zone, 1, 2);
    const auto minutes = digits(zone, 4, 2);
    if (!hours || !minutes || *hours > 23 || *minutes > 59)
        return std::nullopt;
    const int seconds = *hours * 3600 + *minutes * 60;
    return zone[0] == '+' ? seconds : -seconds;
}

} // namespace

std::string format(Date moment)
{
    using namespace std::chrono;
    // Whole seconds, rounded down, so a moment and its written form fall in the same second.
    // Clamped to the four-digit years the form can hold; a non-finite moment (a fault upstream) becomes
    // the reference date rather than undefined arithmetic.
    constexpr double kFirst = -62135596800.0; // 0001-01-01T00:00:00Z
    constexpr double kLast = 253402300799.0;  // 9999-12-31T23:59:59Z
    double unix = std::floor(moment.unixSeconds());
    if (!std::isfinite(unix))
        unix = Date::referenceDateUnixSeconds;
    unix = std::clamp(unix, kFirst, kLast);
    const auto total = static_cast<std::int64_t>(unix);
    const sys_days day = floor<days>(sys_seconds(seconds(total)));
    const year_month_day date(day);
    const std::int64_t secondOfDay = total - duration_cast<seconds>(day.time_since_epoch()).count();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    return text;
}

std::optional<Date> parse(std::string_view text)
{
    using namespace std::chrono;
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || !expect(text, 4, '-') ||
        !expect(text, 7, '-') || !expect(text, 10, 'T') || !expect(text, 13, ':') || !expect(text, 16, ':'))
        return std::nullopt;
    const auto offset = zoneOffsetSeconds(text.substr(19));
    if (!offset || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    const year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                              std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok())
        return std::nullopt;
    const auto time = sys_days(date) + hours(*hour) + minutes(*minute) + seconds(*second) - seconds(*offset);
    return Date::fromUnixSeconds(static_cast<double>(time.time_since_epoch().count()));
}

} // namespace qelvane::IsoDate
