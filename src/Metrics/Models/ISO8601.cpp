#include "Metrics/Models/ISO8601.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qelvane::ISO8601 {

namespace {

// Day number of 2001-01-01 counted from 1970-01-01.
constexpr int64_t kReferenceDay = 11323;
constexpr int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil calendar algorithms).
constexpr int64_t daysFromCivil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct Civil {
    int64_t year;
    int64_t month;
    int64_t day;
};

constexpr Civil civilFromDays(int64_t days)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool readDigits(std::string_view text, std::size_t& pos, std::size_t count, int64_t& value)
{
    if (pos + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

// The fraction part ".ddd" read as a double, exactly as strtod rounds it.
bool readFraction(std::string_view text, std::size_t& pos, double& fraction)
{
    fraction = 0;
    if (pos >= text.size() || text[pos] != '.')
        return true;
    const std::size_t start = pos;
    ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        ++pos;
    if (pos == start + 1)
        return false;
    const std::string digits = "0" + std::string(text.substr(start, pos - start));
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fraction);
    return error == std::errc() && end == digits.data() + digits.size();
}

bool readZone(std::string_view text, std::size_t& pos, int64_t& offsetSeconds)
{
    offsetSeconds = 0;
    if (expect(text, pos, 'Z'))
        return true;
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-'))
        return false;
    const int64_t sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    int64_t hours = 0;
    int64_t minutes = 0;
    if (!readDigits(text, pos, 2, hours) || !expect(text, pos, ':') || !readDigits(text, pos, 2, minutes))
        return false;
    if (hours > 23 || minutes > 59)
        return false;
    offsetSeconds = sign * (hours * 3600 + minutes * 60);
    return true;
}

} // namespace

std::string text(Date date)
{
    // Whole days and seconds are counted from the reference date itself, so no rounding happens.
    const double seconds = date.secondsSinceReferenceDate();
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e14)
        return {};
    const double whole = std::floor(seconds);
    const double fraction = seconds - whole;  // exact: no more significant bits than the input
    const auto wholeSeconds = static_cast<int64_t>(whole);
    int64_t days = wholeSeconds / kSecondsPerDay + kReferenceDay;
    int64_t secondOfDay = wholeSeconds % kSecondsPerDay;
    if (secondOfDay < 0) {
        secondOfDay += kSecondsPerDay;
        --days;
    }
    const Civil civil = civilFromDays(days);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", static_cast<long long>(civil.year),
        static_cast<long long>(civil.month), static_cast<long long>(civil.day),
        static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay / 60 % 60),
        static_cast<long long>(secondOfDay % 60));
    std::string text = buffer;
    if (fraction > 0) {
        // Shortest fixed form that reads back to the same double: "0.25" -> ".25".
        char digits[64];
        auto [end, error] = std::to_chars(digits, digits + sizeof digits, fraction, std::chars_format::fixed);
        if (error == std::errc())
            text.append(digits + 1, end);
    }
    text += 'Z';
    return text;
}

std::optional<Date> parse(std::string_view text)
{
    std::size_t pos = 0;
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, offset = 0;
    double fraction = 0;
    const bool ok = readDigits(text, pos, 4, year) && expect(text, pos, '-') && readDigits(text, pos, 2, month)
        && expect(text, pos, '-') && readDigits(text, pos, 2, day) && expect(text, pos, 'T')
        && readDigits(text, pos, 2, hour) && expect(text, pos, ':') && readDigits(text, pos, 2, minute)
        && expect(text, pos, ':') && readDigits(text, pos, 2, second) && readFraction(text, pos, fraction)
        && readZone(text, pos, offset) && pos == text.size();
    if (!ok || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const int64_t days = daysFromCivil(year, month, day);
    if (civilFromDays(days).day != day)  // 31 April and the like
        return std::nullopt;
    const int64_t whole = (days - kReferenceDay) * kSecondsPerDay + hour * 3600 + minute * 60 + second - offset;
    return Date::fromSecondsSinceReferenceDate(static_cast<double>(whole) + fraction);
}

} // namespace qelvane::ISO8601
