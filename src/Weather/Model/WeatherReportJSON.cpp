#include "Weather/Model/WeatherReportJSON.h"

#include "Core/Util/JSONFields.h"
#include "Core/Util/JSONOutput.h"
#include "Core/Util/JSONParse.h"
#include "Weather/Model/WeatherLimits.h"

#include <cmath>
#include <functional>

namespace qelvane::WeatherReportJSON {
namespace {

using nlohmann::json;
using JSONFields::codec;
using JSONFields::field;
using JSONFields::finiteReal;
using JSONFields::integer;
using JSONFields::member; // a member holding null counts as missing, as in every record reader

// The cache's forms: numbers as they are, instants as Unix seconds, absent optionals left out. Each codec
// writes one value and reads the member whole (`value` is null when it is missing), answering false when the
// record must fail as a whole.

using Check = std::function<bool(double)>;

bool readValue(const json* value, double& out, const Check& plausible)
{
    const auto number = value ? finiteReal(*value) : std::nullopt;
    if (!number || (plausible && !plausible(*number)))
        return false;
    out = *number;
    return true;
}

// An optional number of another form fails the record; one that is not finite or not plausible is dropped.
bool readValue(const json* value, std::optional<double>& out, const Check& plausible)
{
    if (!value)
        return true;
    if (!value->is_number())
        return false;
    const auto number = finiteReal(*value);
    if (number && (!plausible || plausible(*number)))
        out = number;
    return true;
}

auto number(Check plausible = {})
{
    return codec([](double value) { return json(value); },
                 [plausible](const json* value, auto& out) { return readValue(value, out, plausible); });
}

auto instant()
{
    const auto read = [](const json* value, auto& out) {
        using T = std::remove_cvref_t<decltype(out)>;
        if constexpr (std::is_same_v<T, Date>) {
            double seconds = 0;
            if (!readValue(value, seconds, {}))
                return false;
            out = Date::fromUnixSeconds(seconds);
        } else {
            std::optional<double> seconds;
            if (!readValue(value, seconds, {}))
                return false;
            if (seconds)
                out = Date::fromUnixSeconds(*seconds);
        }
        return true;
    };
    return codec([](Date date) { return json(date.unixSeconds()); }, read);
}

auto whole()
{
    const auto read = [](const json* value, auto& out) {
        const auto number = value ? integer(*value) : std::nullopt;
        using T = std::remove_cvref_t<decltype(out)>;
        if constexpr (std::is_same_v<T, std::int64_t>) {
            if (!number)
                return false;
            out = *number;
            return true;
        } else {
            out = number;
            return !value || number.has_value();
        }
    };
    return codec([](std::int64_t value) { return json(value); }, read);
}

auto flag()
{
    return codec([](bool value) { return json(value); },
                 [](const json* value, bool& out) {
                     if (!value || !value->is_boolean())
                         return false;
                     out = value->get<bool>();
                     return true;
                 });
}

const Check kTemperature = WeatherLimits::isPlausibleTemperature;
const Check kWind = WeatherLimits::isPlausibleWind;

template<typename Record>
struct FieldTable;


QELVANE_FIELD_TABLE(WeatherReport::Current, field("time", &R::time, instant()),
               field("temperatureC", &R::temperatureC, number(kTemperature)),
               field("apparentC", &R::apparentC, number(kTemperature)), field("humidity", &R::humidity, whole()),
               field("code", &R::code, whole()), field("isDay", &R::isDay, flag()),
               field("windKmh", &R::windKmh, number(kWind)), field("windDirection", &R::windDirection, number()),
               field("precipitationMm", &R::precipitationMm, number()), field("cloudCover", &R::cloudCover, whole()))
QELVANE_FIELD_TABLE(WeatherReport::Hour, field("time", &R::time, instant()),
               field("temperatureC", &R::temperatureC, number(kTemperature)), field("code", &R::code, whole()),
               field("isDay", &R::isDay, flag()),
               field("precipitationProbability", &R::precipitationProbability, whole()),
               field("cloudCover", &R::cloudCover, whole()), field("windKmh", &R::windKmh, number(kWind)),
               field("apparentC", &R::apparentC, number(kTemperature)), field("humidity", &R::humidity, whole()),
               field("windDirection", &R::windDirection, number()))
QELVANE_FIELD_TABLE(WeatherReport::Day, field("date", &R::date, instant()), field("code", &R::code, whole()),
               field("maxC", &R::maxC, number(kTemperature)), field("minC", &R::minC, number(kTemperature)),
               field("sunrise", &R::sunrise, instant()), field("sunset", &R::sunset, instant()),
               field("precipitationProbability", &R::precipitationProbability, whole()))

template<typename Record>
json written(const Record& record)
{
    return JSONFields::writeSaved(record, FieldTable<Record>::fields());
}

template<typename Record>
std::optional<Record> readRecord(const json& object)
{
    if (!object.is_object())
        return std::nullopt;
    Record record;
    const bool whole = std::apply(
        [&](const auto&... fields) { return (fields.codec.read(member(object, fields.key), record.*(fields.member)) && ...); },
        FieldTable<Record>::fields());
    if (!whole)
        return std::nullopt;
    return record;
}

// A record and a list of records, each of which must read.
template<typename Record>
auto nested()
{
    return codec([](const Record& record) { return written(record); },
                 [](const json* value, auto& out) {
                     using T = std::remove_cvref_t<decltype(out)>;
                     if constexpr (std::is_same_v<T, Record>) {
                         auto record = value ? readRecord<Record>(*value) : std::nullopt;
                         if (record)
                             out = std::move(*record);
                         return record.has_value();
                     } else {
                         if (!value || !value->is_array())
                             return false;
                         out.reserve(value->size());
                         for (const json& element : *value) {
                             auto record = readRecord<Record>(element);
                             if (!record)
                                 return false;
                             out.push_back(std::move(*record));
                         }
                         return true;
                     }
                 });
}

// The place is left out of the table: it is written as its own record and read by its own decoder.
template<>
struct FieldTable<WeatherReport> {
    using R = WeatherReport;
    static auto fields()
    {
        return std::make_tuple(field("fetchedAt", &R::fetchedAt, instant()),
                               field("utcOffsetSeconds", &R::utcOffsetSeconds, whole()),
                               field("current", &R::current, nested<WeatherReport::Current>()),
                               field("hourly", &R::hourly, nested<WeatherReport::Hour>()),
                               field("daily", &R::daily, nested<WeatherReport::Day>()));
    }
};

} // namespace

std::optional<json> encode(const WeatherReport& report)
{
    const auto location = report.location.encoded();
    if (!location)
        return std::nullopt;
    auto place = JSONParse::parse(*location);
    if (!place)
        return std::nullopt;
    json o = written(report);
    o["location"] = std::move(*place);
    return o;
}

std::optional<WeatherReport> decode(const json& object)
{
    if (!object.is_object())
        return std::nullopt;
    const json* location = member(object, "location");
    if (!location || !location->is_object())
        return std::nullopt;
    auto place = WeatherLocation::decode(JSONOutput::libraryText(*location, -1));
    if (!place)
        return std::nullopt;
    auto report = readRecord<WeatherReport>(object);
    if (!report)
        return std::nullopt;
    report->location = std::move(*place);
    report->sortByTime();
    return report;
}

} // namespace qelvane::WeatherReportJSON
