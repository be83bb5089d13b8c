/*
 * Checks which processes the user may quit and, for the others, which reason is given for the
 * lock. Both tests describe processes by hand as Facts and judge them against one fixed Self, so
 * no real process is touched. The first table covers the yes or no answer across many desktop
 * programs. The second covers the reason, and ties the two answers together: a process can be quit
 * exactly when its lock is none.
 */
#include "Metrics/Readers/Processes/ProcessQuitRules.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

TEST(ProcessQuitRules, Table)
{
    // In order: our own pid, our user id and the pid that leads our session. The rows for pids
    // 5000 and 4000 below depend on these numbers.
    const ProcessQuitRules::Self self{5000, 1000, 4000};
    // Builds a live, ordinary process of user 1000, so each special case changes just the fact it
    // is about. The arguments come from string literals, which last for the whole program, so the
    // facts stay valid after the call even where they hold views.
    const auto ours = [](int32_t pid, std::string_view comm, std::optional<std::string_view> exe) {
        ProcessQuitRules::Facts facts;
        facts.pid = pid;
        facts.commandName = comm;
        facts.executablePath = exe;
        facts.realUID = 1000;
        facts.effectiveUID = 1000;
        return facts;
    };
    struct Case {
        const char* what;
        ProcessQuitRules::Facts facts;
        bool canQuit;
    };
    // The real user stays 1000 and only the effective one becomes root, so a check of the real
    // user alone would let this process through.
    auto setuid = ours(700, "passwd", "/usr/bin/passwd");
    setuid.effectiveUID = 0;
    auto otherUser = ours(701, "firefox", "/usr/lib/firefox/firefox");
    otherUser.realUID = 1001;
    otherUser.effectiveUID = 1001;
    // The effective id is still 1000 here. One missing id is enough to refuse, because ownership
    // can't be established from the other.
    auto noOwner = ours(702, "firefox", "/usr/lib/firefox/firefox");
    noOwner.realUID.reset();
    auto kernel = ours(703, "kworker/1:0", std::nullopt);
    kernel.isKernelThread = true;
    // Its owner and path are those of a program that could be quit, so the refusal has to come
    // from hasEnded.
    auto zombie = ours(704, "make", "/usr/bin/make");
    zombie.hasEnded = true;
    // A process is locked if either its command name or its executable's file name is protected.
    // Pid 613 is caught by its path alone, pids 609 and 624 by their command name alone. Linux
    // cuts command names to 15 bytes, which is why "gnome-session-b" and "kwin_wayland_wr" must be
    // known in that short form. Matching is on whole names: "Xorgish" and "kwinfo" remain
    // quittable. Leading a session locks a process only when the session is ours, so pid 4000 is
    // refused and pid 4001 is not.
    const Case cases[] = {
        {"an ordinary program of ours, also under /usr", ours(600, "firefox-esr", "/usr/lib/firefox-esr/firefox-esr"),
         true},
        {"a program of ours in /usr/libexec", ours(601, "tracker-miner-f", "/usr/libexec/tracker-miner-fs-3"), true},
        {"pid 1", ours(1, "systemd", "/usr/lib/systemd/systemd"), false},
        {"pid 0", ours(0, "swapper", "/x"), false},
        {"ourselves", ours(5000, "qelvane", "/usr/bin/qelvane"), false},
        {"our session's leader", ours(4000, "bash", "/usr/bin/bash"), false},
        {"another session's leader (a terminal's shell)", ours(4001, "bash", "/usr/bin/bash"), true},
        {"no executable", ours(602, "odd", std::nullopt), false},
        {"running as root for us (setuid)", setuid, false},
        {"another user's", otherUser, false},
        {"owner unknown", noOwner, false},
        {"a kernel thread", kernel, false},
        {"a zombie", zombie, false},
        {"the display server", ours(603, "Xorg", "/usr/lib/xorg/Xorg"), false},
        {"Xwayland", ours(604, "Xwayland", "/usr/bin/Xwayland"), false},
        {"the desktop shell", ours(605, "gnome-shell", "/usr/bin/gnome-shell"), false},
        {"a compositor", ours(606, "kwin_wayland", "/usr/bin/kwin_wayland"), false},
        {"plasma", ours(607, "plasmashell", "/usr/bin/plasmashell"), false},
        {"the session manager, by its cut command name",
         ours(608, "gnome-session-b", "/usr/libexec/gnome-session-binary"), false},
        {"the session manager, by its command name alone", ours(609, "gnome-session-b", "/opt/x/renamed"), false},
        {"a login manager's session helper", ours(610, "gdm-wayland-ses", "/usr/libexec/gdm-wayland-session"), false},
        {"the user's service manager", ours(611, "systemd", "/usr/lib/systemd/systemd"), false},
        {"the session bus", ours(612, "dbus-daemon", "/usr/bin/dbus-daemon"), false},
        {"a renamed copy under a protected file name", ours(613, "myshell", "/opt/bin/gnome-shell"), false},
        {"a name that only starts like a protected one", ours(614, "Xorgish", "/opt/bin/Xorgish"), true},
        {"a virtual X server", ours(615, "Xvfb", "/usr/bin/Xvfb"), false},
        {"a VNC X server", ours(616, "Xvnc", "/usr/bin/Xvnc"), false},
        {"TigerVNC's X server", ours(617, "Xtigervnc", "/usr/bin/Xtigervnc"), false},
        {"a nested X server", ours(618, "Xephyr", "/usr/bin/Xephyr"), false},
        {"Xfce's window manager", ours(619, "xfwm4", "/usr/bin/xfwm4"), false},
        {"Xfce's panel", ours(620, "xfce4-panel", "/usr/bin/xfce4-panel"), false},
        {"mutter", ours(621, "mutter", "/usr/bin/mutter"), false},
        {"KWin on X11", ours(622, "kwin_x11", "/usr/bin/kwin_x11"), false},
        {"KWin's wrapper, by its cut command name", ours(623, "kwin_wayland_wr", "/usr/bin/kwin_wayland_wrapper"),
         false},
        {"a KWin helper by its command name alone", ours(624, "kwin_wayland_wr", "/opt/x/renamed"), false},
        {"a stand-alone compositor", ours(625, "picom", "/usr/bin/picom"), false},
        {"a stand-alone panel", ours(626, "tint2", "/usr/bin/tint2"), false},
        {"a window manager", ours(627, "metacity", "/usr/bin/metacity"), false},
        {"a name that only starts like KWin's family", ours(628, "kwinfo", "/opt/bin/kwinfo"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessQuitRules::canQuit(c.facts, self), c.canQuit) << c.what;
}

// Each locked process says why: the kernel's and root's are the system's, this app is itself, another
// account's is that account's, the user's own desktop pieces are the session's, a zombie has ended.
TEST(ProcessQuitRules, LockReasons)
{
    const ProcessQuitRules::Self self{5000, 1000, 4000};
    // Unlike the helper in the table above, this one takes both user ids, so a row can make them
    // differ or leave them out.
    const auto facts = [](int32_t pid, std::string_view comm, std::optional<std::string_view> exe,
                          std::optional<uint32_t> real, std::optional<uint32_t> effective) {
        ProcessQuitRules::Facts f;
        f.pid = pid;
        f.commandName = comm;
        f.executablePath = exe;
        f.realUID = real;
        f.effectiveUID = effective;
        return f;
    };
    // A kernel thread has no executable and belongs to root, hence the missing path and the two
    // zeros.
    auto kernel = facts(703, "kworker/1:0", std::nullopt, 0, 0);
    kernel.isKernelThread = true;
    auto zombie = facts(704, "make", "/usr/bin/make", 1000, 1000);
    zombie.hasEnded = true;
    struct Case {
        const char* what;
        ProcessQuitRules::Facts facts;
        ProcessLock lock;
    };
    // Several rows match more than one reason, and so fix which one wins. Root's Xorg is system
    // although its name is a session one, so ownership is settled before the desktop names. The
    // process of user 65534 has no executable and is still otherUser, while one of ours without an
    // executable is system. An unknown owner counts as system, not as another user.
    const Case cases[] = {
        {"ours", facts(600, "sleep", "/usr/bin/sleep", 1000, 1000), ProcessLock::none},
        {"pid 1", facts(1, "systemd", "/usr/lib/systemd/systemd", 0, 0), ProcessLock::system},
        {"a kernel thread", kernel, ProcessLock::system},
        {"root's", facts(610, "cron", std::nullopt, 0, 0), ProcessLock::system},
        {"running as root for us (setuid)", facts(611, "passwd", "/usr/bin/passwd", 1000, 0), ProcessLock::system},
        {"nobody's", facts(612, "sleep", std::nullopt, 65534, 65534), ProcessLock::otherUser},
        {"another user's", facts(613, "firefox", std::nullopt, 1001, 1001), ProcessLock::otherUser},
        {"this app", facts(5000, "qelvane", "/usr/bin/qelvane", 1000, 1000), ProcessLock::self},
        {"a zombie of ours", zombie, ProcessLock::ended},
        {"owner unknown", facts(614, "odd", "/usr/bin/odd", std::nullopt, std::nullopt), ProcessLock::system},
        {"no executable", facts(615, "odd", std::nullopt, 1000, 1000), ProcessLock::system},
        {"our session's leader", facts(4000, "bash", "/usr/bin/bash", 1000, 1000), ProcessLock::session},
        {"our window manager", facts(616, "xfwm4", "/usr/bin/xfwm4", 1000, 1000), ProcessLock::session},
        {"our panel, by its cut command name", facts(617, "gnome-session-b", "/opt/x/renamed", 1000, 1000),
         ProcessLock::session},
        {"root's display server", facts(618, "Xorg", "/usr/lib/xorg/Xorg", 0, 0), ProcessLock::system},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProcessQuitRules::lock(c.facts, self), c.lock) << c.what;
        // Holds the two functions together: a new lock reason must also make canQuit false, or a
        // row would offer quitting while showing why it can't be done.
        EXPECT_EQ(ProcessQuitRules::canQuit(c.facts, self), c.lock == ProcessLock::none) << c.what;
    }
}

} // namespace
} // namespace qelvane
