#pragma once

#include "Core/Runtime/Date.h"
#include "UI/DesignSystem/SkyPhase.h"
#include "UI/Sky/SkyConditions.h"
#include "UI/Sky/SkyWeather.h"
#include "Weather/Model/WeatherSkyInput.h"

#include <optional>

namespace qelvane {

class AppModel;

// The panel's sky at one moment, worked out in one place for the header and the panel's tint. The weather
// store's sky input is read once: the conditions fold it in, and the header's greeting reads it from here.
struct PanelSky {
    // The live sky of the model's mascot and metrics (`shown` as in `SkyConditions::live`) with the real
    // weather folded in.
    SkyConditions conditions;
    // The real weather's sky input; none while the header shows no weather or none is known.
    std::optional<WeatherSkyInput> weather;

    static PanelSky of(AppModel& model, const std::optional<SkyWeather>& shown, Date date, bool dark,
                       std::optional<SkyPhase> phaseOverride);
};

} // namespace qelvane
