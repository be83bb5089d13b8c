#pragma once

#include "Core/Settings/RecordSetting.h"
#include "Core/Settings/Setting.h"
#include "Core/Settings/SettingsPane.h"
#include "Core/Settings/WeatherLocation.h"

namespace qelvane {

// The weather place and where the weather shows. Keys "weather.<property>". A stored place that does not
// read gives no place and stays stored until the place is next set.
class WeatherSettings : public SettingsPane {
public:
    explicit WeatherSettings(std::shared_ptr<DefaultsStore> store);

    // A place that cannot be stored (a coordinate that is not a finite number) is refused: the previous
    // place stays, in memory and on disk.
    RecordSetting<WeatherLocation> location;
    Setting<bool> showInHeader;
    Setting<bool> showInMenuBar;
};

} // namespace qelvane
