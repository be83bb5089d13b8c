#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// Whether the Processes screen offers Quit for a process. Linux has no list of running applications to
// ask, so the rule is a table of what must never be quit from here:
//
// | never                                         | because                                                |
// |-----------------------------------------------|--------------------------------------------------------|
// | pid 1 and below, kernel threads               | init and the kernel; signals to kernel threads do nothing |
// | this app                                      | it would quit itself from its own list                 |
// | other users' processes (real or effective uid) | only the current user's processes are ours to quit   |
// | no readable executable or owner               | the process ended, or is not ours to inspect           |
// | zombies                                       | already ended; only their parent can reap them         |
// | the leader of our own login session           | quitting it logs the user out                          |
// | display servers: Xorg, X, Xwayland            | every window goes with them                            |
// | desktop shells and compositors (gnome-shell, kwin_wayland, plasmashell, sway, ...) | the desktop goes |
// | session managers (gnome-session-binary, ksmserver, xfce4-session, ...) | quitting one logs out          |
// | login managers (gdm, sddm, lightdm, greetd, login, ...) | they own the session                         |
// | the user's service manager and bus (systemd, dbus-daemon, dbus-broker) | the session's services go      |
//
// Names are matched against the executable's file name and against the kernel's command name (which
// keeps only the first 15 bytes of longer names).
namespace ProcessQuitRules {

struct Facts {
    int32_t pid = 0;
    std::string_view commandName;                   // the kernel's comm
    std::optional<std::string_view> executablePath; // absent when unreadable
    std::optional<uint32_t> realUID;                // absent when the owner is unreadable
    std::optional<uint32_t> effectiveUID;
    bool isKernelThread = false;
    bool hasEnded = false;
};

struct Self {
    int32_t pid = 0;
    uint32_t uid = 0;
    int32_t sessionLeader = 0; // getsid(0): the leader of our login session
};

bool canQuit(const Facts& facts, const Self& self);

// True when `name` (a file or command name) is one of the protected names above.
bool isProtectedName(std::string_view name);

} // namespace ProcessQuitRules
} // namespace qelvane
