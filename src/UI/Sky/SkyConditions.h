#pragma once

#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Date.h"
#include "UI/DesignSystem/SkyPhase.h"

#include <optional>

namespace qelvane {

// The sky of a moment, as far as the panel's tint needs it: the phase of the day and the weather
// strengths (0 to 1). The header's painter fills in the rest when it comes.
struct SkyConditions {
    SkyPhase phase = SkyPhase::day;
    double arcProgress = 0; // the sun's or moon's way across the sky, 0 to 1
    double heatwave = 0;
    double rain = 0;
    double storm = 0;
    double overcast = 0;
    double fog = 0;
    double snow = 0;

    bool operator==(const SkyConditions&) const = default;

    // The clear sky of `date`: the phase from its hour in `calendar` and the appearance (an override wins),
    // every weather strength 0.
    static SkyConditions base(Date date, bool dark, std::optional<SkyPhase> phaseOverride,
                              const Calendar& calendar = Calendar::current());
};

} // namespace qelvane
