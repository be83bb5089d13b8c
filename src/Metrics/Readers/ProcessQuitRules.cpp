#include "Metrics/Readers/ProcessQuitRules.h"

#include "Metrics/Readers/PidText.h"

#include <algorithm>
#include <array>

namespace qelvane::ProcessQuitRules {

namespace {

// The kernel's comm holds at most 15 bytes (TASK_COMM_LEN 16 with the terminating zero).
constexpr size_t kCommandNameBytes = 15;

constexpr std::array<std::string_view, 57> kProtectedNames = {
    // Display servers.
    "Xorg", "X", "Xwayland",
    // Compositors and desktop shells.
    "gnome-shell", "mutter", "kwin_wayland", "kwin_x11", "plasmashell", "xfwm4", "xfce4-panel", "xfdesktop",
    "cinnamon", "muffin", "marco", "mate-panel", "budgie-wm", "budgie-panel", "lxqt-panel", "pcmanfm-qt",
    "openbox", "i3", "sway", "Hyprland", "weston", "labwc", "wayfire", "river", "niri", "cosmic-comp",
    "enlightenment", "gala",
    // Session managers.
    "gnome-session-binary", "gnome-session", "ksmserver", "plasma_session", "startplasma-wayland",
    "startplasma-x11", "xfce4-session", "lxqt-session", "lxsession", "mate-session", "cinnamon-session",
    "budgie-session",
    // Login managers.
    "gdm", "gdm3", "gdm-session-worker", "gdm-wayland-session", "gdm-x-session", "sddm", "sddm-helper",
    "lightdm", "lxdm", "greetd", "login",
    // The user's service manager and message bus.
    "systemd", "dbus-daemon", "dbus-broker",
};

bool matchesCommandName(std::string_view protectedName, std::string_view commandName)
{
    if (commandName.size() == kCommandNameBytes && protectedName.size() > kCommandNameBytes)
        return protectedName.substr(0, kCommandNameBytes) == commandName;
    return protectedName == commandName;
}

} // namespace

bool isProtectedName(std::string_view name)
{
    return std::find(kProtectedNames.begin(), kProtectedNames.end(), name) != kProtectedNames.end();
}

bool canQuit(const Facts& facts, const Self& self)
{
    if (facts.pid <= 1 || facts.pid == self.pid || facts.isKernelThread || facts.hasEnded)
        return false;
    if (!facts.realUID || !facts.effectiveUID || *facts.realUID != self.uid || *facts.effectiveUID != self.uid)
        return false;
    if (!facts.executablePath || facts.pid == self.sessionLeader)
        return false;
    if (isProtectedName(PidText::lastPathComponent(*facts.executablePath)))
        return false;
    return std::none_of(kProtectedNames.begin(), kProtectedNames.end(),
                        [&](std::string_view name) { return matchesCommandName(name, facts.commandName); });
}

} // namespace qelvane::ProcessQuitRules
