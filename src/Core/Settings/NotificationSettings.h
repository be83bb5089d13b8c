#pragma once

#include "Core/Settings/Setting.h"
#include "Core/Settings/SettingsPane.h"

namespace qelvane {

// Which alerts are on, and their thresholds. Keys "notifications.<property>". The thresholds are handed to
// the alert rules unclamped.
class NotificationSettings : public SettingsPane {
public:
    explicit NotificationSettings(std::shared_ptr<DefaultsStore> store);

    Setting<bool> highCPU;
    Setting<double> highCPUThreshold; // fraction of the whole CPU; 1.0 is 100 %
    Setting<bool> highTemperature;
    Setting<bool> batteryLow;
    Setting<std::int64_t> batteryLowThreshold; // percent of charge
    Setting<bool> batteryFull;
    Setting<bool> diskAlmostFull;
    Setting<std::int64_t> diskFreeThresholdGB;
    Setting<bool> memoryCritical;
    Setting<bool> achievementUnlocked;
};

} // namespace qelvane
