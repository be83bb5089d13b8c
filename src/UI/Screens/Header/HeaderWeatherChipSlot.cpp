#include "UI/Screens/Header/HeaderWeatherChipSlot.h"

#include "Model/AppModel.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "UI/DesignSystem/LayoutQA.h"
#include "UI/Screens/Weather/WeatherChip.h"
#include "UI/Screens/Weather/WeatherChipModel.h"

namespace qelvane {

std::optional<views::View> headerWeatherChip(views::Ctx& cx, AppModel& model, bool compact, std::function<void()> open)
{
    const Date now = cx.env<views::DisplayDateKey>().value_or(model.clock().now());
    const std::optional<WeatherChipModel> chip = WeatherChipModel::make(
        model.weather(), model.settings().monitoring.temperatureUnit.get(), now);
    if (!chip)
        return std::nullopt;
    const views::View shown = WeatherChip{*chip, compact, std::move(open)};
    // The full chip reports where it stands to the layout debug log.
    return compact ? shown : layoutQAFrame(shown, "weather.chip");
}

} // namespace qelvane
