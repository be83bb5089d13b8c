#include "Weather/Model/WeatherFormat.h"

#include "Core/Runtime/DesktopSession.h"
#include "Core/Settings/MeasurementSystem.h"
#include "Core/Util/Format.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace qelvane::WeatherFormat {
namespace {

struct FormatterKey {
    std::string dateTemplate;
    std::string zoneID;
    std::string locale;
    auto operator<=>(const FormatterKey&) const = default;
};

// ICU formatters keep a calendar they change while formatting, so each one is used under its own lock;
// the table's lock is held only to find or add an entry.
struct Formatter {
    std::mutex lock;
    std::unique_ptr<icu::SimpleDateFormat> format;
};

struct FormatterTable {
    std::mutex lock;
    std::map<FormatterKey, std::shared_ptr<Formatter>> entries;
};

FormatterTable& table()
{
    static FormatterTable* shared = new FormatterTable; // lives for the process, used from any thread
    return *shared;
}

std::unique_ptr<icu::SimpleDateFormat> makeFormat(const FormatterKey& key)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(key.locale.c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator)
        return nullptr;
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(key.dateTemplate),
                                                                 status);
    if (U_FAILURE(status))
        return nullptr;
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        return nullptr;
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(key.zoneID)));
    return format;
}

std::string plainLocaleName(std::string name)
{
    if (const auto cut = name.find_first_of(".@"); cut != std::string::npos)
        name.erase(cut);
    if (name.empty() || name == "C" || name == "POSIX")
        return "en_US_POSIX";
    return name;
}

std::string integerText(long long value) { return std::to_string(value); }

} // namespace

long long roundedInteger(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double kLimit = 9.2e18; // just inside the 64-bit range
    if (value >= kLimit)
        return static_cast<long long>(kLimit);
    if (value <= -kLimit)
        return -static_cast<long long>(kLimit);
    return static_cast<long long>(std::round(value));
}

std::string userLocaleName()
{
    const auto name = DesktopSession::process().locale("TIME");
    return plainLocaleName(name.value_or(std::string()));
}

std::string string(Date instant, std::string_view dateTemplate, const Calendar& zone)
{
    return string(instant, dateTemplate, zone, userLocaleName());
}

std::string string(Date instant, std::string_view dateTemplate, const Calendar& zone, std::string_view localeName)
{
    FormatterKey key{std::string(dateTemplate), zone.zoneId(), std::string(localeName)};
    std::shared_ptr<Formatter> formatter;
    {
        FormatterTable& shared = table();
        std::lock_guard guard(shared.lock);
        auto& entry = shared.entries[key];
        if (!entry) {
            entry = std::make_shared<Formatter>();
            entry->format = makeFormat(key);
        }
        formatter = entry;
    }
    if (!formatter->format)
        return {};
    icu::UnicodeString text;
    {
        std::lock_guard guard(formatter->lock);
        formatter->format->format(instant.unixSeconds() * 1000.0, text);
    }
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

std::size_t formatterCount()
{
    FormatterTable& shared = table();
    std::lock_guard guard(shared.lock);
    return shared.entries.size();
}

std::string age(double seconds)
{
    if (seconds < 90)
        return "just now";
    if (seconds < 3600)
        return integerText(roundedInteger(seconds / 60)) + " min ago";
    if (seconds < 129600)
        return integerText(roundedInteger(seconds / 3600)) + " h ago";
    return integerText(roundedInteger(seconds / 86400)) + " d ago";
}

std::string shortAge(double seconds)
{
    if (seconds < 3600)
        return integerText(std::max(1LL, roundedInteger(seconds / 60))) + "m";
    if (seconds < 129600)
        return integerText(roundedInteger(seconds / 3600)) + "h";
    return integerText(roundedInteger(seconds / 86400)) + "d";
}

std::string span(double seconds)
{
    const long long minutes = std::max(0LL, roundedInteger(seconds / 60));
    const long long hours = minutes / 60;
    const long long rest = minutes % 60;
    if (minutes <= 59)
        return integerText(minutes) + " min";
    if (rest == 0)
        return integerText(hours) + " h";
    return std::to_string(hours) + " h " + Format::padded(rest, 2) + " min";
}

bool usesImperialWind()
{
    const MeasurementSystem system = currentMeasurementSystem();
    return system == MeasurementSystem::us || system == MeasurementSystem::uk;
}

std::string wind(double kmh, bool imperial)
{
    if (imperial)
        return integerText(roundedInteger(kmh / 1.609344)) + " mph";
    return integerText(roundedInteger(kmh)) + " km/h";
}

std::string compass(double degrees)
{
    static constexpr const char* kPoints[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    if (!std::isfinite(degrees))
        return kPoints[0];
    const double d = std::fmod(degrees, 360.0);
    const long long index = static_cast<long long>(std::floor((d + 360 + 22.5) / 45)) % 8;
    return kPoints[index];
}

} // namespace qelvane::WeatherFormat
