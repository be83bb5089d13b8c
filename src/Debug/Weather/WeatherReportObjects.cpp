#include "Debug/Weather/WeatherReportObjects.h"

#include "Core/Util/Format.h"
#include "Core/Util/ISO8601.h"
#include "Core/Util/JSONOutput.h"
#include "Core/Util/RawEnum.h"
#include "UI/Sky/SkyConditions.h"
#include "Weather/Model/WeatherCondition.h"
#include "Weather/Model/WeatherFormat.h"
#include "Weather/Model/WeatherSkyInput.h"
#include "Weather/Model/WeatherSun.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qelvane::WeatherCLI {

namespace {

nlohmann::json reportOptionalNumber(const std::optional<double>& v)
{
    return v ? JSONOutput::make(*v) : nlohmann::json(nullptr);
}
nlohmann::json reportOptionalInteger(const std::optional<std::int64_t>& v)
{
    return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}
nlohmann::json reportOptionalText(const std::optional<std::string>& v)
{
    return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}
nlohmann::json reportOptionalDate(const std::optional<Date>& d, const Calendar& zone)
{
    return d ? nlohmann::json(isoDate(*d, zone)) : nlohmann::json(nullptr);
}

// The hour as the locale writes it, without ordinary spaces (U+0020) only.
std::string reportHourLabel(Date time, const Calendar& zone)
{
    std::string text = WeatherFormat::string(time, "j", zone);
    std::erase(text, ' ');
    return text;
}

} // namespace

double roundedTo(double value, int places) { return JSONOutput::roundedDecimal(value, places); }

std::string isoDate(Date date, const Calendar& zone)
{
    const Date whole = Date::fromSecondsSinceReferenceDate(std::floor(date.secondsSinceReferenceDate()));
    return ISO8601::wallClock(whole, zone.secondsFromUtc(whole));
}

std::string dateText(Date date)
{
    // The UTC wall clock with a space for the "T" and a numeric zone: "2026-10-17 09:30:00 +0000".
    std::string text = ISO8601::wallClock(date, 0, ISO8601::Designator::none);
    text[10] = ' ';
    return text + " +0000";
}

std::string errorText(const WeatherError& error)
{
    switch (error.kind()) {
    case WeatherError::Kind::server: return "server(" + std::to_string(error.status()) + ")";
    case WeatherError::Kind::offline: return "offline";
    case WeatherError::Kind::badResponse: return "badResponse";
    case WeatherError::Kind::cancelled: return "cancelled";
    case WeatherError::Kind::certificate: return "certificate";
    case WeatherError::Kind::timedOut: return "timedOut";
    }
    return "badResponse";
}

nlohmann::json placeJSON(const WeatherLocation& place)
{
    return {{"id", place.id},
            {"name", place.name},
            {"region", reportOptionalText(place.region)},
            {"country", reportOptionalText(place.country)},
            {"countryCode", reportOptionalText(place.countryCode)},
            {"flag", place.flag()},
            {"subtitle", place.subtitle()},
            {"latitude", JSONOutput::make(place.latitude)},
            {"longitude", JSONOutput::make(place.longitude)},
            {"timezone", place.timezone}};
}

nlohmann::json reportJSON(const WeatherReport& report, Date now)
{
    const Calendar zone = report.timeZone();
    const std::optional<WeatherNow> w = report.conditions(now);
    const WeatherSun sun = WeatherSun::at(now, report.daily, w ? w->isDay : report.current.isDay);

    WeatherSkyInput input;
    if (w) {
        input.code = w->code;
        if (w->cloudCover)
            input.cloudCover = static_cast<double>(*w->cloudCover) / 100.0;
        input.windKmh = w->windKmh;
        input.isDay = w->isDay;
    }
    input.sun = sun;
    input.place = "";
    input.localHour = 12;
    SkyConditions base;
    base.phase = SkyPhase::day;
    base.arcProgress = 0.5;
    const SkyConditions sky = base.applyingWeather(input);

    const WeatherReport::Current& c = report.current;
    const nlohmann::json current{{"time", isoDate(c.time, zone)},
                                 {"temperatureC", JSONOutput::make(c.temperatureC)},
                                 {"apparentC", reportOptionalNumber(c.apparentC)},
                                 {"humidity", reportOptionalInteger(c.humidity)},
                                 {"weatherCode", c.code},
                                 {"condition", std::string(rawValue(WeatherConditions::fromWMO(c.code)))},
                                 {"title", std::string(WeatherConditions::title(c.code, c.isDay))},
                                 {"symbol", std::string(WeatherConditions::symbol(c.code, c.isDay))},
                                 {"isDay", c.isDay},
                                 {"windKmh", reportOptionalNumber(c.windKmh)},
                                 {"windDirection", reportOptionalNumber(c.windDirection)},
                                 {"precipitationMm", reportOptionalNumber(c.precipitationMm)},
                                 {"cloudCover", reportOptionalInteger(c.cloudCover)}};

    nlohmann::json chip{{"celsius", nullptr}, {"fahrenheit", nullptr}, {"symbol", nullptr}, {"fromForecast", nullptr}};
    if (w) {
        chip = {{"celsius", Format::temperatureParts(w->temperatureC, TemperatureUnit::celsius).text + "°"},
                {"fahrenheit", Format::temperatureParts(w->temperatureC, TemperatureUnit::fahrenheit).text + "°"},
                {"symbol", std::string(WeatherConditions::symbol(w->code, w->isDay))},
                {"fromForecast", w->fromForecast}};
    }

    nlohmann::json hourly = nlohmann::json::array();
    for (const WeatherReport::Hour& h : report.upcomingHours(now, 24))
        hourly.push_back({{"time", reportHourLabel(h.time, zone)},
                          {"temperatureC", JSONOutput::make(h.temperatureC)},
                          {"code", h.code},
                          {"isDay", h.isDay},
                          {"precipitationProbability", reportOptionalInteger(h.precipitationProbability)}});
    nlohmann::json daily = nlohmann::json::array();
    for (const WeatherReport::Day& d : report.upcomingDays(now, 7))
        daily.push_back({{"day", WeatherFormat::string(d.date.addingSeconds(43200), "EEE", zone)},
                         {"code", d.code},
                         {"maxC", JSONOutput::make(d.maxC)},
                         {"minC", JSONOutput::make(d.minC)},
                         {"sunrise", reportOptionalDate(d.sunrise, zone)},
                         {"sunset", reportOptionalDate(d.sunset, zone)},
                         {"precipitationProbability", reportOptionalInteger(d.precipitationProbability)}});

    return {{"location", placeJSON(report.location)},
            {"fetchedAt", isoDate(report.fetchedAt, zone)},
            {"localTime", WeatherFormat::string(now, "jmm", zone)},
            {"utcOffsetSeconds", report.utcOffsetSeconds},
            {"current", current},
            {"sun",
             {{"phase", std::string(rawValue(sun.phase))},
              {"arc", roundedTo(sun.arc, 3)},
              {"sunrise", reportOptionalDate(sun.sunrise, zone)},
              {"sunset", reportOptionalDate(sun.sunset, zone)}}},
            {"sky",
             {{"phase", std::string(rawValue(sky.phase))},
              {"arcProgress", roundedTo(sky.arcProgress, 3)},
              {"clouds", JSONOutput::make(sky.clouds)},
              {"rain", JSONOutput::make(sky.rain)},
              {"snow", JSONOutput::make(sky.snow)},
              {"fog", JSONOutput::make(sky.fog)},
              {"storm", JSONOutput::make(sky.storm)},
              {"overcast", JSONOutput::make(sky.overcast)},
              {"wind", roundedTo(sky.wind, 2)},
              {"umbrella", sky.rain >= 0.3 && sky.weatherTitle.has_value()},
              {"title", reportOptionalText(sky.weatherTitle)}}},
            {"chip", chip},
            {"hourly", hourly},
            {"daily", daily}};
}

} // namespace qelvane::WeatherCLI
