/*
 * Decides whether a process may be quit and, if not, which lock explains it. lock() tests the
 * caller's facts in a fixed order and returns the first reason that applies; canQuit() only asks
 * whether there was none. Nothing is read from the system and no state is kept, so the answer is
 * as current as the facts passed in.
 */
#include "Metrics/Readers/Processes/ProcessQuitRules.h"

#include "Metrics/Readers/Processes/PidText.h"

#include <algorithm>
#include <array>

namespace qelvane::ProcessQuitRules {

namespace {

// The kernel's comm holds at most 15 bytes (TASK_COMM_LEN 16 with the terminating zero).
constexpr size_t kCommandNameBytes = 15;

// Names are compared whole and with case, so "i3" does not cover "i3bar". Enter long names in
// full: matchesCommandName() deals with the kernel's shortened form.
constexpr auto kProtectedNames = std::to_array<std::string_view>({
    // Display servers, the nested and virtual ones too: a test or remote session lives in them.
    "Xorg",
    "X",
    "Xwayland",
    "Xvfb",
    "Xvnc",
    "Xtigervnc",
    "Xephyr",
    "Xnest",
    // Compositors, window managers, desktop shells and panels.
    "gnome-shell",
    "mutter",
    "kwin_wayland",
    "kwin_x11",
    "kwin",
    "plasmashell",
    "xfwm4",
    "xfce4-panel",
    "xfdesktop",
    "cinnamon",
    "muffin",
    "marco",
    "mate-panel",
    "budgie-wm",
    "budgie-panel",
    "lxqt-panel",
    "pcmanfm-qt",
    "openbox",
    "i3",
    "sway",
    "Hyprland",
    "weston",
    "labwc",
    "wayfire",
    "river",
    "niri",
    "cosmic-comp",
    "enlightenment",
    "gala",
    "metacity",
    "compiz",
    "gnome-flashback",
    "gnome-panel",
    "fluxbox",
    "icewm",
    "awesome",
    "bspwm",
    "dwm",
    "xmonad",
    "herbstluftwm",
    "qtile",
    "fvwm",
    "fvwm3",
    "jwm",
    "pekwm",
    "lxpanel",
    "tint2",
    "polybar",
    "waybar",
    "picom",
    "compton",
    "xcompmgr",
    // Session managers.
    "gnome-session-binary",
    "gnome-session",
    "ksmserver",
    "plasma_session",
    "startplasma-wayland",
    "startplasma-x11",
    "xfce4-session",
    "lxqt-session",
    "lxsession",
    "mate-session",
    "cinnamon-session",
    "budgie-session",
    // Login managers.
    "gdm",
    "gdm3",
    "gdm-session-worker",
    "gdm-wayland-session",
    "gdm-x-session",
    "sddm",
    "sddm-helper",
    "lightdm",
    "lxdm",
    "greetd",
    "login",
    // The user's service manager and message bus.
    "systemd",
    "dbus-daemon",
    "dbus-broker",
});

// Families whose members all run the desktop: kwin_wayland_wrapper and whatever KWin names next.
constexpr auto kProtectedPrefixes = std::to_array<std::string_view>({"kwin_"});

bool matchesCommandName(std::string_view protectedName, std::string_view commandName)
{
    // Only a command name of exactly 15 bytes can have been cut, so "gnome-session-b" matches
    // "gnome-session-binary". Shorter ones must be equal in full.
    if (commandName.size() == kCommandNameBytes && protectedName.size() > kCommandNameBytes)
        return protectedName.substr(0, kCommandNameBytes) == commandName;
    return protectedName == commandName;
}

} // namespace

bool isProtectedName(std::string_view name)
{
    // A shortened command name is not found in the table here, which is why lock() also runs
    // matchesCommandName() over it.
    return std::find(kProtectedNames.begin(), kProtectedNames.end(), name) != kProtectedNames.end() ||
        std::any_of(kProtectedPrefixes.begin(), kProtectedPrefixes.end(),
                    [&](std::string_view prefix) { return name.starts_with(prefix); });
}

bool canQuit(const Facts& facts, const Self& self) { return lock(facts, self) == ProcessLock::none; }

ProcessLock lock(const Facts& facts, const Self& self)
{
    if (facts.pid <= 1 || facts.isKernelThread)
        return ProcessLock::system;
    if (facts.pid == self.pid)
        return ProcessLock::self;
    // Tested before the owner and the executable: a zombie has no readable executable and would
    // otherwise be reported as the system's.
    if (facts.hasEnded)
        return ProcessLock::ended;
    if (!facts.realUID || !facts.effectiveUID)
        return ProcessLock::system;
    // One differing id is enough. With our uid 1000, real 1000 and effective 0 gives `system`,
    // while real and effective 1001 gives `otherUser`.
    if (*facts.realUID != self.uid || *facts.effectiveUID != self.uid)
        return *facts.realUID == 0 || *facts.effectiveUID == 0 ? ProcessLock::system : ProcessLock::otherUser;
    // The name test below dereferences the path, so it must come after this return.
    if (!facts.executablePath)
        return ProcessLock::system;
    // Both names are tried because they can differ: a script's executable is its interpreter,
    // while its command name is usually the script's own.
    if (facts.pid == self.sessionLeader || isProtectedName(PidText::lastPathComponent(*facts.executablePath)) ||
        isProtectedName(facts.commandName) ||
        std::any_of(kProtectedNames.begin(), kProtectedNames.end(),
                    [&](std::string_view name) { return matchesCommandName(name, facts.commandName); }))
        return ProcessLock::session;
    return ProcessLock::none;
}

} // namespace qelvane::ProcessQuitRules
