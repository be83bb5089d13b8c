#pragma once

#include "Core/Util/RGBAColor.h"
#include "UI/DesignSystem/SkyPhase.h"

#include <optional>

namespace qelvane {

// The faint colour the panel and its cards take from the header's sky: the phase of the day and a class
// of weather, turned into one colour by `rgba()`. The sky works the class out (`SkyConditions::tint`), so
// the design system knows nothing of the sky's model.
struct SkyTint {
    enum class Weather { clear, heatwave, rain, storm, overcast };

    SkyPhase phase = SkyPhase::day;
    Weather weather = Weather::clear;

    bool operator==(const SkyTint&) const = default;

    // Opaque in every case: clear skies have a colour per phase; a heatwave and a storm their sky tops;
    // rain is the phase's sky top mixed 40 % toward the storm horizon (OKLab), overcast that top
    // desaturated by 0.75.
    RGBAColor rgba() const;
};

// The panel's current tint, handed to every view below the panel root; none means no sky wash.
struct SkyTintKey {
    using Value = std::optional<SkyTint>;
    static Value defaultValue() { return std::nullopt; }
};

} // namespace qelvane
