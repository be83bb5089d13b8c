#include "UI/Screens/Header/HeaderWeatherChipSlot.h"

#include "UI/Screens/Weather/WeatherChip.h"

namespace qelvane {

std::optional<views::View> headerWeatherChip(views::Ctx& cx, AppModel& model, bool compact, std::function<void()> open)
{
    return HeaderWeatherChip::make(cx, model, compact, std::move(open));
}

} // namespace qelvane
