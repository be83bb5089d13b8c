#pragma once

#include "Core/Language/LanguageTools.h"
#include "Core/Net/EndpointOverride.h"
#include "Core/Net/HttpTransport.h"
#include "Core/Util/AppClock.h"
#include "Weather/Service/WeatherFetching.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
        // The place search's text analysis; without tools a query is searched only as typed.
        LanguageTools language;

        // The forecast and search bases named in QELVANE_WEATHER_FORECAST_URL and QELVANE_WEATHER_SEARCH_URL
        // (a mirror, a test server) in place of these; the app and the weather tools both take them here.
        void applyEndpointOverrides(const EndpointOverride::Lookup& lookup);
    };

    // The writing system of a place-search query.
    enum class Script { han, kana, hangul, other };

    // One candidate place during a search.
    struct Hit {
        WeatherLocation place;
        std::int64_t population = 0; // 0 when the answer gives none
        bool operator==(const Hit&) const = default;
    };
    // A geocoding request: (name, language code).
    using SearchRequest = std::pair<std::string, std::string>;

    static constexpr std::size_t maximumPlaces = 8;
    // Administrative suffixes after which a short Chinese name is not retried with "市".
    static constexpr std::string_view adminSuffixes = "市都府県省区區縣州";

    static constexpr std::array<std::string_view, 9> currentFields{
        "temperature_2m", "apparent_temperature", "relative_humidity_2m", "weather_code", "is_day",
        "wind_speed_10m", "wind_direction_10m",   "precipitation",        "cloud_cover"};
    static constexpr std::array<std::string_view, 9> hourlyFields{"temperature_2m",
                                                                  "apparent_temperature",
                                                                  "relative_humidity_2m",
                                                                  "weather_code",
                                                                  "is_day",
                                                                  "precipitation_probability",
                                                                  "cloud_cover",
                                                                  "wind_speed_10m",
                                                                  "wind_direction_10m"};
    static constexpr std::array<std::string_view, 6> dailyFields{
        "weather_code", "temperature_2m_max",           "temperature_2m_min", "sunrise",
        "sunset",       "precipitation_probability_max"};

    // `transport` and `clock` must outlive the client.
    OpenMeteoClient(HttpTransport& transport, const AppClock& clock);
    OpenMeteoClient(HttpTransport& transport, const AppClock& clock, Configuration configuration);

    const Configuration& configuration() const { return m_configuration; }

    // The request for a place: the forecast base and ten query items, numbers written without the locale.
    std::string forecastURL(const WeatherLocation& place) const;

    HttpCall forecast(const WeatherLocation& place, ForecastCompletion completion) override;

    // The geocoding request for a name in a language.
    std::string searchURL(std::string_view name, std::string_view language) const;

    // Places for a typed name, best first, at most eight. A query that is all ASCII letters costs one
    // request; others are also asked in guessed languages, with "市" for short Chinese names, and by their
    // Latin readings when nothing else was found. The completion runs on the main loop, exactly once; for
    // a query under two characters it runs before search() returns, with no places and nothing sent.
    // Cancelling the returned call cancels every request of the search and ends it as cancelled. The
    // client and its language tools must outlive the search.
    HttpCall search(const std::string& query, const std::string& language, SearchCompletion completion) override;

    // A geocoding answer, all or nothing: absent when any result breaks the rules.
    static std::optional<std::vector<Hit>> decodeSearch(std::string_view body);
    // Whether a place found through a reading may be kept for a query in `script`.
    static bool fits(const Hit& hit, Script script);
    // Sorted by population (stable) when asked, de-duplicated by id and then by name, region and
    // country code (ignoring case), cut to eight.
    static std::vector<WeatherLocation> ranked(const std::vector<Hit>& hits, bool byPopulation);

    // Query analysis, without requests.
    static Script script(std::string_view text);
    // Prior weights for languages written in Cyrillic.
    static const std::vector<LanguageGuesser::Hint>& languageHints();
    // At most four language codes to ask besides the caller's, best first, without repeats.
    static std::vector<std::string> queryLanguages(std::string_view text, Script script, const LanguageTools& tools);
    // Zero to two ways of writing the query in Latin letters.
    static std::vector<std::string> latinReadings(std::string_view text, Script script, const LanguageTools& tools);
    // The Latin transliteration of text holding letters beyond the Latin blocks (from U+0250), or absent.
    static std::optional<std::string> latin(std::string_view text, const LanguageTools& tools);
    // The romanised reading of Japanese text in lower-case ASCII, or absent.
    static std::optional<std::string> japaneseReading(std::string_view text, const LanguageTools& tools);

    // The answer to the report; fetchedAt is the time the answer was decoded.
    static WeatherResult decodeForecast(std::string_view body, const WeatherLocation& place, const AppClock& clock);

private:
    // One GET with its status check, for every request of the client. The body, or the failure as a
    // WeatherError.
    using BodyCompletion = std::function<void(std::variant<std::string, WeatherError>)>;
    HttpCall get(const std::string& url, BodyCompletion completion, std::shared_ptr<const HttpCallState> parent = {});

    using HitsCompletion = std::function<void(std::variant<std::vector<Hit>, WeatherError>)>;
    // One geocoding request, cancelled with `parent`.
    void searchOnce(const SearchRequest& request, std::shared_ptr<const HttpCallState> parent,
                    HitsCompletion completion);
    // All requests at once, hits joined in request order. Tolerant: a failed request counts as no hits.
    // Otherwise the first failure cancels the others and, once all have ended, is the answer.
    void hits(const std::vector<SearchRequest>& requests, bool tolerant, std::shared_ptr<const HttpCallState> parent,
              HitsCompletion completion);

    HttpTransport& m_transport;
    const AppClock& m_clock;
    Configuration m_configuration;
};

} // namespace qelvane
