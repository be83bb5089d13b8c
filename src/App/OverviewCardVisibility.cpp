#include "App/OverviewCardVisibility.h"

#include "UI/Screens/Overview/Layout/OverviewCardRegistry.h"
#include "UI/Screens/Overview/Layout/OverviewLayoutResolver.h"

namespace qelvane {

bool overviewCardShown(const AppSettings& settings, std::string_view id)
{
    return OverviewLayoutResolver::isShown(id, settings.layout.overview.get(), settings.monitoring.hiddenCards.get(),
                                           OverviewCardRegistry::all());
}

} // namespace qelvane
