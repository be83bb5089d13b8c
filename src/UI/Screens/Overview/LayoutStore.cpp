#include "UI/Screens/Overview/LayoutStore.h"

#include "App/Model/AppModel.h"
#include "Core/Runtime/ShellLog.h"

namespace qelvane {

bool LayoutStore::canReset() const
{
    const AppSettings& settings = m_model.settings();
    return settings.layout.overview.get().has_value() || !settings.monitoring.hiddenCards.get().empty();
}

void LayoutStore::reset()
{
    AppSettings& settings = m_model.settings();
    settings.layout.overview.set(std::nullopt);
    if (!settings.monitoring.hiddenCards.get().empty())
        settings.monitoring.hiddenCards.set({});
    ShellLog::log([] { return ShellLogLine::layoutReset({}); });
}

} // namespace qelvane
