#pragma once

#include "Core/Settings/AppearancePreference.h"
#include "Core/Settings/Setting.h"
#include "Core/Settings/SettingsPane.h"

namespace qelvane {

// Application-wide choices: login start, panel appearance, the global shortcut, the check-in reminder and
// the two first-run flags. Keys "general.<property>".
class GeneralSettings : public SettingsPane {
public:
    explicit GeneralSettings(std::shared_ptr<DefaultsStore> store);

    Setting<bool> launchAtLogin;
    Setting<AppearancePreference> appearance;
    Setting<bool> globalShortcutEnabled;
    // The shortcut as a virtual key code and modifier mask in the hot-key convention (Command 256, Shift
    // 512, Option 2048, Control 4096); the defaults are the P key with Option and Command.
    Setting<std::int64_t> globalShortcutKeyCode;
    Setting<std::int64_t> globalShortcutModifiers;
    Setting<bool> checkInReminders;
    // Setting it also keeps hasFinishedOnboardingOnce true once it has been true.
    Setting<bool> hasCompletedOnboarding;
    // Defaults to hasCompletedOnboarding, so an installation that finished the first-run flow before this
    // key existed counts as having finished it once. The pane never clears it.
    Setting<bool> hasFinishedOnboardingOnce;
};

} // namespace qelvane
