#pragma once

#include "Core/Runtime/Date.h"
#include "Toolkit/Views/View.h"
#include "Weather/Model/WeatherReport.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The weather card's preview in the add-cards tray: up to five condition glyphs sharing the row.
struct WeatherTrayPreview {
    // The symbols of the hours 0, 2, 4, 6 and 8 ahead, or a fixed five without a forecast.
    static std::vector<std::string> symbols(const std::optional<WeatherReport>& report, Date now);

    bool operator==(const WeatherTrayPreview&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
