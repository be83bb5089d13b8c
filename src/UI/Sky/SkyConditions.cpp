#include "UI/Sky/SkyConditions.h"

#include <algorithm>

namespace qelvane {

SkyConditions SkyConditions::base(Date date, bool dark, std::optional<SkyPhase> phaseOverride, const Calendar& calendar)
{
    const CalendarFields fields = calendar.fields(date);
    SkyConditions conditions;
    conditions.phase = phaseOverride.value_or(skyPhase(fields.hour, dark));
    // Sun from 6:00 to 18:00, moon through the night.
    const double hours = fields.hour + fields.minute / 60.0;
    const double sun = (hours - 6) / 12;
    conditions.arcProgress = std::clamp(sun >= 0 && sun <= 1 ? sun : (hours < 6 ? hours + 6 : hours - 18) / 12, 0.0, 1.0);
    return conditions;
}

} // namespace qelvane
