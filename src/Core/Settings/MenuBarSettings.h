#pragma once

#include "Core/Settings/LoadSource.h"
#include "Core/Settings/MenuBarTextMetric.h"
#include "Core/Settings/MenuBarTextPosition.h"
#include "Core/Settings/Setting.h"
#include "Core/Settings/SettingsPane.h"

namespace qelvane {

// The tray item: the mascot, its text, what drives its speed and how its animation is paced. Keys
// "menuBar.<property>". Numbers are not clamped here; the mascot engine applies its own floor and caps.
class MenuBarSettings : public SettingsPane {
public:
    explicit MenuBarSettings(std::shared_ptr<DefaultsStore> store);

    Setting<bool> showMascot;
    Setting<MenuBarTextMetric> textMetric;
    Setting<MenuBarTextPosition> textPosition;
    Setting<LoadSource> speedSource;
    Setting<double> speedSensitivity;
    Setting<std::int64_t> maxFPS;
    Setting<bool> saveEnergy;
    Setting<bool> pauseAnimation;
    Setting<bool> animateWithReduceMotion;
};

} // namespace qelvane
