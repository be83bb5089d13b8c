#pragma once

#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/View.h"
#include "UI/Screens/Weather/WeatherChipModel.h"

#include <functional>
#include <optional>

namespace qelvane {

// The header's weather capsule: glyph, temperature, the place (cut at 96 pt) and a badge; a button whose
// click runs `action`. Hovering brightens it and, unless Reduce Motion is on, grows it to 103 %.
struct WeatherChip {
    WeatherChipModel model;
    bool compact = false; // no place name, 24 pt high instead of 22
    views::Action<> action{};

    static constexpr double height = 22;
    static constexpr double compactHeight = 24;
    static constexpr double placeWidth = 96;

    struct Local {
        Observable<bool> hovered{false};
    };

    // Hovering brightens by 0.03 and, unless Reduce Motion is on, grows to 103 %.
    struct Look {
        double brightness = 0;
        double scale = 1;
        bool operator==(const Look&) const = default;
    };
    static Look look(bool hovered, bool reduceMotion);

    bool operator==(const WeatherChip&) const = default;
    views::View body(views::Ctx& cx, Local& local) const;
    // The badge alone.
    static views::View badgeView(const std::optional<WeatherChipModel::Badge>& badge);
};

// The chip in the panel header whenever the store gives a model (full, or compact in the compact header): a
// click shows the Overview with the weather detail, or closes the detail when it is already open.
struct HeaderWeatherChip {
    bool compact = false;

    bool operator==(const HeaderWeatherChip&) const = default;
    views::View body(views::Ctx& cx) const;
    // What a click does.
    static void toggleDetail(class AppModel& model, bool reduceMotion);
    // The chip for the chosen place, a click running `open`; none while the store gives no model. The full
    // chip reports where it stands to the layout debug log. The header places it through its chip slot.
    static std::optional<views::View> make(views::Ctx& cx, class AppModel& model, bool compact,
                                           std::function<void()> open);
};

} // namespace qelvane
