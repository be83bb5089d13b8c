#include "App/OverviewCardVisibility.h"

#include "Model/Overview/OverviewCardRegistry.h"
#include "Model/Overview/OverviewLayoutResolver.h"

namespace qelvane {

bool overviewCardShown(const AppSettings& settings, std::string_view id)
{
    return OverviewLayoutResolver::isShown(id, settings.layout.overview.get(), settings.monitoring.hiddenCards.get(),
                                           OverviewCardRegistry::all());
}

} // namespace qelvane
