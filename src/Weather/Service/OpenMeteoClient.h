#pragma once

#include "Core/Net/HttpTransport.h"
#include "Core/Util/AppClock.h"
#include "Weather/Service/WeatherFetching.h"

#include <array>
#include <string>
#include <string_view>

namespace qelvane {

// The one piece that talks to the Open-Meteo forecast service: builds the request for a place, sends it
// through the transport and turns the answer into a WeatherReport. Holds no state between calls.
class OpenMeteoClient final : public WeatherFetching {
public:
    struct Configuration {
        // Whole URLs; requests add only a query.
        std::string forecastBase = "https://api.open-meteo.com/v1/forecast";
        std::string geocodingBase = "https://geocoding-api.open-meteo.com/v1/search";
        // Bases on 127.0.0.1 over plain http (test servers, offline QA).
        bool allowLoopbackHttp = false;
        Duration totalTimeout = std::chrono::seconds(20);
        Duration stallTimeout = std::chrono::seconds(12);
        std::size_t bodyLimit = HttpRequest::kDefaultBodyLimit;
    };

    static constexpr std::array<std::string_view, 9> currentFields{
        "temperature_2m", "apparent_temperature", "relative_humidity_2m", "weather_code", "is_day",
        "wind_speed_10m", "wind_direction_10m", "precipitation", "cloud_cover"};
    static constexpr std::array<std::string_view, 9> hourlyFields{
        "temperature_2m", "apparent_temperature", "relative_humidity_2m", "weather_code", "is_day",
        "precipitation_probability", "cloud_cover", "wind_speed_10m", "wind_direction_10m"};
    static constexpr std::array<std::string_view, 6> dailyFields{
        "weather_code", "temperature_2m_max", "temperature_2m_min", "sunrise", "sunset", "precipitation_probability_max"};

    // `transport` and `clock` must outlive the client.
    OpenMeteoClient(HttpTransport& transport, const AppClock& clock);
    OpenMeteoClient(HttpTransport& transport, const AppClock& clock, Configuration configuration);

    const Configuration& configuration() const { return m_configuration; }

    // The request for a place: the forecast base and ten query items, numbers written without the locale.
    std::string forecastURL(const WeatherLocation& place) const;

    HttpCall forecast(const WeatherLocation& place, ForecastCompletion completion) override;

    // The answer to the report; fetchedAt is the time the answer was decoded.
    static WeatherResult decodeForecast(std::string_view body, const WeatherLocation& place, const AppClock& clock);

private:
    // One GET with its status check, for every request of the client. The body, or the failure as a
    // WeatherError.
    using BodyCompletion = std::function<void(std::variant<std::string, WeatherError>)>;
    HttpCall get(const std::string& url, BodyCompletion completion);

    HttpTransport& m_transport;
    const AppClock& m_clock;
    Configuration m_configuration;
};

} // namespace qelvane
