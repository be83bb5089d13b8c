#pragma once

#include "Core/Runtime/Calendar.h"
#include "Weather/Model/WeatherReport.h"

namespace qelvane::weathertest {

// A UTC moment.
inline Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return *Calendar::utc().date(year, month, day, hour, minute, second);
}

inline WeatherLocation london()
{
    WeatherLocation place;
    place.id = 2643743;
    place.name = "London";
    place.country = "United Kingdom";
    place.countryCode = "GB";
    place.latitude = 51.50853;
    place.longitude = -0.12574;
    place.timezone = "Europe/London";
    return place;
}

inline WeatherReport::Hour hour(Date time, double temperatureC, std::int64_t code = 3)
{
    WeatherReport::Hour slot;
    slot.time = time;
    slot.temperatureC = temperatureC;
    slot.code = code;
    return slot;
}

// A report fetched at 10:00 UTC on 2026-03-10 with a current block at `currentTime` and hourly slots on the
// hour from 08:00 to 14:00.
inline WeatherReport sampleReport(Date currentTime = utc(2026, 3, 10, 10))
{
    WeatherReport report;
    report.location = london();
    report.fetchedAt = utc(2026, 3, 10, 10);
    report.current.time = currentTime;
    report.current.temperatureC = 11.5;
    report.current.apparentC = 9.0;
    report.current.humidity = 70;
    report.current.code = 2;
    report.current.windKmh = 14;
    report.current.windDirection = 250;
    report.current.cloudCover = 40;
    for (int h = 8; h <= 14; ++h) {
        auto slot = hour(utc(2026, 3, 10, h), 8.0 + h, 60 + h);
        slot.humidity = 50 + h;
        slot.windDirection = 10.0 * h;
        report.hourly.push_back(slot);
    }
    return report;
}

} // namespace qelvane::weathertest
