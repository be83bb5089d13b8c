#pragma once

#include "Core/Runtime/Observable.h"
#include "Core/Settings/TemperatureUnit.h"
#include "Toolkit/Views/View.h"
#include "Model/Overview/OverviewCardKind.h"
#include "UI/Screens/Weather/WeatherCardState.h"

#include <optional>
#include <string>
#include <utility>

namespace qelvane {

// The Overview's weather card: the empty card while there is no place or no forecast yet, else the reading
// laid out for the card's size (small, medium, wide, large). Redrawn when the store, the unit or the store's
// tick change; the curve and the large chart draw themselves in once with the card's entrance.
struct WeatherCard {
    CardContext context;

    // The empty card's texts for a state without a forecast.
    struct EmptyTexts {
        std::string symbol;
        std::string glyph;
        std::string title;
        std::optional<std::string> shortTitle;
        std::string detail;
        bool operator==(const EmptyTexts&) const = default;
    };
    static std::optional<EmptyTexts> emptyTexts(const WeatherCardState& state);

    bool operator==(const WeatherCard&) const = default;
    views::View body(views::Ctx& cx) const;
};

// The ready card of one size.
struct WeatherCardBody {
    WeatherCardState::Ready ready;
    TemperatureUnit unit = TemperatureUnit::celsius;
    CardContext context;

    struct Local {
        Observable<bool> drawn{false};
    };

    // The reveal handed to the curve and the large chart.
    static double reveal(bool drawn, bool isSnapshot, bool reduceMotion, bool playEntrance);
    // When the entrance reveal starts after the card appears.
    static double entranceDelay(std::int64_t rank) { return 0.028 * static_cast<double>(rank) + 0.24; }
    // A large card between 0 and 200 pt high drops its fact row and shrinks its reading to 32 pt.
    static bool isCompact(const CardContext& context);
    // "H 24°  L 15°", none without a day.
    static std::optional<std::string> highLow(const WeatherCardState::Ready& ready, TemperatureUnit unit);
    // Rain shows on a curve when one of its hours has a chance of 20 % or more.
    static bool showsRain(const std::vector<WeatherReport::Hour>& hours);
    // ("Sunset", time) while the sun is up and sets later, else ("Sunrise", time) of the next sunrise.
    static std::optional<std::pair<std::string, std::string>> nextSunEvent(const WeatherCardState::Ready& ready);
    // The fact row's items: "Feels", "Humidity", "Wind" and the next sun event, each only with its value.
    static std::vector<std::pair<std::string, std::string>> facts(const WeatherCardState::Ready& ready,
                                                                  TemperatureUnit unit);
    // The condition line, or "Forecast out of date".
    static std::string conditionLine(const WeatherCardState::Ready& ready);

    bool operator==(const WeatherCardBody&) const = default;
    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
