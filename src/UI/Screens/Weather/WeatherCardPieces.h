#pragma once

#include "Core/Runtime/Calendar.h"
#include "Core/Settings/CardSize.h"
#include "Core/Settings/TemperatureUnit.h"
#include "Core/Settings/WeatherLocation.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/View.h"
#include "Weather/Model/WeatherReport.h"

#include <optional>
#include <string>
#include <vector>

// The drawn pieces of the Overview's weather card. Hour views, glyphs and curves are hidden from assistive
// technology: the card speaks for them.
namespace qelvane {

// The card while there is nothing to show yet: no place, the first fetch running, or it failed.
struct WeatherCardEmpty {
    CardSize size = CardSize::small;
    std::optional<WeatherLocation> place;
    std::string symbol; // the small card's icon
    std::string glyph; // the big glyph of the other sizes
    std::string title;
    std::optional<std::string> shortTitle;
    std::string detail;

    static constexpr const char* clickToChoose = "Click to choose";
    static constexpr const char* chooseCity = "Choose a city";

    bool operator==(const WeatherCardEmpty&) const = default;
    views::View body(views::Ctx& cx) const;
};

// A big condition glyph on a soft halo that reaches past its frame.
struct WeatherCardGlyph {
    std::string symbol;
    views::ColorPair glow;
    double size = 20;

    bool operator==(const WeatherCardGlyph&) const = default;
    views::View body(views::Ctx& cx) const;
};

// The small temperature curve of the medium and wide cards, fitted to the space it is given.
struct WeatherCardCurve {
    std::vector<WeatherReport::Hour> hours;
    bool showRain = false;
    double reveal = 1;

    struct Geometry {
        double rainStrip = 0; // r
        double band = 0;
        double rainTop = 0;
        double colWidth = 0;
        bool operator==(const Geometry&) const = default;
    };
    // For a space of `width` by `height` and `count` hours.
    static Geometry geometry(double width, double height, std::size_t count, bool showRain);

    bool operator==(const WeatherCardCurve&) const = default;
    views::View body(views::Ctx& cx) const;
};

// The hour labels under a curve at chosen columns: "Now", then clock hours, kept 10 pt from the edges.
struct HourTicks {
    std::vector<WeatherReport::Hour> hours;
    Calendar zone = Calendar::utc();
    std::vector<int> marks;

    static constexpr double height = 11;
    // The centre of mark `m`'s label in a strip `width` wide.
    static double labelX(int m, std::size_t count, double width);
    // The marks that name an hour of the list, in the order given.
    static std::vector<int> visibleMarks(const std::vector<int>& marks, std::size_t count);

    bool operator==(const HourTicks&) const = default;
    views::View body(views::Ctx& cx) const;
};

// A row of 31 pt columns, one per hour: time, glyph, temperature.
struct HourColumns {
    std::vector<WeatherReport::Hour> hours;
    Calendar zone = Calendar::utc();
    TemperatureUnit unit = TemperatureUnit::celsius;

    static constexpr double columnWidth = 31;

    bool operator==(const HourColumns&) const = default;
    views::View body(views::Ctx& cx) const;
};

// The labelled curve of the large card over its hour columns.
struct LargeHourlyCurve {
    std::vector<WeatherReport::Hour> hours;
    TemperatureUnit unit = TemperatureUnit::celsius;
    double col = 0;
    double curveTop = 46;
    double curveH = 0;
    bool showRain = false;
    double rainTop = 0;
    double reveal = 1;

    bool operator==(const LargeHourlyCurve&) const = default;
    views::View body(views::Ctx& cx) const;
};

// The large card's hours: columns with time and glyph, and the labelled curve with rain bars below them.
struct LargeHourly {
    std::vector<WeatherReport::Hour> hours;
    Calendar zone = Calendar::utc();
    TemperatureUnit unit = TemperatureUnit::celsius;
    double reveal = 1;

    struct Geometry {
        bool showRain = false;
        double band = 0;
        double rainOffset = 0; // d
        double colWidth = 0;
        bool operator==(const Geometry&) const = default;
    };
    static Geometry geometry(const std::vector<WeatherReport::Hour>& hours, double width, double height);

    bool operator==(const LargeHourly&) const = default;
    views::View body(views::Ctx& cx) const;
};

namespace WeatherCardText {
// An hour as the card writes it: "Now" first when `nowFirst`, else the local hour without spaces.
std::string hour(const WeatherReport::Hour& hour, bool first, bool nowFirst, const Calendar& zone);
// "21°": the rounded temperature with a degree sign and no unit letter.
std::string degrees(double celsius, TemperatureUnit unit);
} // namespace WeatherCardText

} // namespace qelvane
