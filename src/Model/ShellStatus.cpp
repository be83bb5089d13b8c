/*
 * Gives the starting keycaps and a filled-in status whose remaining fields, such as the shortcut
 * conflict flag, keep the defaults of the class.
 */
#include "Model/ShellStatus.h"

namespace qelvane {

std::vector<std::string> ShellStatus::defaultKeycaps() { return {"Ctrl", "Alt", "P"}; }

std::unique_ptr<ShellStatus> ShellStatus::snapshot()
{
    auto status = std::make_unique<ShellStatus>();
    status->launchAtLogin.set(LoginItemState::enabled);
    status->notifications.set(NotificationPermission::authorized);
    status->hotKeyRegistered.set(true);
    return status;
}

} // namespace qelvane
