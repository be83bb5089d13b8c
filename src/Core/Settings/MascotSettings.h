#pragma once

#include "Core/Settings/Setting.h"
#include "Core/Settings/SettingsPane.h"

namespace qelvane {

// The mascot's character: state reactions, naps while the user is away, the mood line and golden fish.
// Keys "mascot.<property>", all switches that default to on.
class MascotSettings : public SettingsPane {
public:
    explicit MascotSettings(std::shared_ptr<DefaultsStore> store);

    Setting<bool> stateReactions;
    Setting<bool> sleepWhenIdle;
    Setting<bool> showMoodLine;
    Setting<bool> goldenFish;
};

} // namespace qelvane
