/*
 * Builds the panel's sky in two steps: live conditions from the mascot, metrics and date, then the
 * weather store's input for that same date folded over them.
 */
#include "UI/Sky/PanelSky.h"

#include "Model/AppModel.h"

namespace qelvane {

PanelSky PanelSky::of(AppModel& model, const std::optional<SkyWeather>& shown, Date date, bool dark,
                      std::optional<SkyPhase> phaseOverride)
{
    const SkyConditions live =
        SkyConditions::live(model.mascot().state(), skyInputs(model.metrics()), shown, date, dark, phaseOverride);
    std::optional<WeatherSkyInput> weather = model.weather().skyInput(date);
    SkyConditions conditions = live.applyingWeather(weather);
    // The input is moved out only now, after the folding has read it.
    return PanelSky{.conditions = std::move(conditions), .weather = std::move(weather)};
}

} // namespace qelvane
