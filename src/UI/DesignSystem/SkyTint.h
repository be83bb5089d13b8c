#pragma once

#include "Core/Runtime/Date.h"
#include "Core/Util/RGBAColor.h"
#include "UI/DesignSystem/SkyPhase.h"

#include <optional>

namespace qelvane {

class AppModel;
struct SkyConditions;
struct SkyWeather;

// The panel's faint colour from the header sky: the phase of the day and one of five weather classes.
// The panel background and the cards wash themselves with `rgba()`.
struct SkyTint {
    enum class Weather { clear, heatwave, rain, storm, overcast };

    SkyPhase phase = SkyPhase::day;
    Weather weather = Weather::clear;

    bool operator==(const SkyTint&) const = default;

    // The class of a moment's sky: storm, then rain, heat wave and overcast (fog and snow count as
    // overcast), else clear. A value that is not a number counts for nothing.
    static SkyTint from(const SkyConditions& conditions);

    // The tint of a moment: the base sky of `date` in the appearance, the computer's own weather (`weather`,
    // or when absent a reading of the model's memory, network, heat and the mascot's mood with no held
    // heat) and the real weather's sky input folded in. Defined with the panel's root.
    static SkyTint current(AppModel& model, Date date, bool dark, const std::optional<SkyWeather>& weather);

    // Opaque: a colour per phase when clear, the heat-wave top, the phase's top mixed 40 % toward the storm
    // horizon in rain, the storm top, or the phase's top desaturated by 0.75 when overcast.
    RGBAColor rgba() const;
};

// The panel's tint for everything below the root; absent draws no sky wash.
struct SkyTintKey {
    using Value = std::optional<SkyTint>;
    static Value defaultValue() { return std::nullopt; }
};

// True for the Overview's card grid while its layout is edited.
struct LayoutEditingKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};

} // namespace qelvane
