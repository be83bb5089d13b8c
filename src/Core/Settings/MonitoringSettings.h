#pragma once

#include "Core/Settings/MeasurementSystem.h"
#include "Core/Settings/NetworkUnit.h"
#include "Core/Settings/Setting.h"
#include "Core/Settings/SettingsPane.h"
#include "Core/Settings/TemperatureUnit.h"

namespace qelvane {

// How metrics are sampled and shown. Keys "monitoring.<property>". The temperature unit defaults from
// the locale's measurement system, consulted at every construction, so a user who never chose a unit
// follows the locale of the current run.
class MonitoringSettings : public SettingsPane {
public:
    static constexpr double kDefaultUpdateIntervalS = 2.0;
    static constexpr double kMinimumUpdateIntervalS = 1.0;

    MonitoringSettings(std::shared_ptr<DefaultsStore> store, MeasurementSystem localeSystem);

    // Seconds between samples of the kinds paced by the panel, stored as given.
    Setting<double> updateInterval;
    Setting<TemperatureUnit> temperatureUnit;
    Setting<NetworkUnit> networkUnit;
    Setting<bool> showPerCoreCPU;
    // Ids of the hidden Overview cards, kept in step with the stored layout by the layout store.
    Setting<std::vector<std::string>> hiddenCards;
    Setting<std::int64_t> processListSize;

    // The interval that sampling may use for a stored one: at least 1 s, and the default for a value that
    // is not a finite number. A zero or negative interval would make every kind due on every tick.
    static double samplingIntervalS(double storedIntervalS);

    static TemperatureUnit defaultTemperatureUnit(MeasurementSystem system);
};

} // namespace qelvane
