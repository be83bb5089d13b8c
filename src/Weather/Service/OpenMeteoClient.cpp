#include "Weather/Service/OpenMeteoClient.h"

#include "Weather/Service/ForecastResponse.h"

#include <charconv>

namespace qelvane {
namespace {

// Four decimals with "." whatever the process locale says.
std::string coordinate(double degrees)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, degrees, std::chars_format::fixed, 4);
    if (result.ec != std::errc())
        return "0.0000";
    return std::string(buffer, result.ptr);
}

} // namespace

// Percent-encodes a query value; the separators used in the variable lists and zone names stay.
std::string openMeteoQueryValue(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == ',' || c == '/' || c == ':') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

namespace {

std::string queryValue(std::string_view text) { return openMeteoQueryValue(text); }

template<std::size_t N>
std::string joined(const std::array<std::string_view, N>& fields)
{
    std::string text;
    for (const auto field : fields) {
        if (!text.empty())
            text += ',';
        text += field;
    }
    return text;
}

} // namespace

void OpenMeteoClient::Configuration::applyEndpointOverrides(const EndpointOverride::Lookup& lookup)
{
    if (!lookup)
        return;
    if (const auto forecast = EndpointOverride::fromEnvironment(EndpointOverride::kForecastVariable, lookup)) {
        forecastBase = forecast->url;
        allowLoopbackHttp = allowLoopbackHttp || forecast->plainLoopback;
    }
    if (const auto search = EndpointOverride::fromEnvironment(EndpointOverride::kSearchVariable, lookup)) {
        geocodingBase = search->url;
        allowLoopbackHttp = allowLoopbackHttp || search->plainLoopback;
    }
}

OpenMeteoClient::OpenMeteoClient(HttpTransport& transport, const AppClock& clock)
    : OpenMeteoClient(transport, clock, Configuration())
{}

OpenMeteoClient::OpenMeteoClient(HttpTransport& transport, const AppClock& clock, Configuration configuration)
    : m_transport(transport), m_clock(clock), m_configuration(std::move(configuration))
{}

std::string OpenMeteoClient::forecastURL(const WeatherLocation& place) const
{
    const std::pair<std::string_view, std::string> items[] = {
        {"latitude", coordinate(place.latitude)},
        {"longitude", coordinate(place.longitude)},
        {"current", joined(currentFields)},
        {"hourly", joined(hourlyFields)},
        {"daily", joined(dailyFields)},
        {"timeformat", "unixtime"},
        {"timezone", place.timezone.empty() ? std::string("auto") : place.timezone},
        {"forecast_days", "7"},
        {"forecast_hours", "36"},
        {"past_hours", "1"},
    };
    std::string url = m_configuration.forecastBase;
    char separator = '?';
    for (const auto& [key, value] : items) {
        url += separator;
        url += key;
        url += '=';
        url += queryValue(value);
        separator = '&';
    }
    return url;
}

HttpCall OpenMeteoClient::get(const std::string& url, BodyCompletion completion,
                              std::shared_ptr<const HttpCallState> parent)
{
    HttpRequest request;
    request.url = url;
    request.totalTimeout = m_configuration.totalTimeout;
    request.stallTimeout = m_configuration.stallTimeout;
    request.bodyLimit = m_configuration.bodyLimit;
    request.allowLoopbackHttp = m_configuration.allowLoopbackHttp;
    request.followRedirects = true;
    request.parent = std::move(parent);
    return m_transport.get(std::move(request), [completion = std::move(completion)](HttpResult result) {
        if (const auto* error = std::get_if<HttpError>(&result)) {
            completion(WeatherError::from(*error));
            return;
        }
        auto& response = std::get<HttpResponse>(result);
        if (response.status < 200 || response.status > 299) {
            completion(WeatherError::server(response.status));
            return;
        }
        completion(std::move(response.body));
    });
}

HttpCall OpenMeteoClient::forecast(const WeatherLocation& place, ForecastCompletion completion)
{
    // The transport answers on the loop after this returns, so the handle is in place by then.
    auto call = std::make_shared<HttpCall>();
    *call = get(forecastURL(place),
                [call, place, &clock = m_clock,
                 completion = std::move(completion)](std::variant<std::string, WeatherError> body) {
                    if (call->isCancelled()) {
                        completion(WeatherError::cancelled());
                        return;
                    }
                    if (const auto* error = std::get_if<WeatherError>(&body)) {
                        completion(*error);
                        return;
                    }
                    completion(decodeForecast(std::get<std::string>(body), place, clock));
                });
    return *call;
}

WeatherResult OpenMeteoClient::decodeForecast(std::string_view body, const WeatherLocation& place,
                                              const AppClock& clock)
{
    const auto answer = ForecastResponse::decode(body);
    const Date now = clock.now();
    if (!answer || !answer->timesArePlausible(now))
        return WeatherError::badResponse();
    return answer->report(place, now);
}

} // namespace qelvane
