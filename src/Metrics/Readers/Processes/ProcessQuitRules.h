#pragma once

#include "Metrics/Models/ProcessMetrics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// Whether the Processes screen offers Quit for a process. Linux has no list of running applications to
// ask, so the rule is a table of what must never be quit from here, and why:
//
//   pid 1 and below, kernel threads   init and the kernel; kernel threads ignore signals anyway
//   this app                          it would quit itself from its own list
//   other users' processes            only the current user's are ours (real and effective uid alike,
//                                     so a setuid program running as root for us is not)
//   no readable executable or owner   it ended, or it is not ours to inspect
//   zombies                           already ended; only their parent can reap them
//   the leader of our login session   quitting it logs the user out
//   display servers                   Xorg, X, Xwayland, Xvfb, Xvnc, Xephyr, ...: every window goes with them
//   desktop shells, window managers,  gnome-shell, mutter, kwin_*, plasmashell, xfwm4, xfce4-panel, sway,
//   compositors and panels            picom, tint2, ...: the desktop goes
//   session managers                  gnome-session-binary, ksmserver, xfce4-session, ...: a log-out
//   login managers                    gdm, sddm, lightdm, greetd, login, ...: they own the session
//   the user's service manager, bus   systemd, dbus-daemon, dbus-broker: the session's services go
//
// Names are matched against the executable's file name and against the kernel's command name (which
// keeps only the first 15 bytes of longer names). Everything else of the user's may be quit, wherever
// it is installed: on Linux /usr holds the user's applications as well as the system's.
namespace ProcessQuitRules {

struct Facts {
    int32_t pid = 0;
    std::string_view commandName; // the kernel's comm
    std::optional<std::string_view> executablePath; // absent when unreadable
    std::optional<uint32_t> realUID; // absent when the owner is unreadable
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
// Why a process may not be quit: `none` exactly when canQuit() is true.
ProcessLock lock(const Facts& facts, const Self& self);

// True when `name` (a file or command name) is one of the protected names above.
bool isProtectedName(std::string_view name);

} // namespace ProcessQuitRules
} // namespace qelvane
