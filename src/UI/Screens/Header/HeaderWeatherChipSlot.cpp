#include "UI/Screens/Header/HeaderWeatherChipSlot.h"

namespace qelvane {

// Until the weather screens' chip joins this build the header shows none.
std::optional<views::View> headerWeatherChip(views::Ctx&, AppModel&, bool, std::function<void()>) { return std::nullopt; }

} // namespace qelvane
