#pragma once

#include "Ports/InstanceChannel.h"
#include "Ports/AppDesktop.h"
#include "Ports/PanelWindow.h"
#include "Ports/HotKeyRegistrar.h"
#include "Ports/LoginItemService.h"
#include "Ports/StatusItemHost.h"
#include "Core/Notifications/NotificationCenter.h"
#include "Ports/UpdaterBackend.h"
#include "Core/Runtime/MainLoop.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace qelvane {

// The ways the desktop session around the live app ends.
enum class SessionEnd {
    saveRequested, // the session manager asks for unsaved work; the session may still go on
    shutdown, // the machine prepares to shut down or reboot; it may still be cancelled
    quitting, // the main loop is about to end, whoever asked
    displayLost, // the display went away: the process ends right after, with its own status
    exiting, // the process exits from under the main loop (a library gave up on the display)
};

// What the live start needs of the desktop application around it: its main loop, signals delivered on
// that loop, the line to other copies, the desktop's state for the mascot, and running until quit.
// Live: QtLiveShell (Platform/Shell).
class LiveShell {
public:
    virtual ~LiveShell() = default;

    virtual MainLoop& loop() = 0;
    // From now on `signal` no longer ends the process: `handler` runs on the main loop instead; a `signal`
    // that arrived before it was watched runs it on the next turn of the loop.
    virtual void watchSignal(int signal, std::function<void()> handler) = 0;
    // `handler` runs on the main thread when the session ends (see SessionEnd); the last one given wins,
    // none stops the notices. By default a shell has no session to end.
    virtual void watchSessionEnd(std::function<void(SessionEnd)> handler) { (void)handler; }
    virtual InstanceChannel& instanceChannel() = 0;
    virtual AppDesktop desktop() = 0;
    // The desktop the panel window lives on; none: a desktop without a display.
    virtual PanelDesktop* panelDesktop() { return nullptr; }
    // The tray; none: no tray item.
    virtual StatusItemHost* statusItemHost() { return nullptr; }
    // Where the global shortcut is grabbed; none: no global shortcut.
    virtual HotKeyRegistrar* hotKeyRegistrar() { return nullptr; }
    // The desktop's programs started at login; none: no login item.
    virtual LoginItemService* loginItemService() { return nullptr; }
    // The desktop's notification service; none: no notifications.
    virtual NotificationCenter* notificationCenter() { return nullptr; }
    // Starts the desktop's system monitor, if one is installed; false when none could be started.
    virtual bool openSystemMonitor() { return false; }
    // Whether the desktop has a system monitor that openSystemMonitor() would start.
    virtual bool hasSystemMonitor() { return false; }
    // Whether the desktop's own clock shows the 24-hour time; absent when it cannot tell.
    virtual std::optional<bool> desktopClock24Hour() { return std::nullopt; }
    // The offer to install into the user's programs: {move, don't ask again}; absent when it cannot be shown
    // (no windows, or no visible display).
    virtual std::optional<std::pair<bool, bool>> askToMove() { return std::nullopt; }
    virtual void showMoveFailure(const std::string& message, const std::string& information)
    {
        (void)message;
        (void)information;
    }
    // The updater's windows; none where the shell has no windows.
    virtual std::unique_ptr<UpdateUserDriver> makeUpdateWindows(const std::string& currentVersion)
    {
        (void)currentVersion;
        return nullptr;
    }

    // Runs the main loop until quit(); gives the exit status.
    virtual int run() = 0;
    virtual void quit(int status) = 0;
};

} // namespace qelvane
