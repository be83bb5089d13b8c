#pragma once

#include <optional>

#include "Ports/LiveShell.h"

#include <memory>
#include <span>

namespace qelvane {

// The live app's desktop application: a Qt application without a window of its own (it keeps running
// when windows close), its main loop, signals over a self-pipe, the session's end, the local-socket line
// to other copies and the Linux desktop's state for the mascot. One per process, made on the main thread.
class QtLiveShell final : public LiveShell {
public:
    // `caughtSignals` are caught first of all, before Qt starts a thread, so that none of them ends the
    // process while the app starts; each waits until it is watched.
    QtLiveShell(int& argc, char** argv, std::span<const int> caughtSignals = {});
    ~QtLiveShell() override;

    MainLoop& loop() override;
    void watchSignal(int signal, std::function<void()> handler) override;
    void watchSessionEnd(std::function<void(SessionEnd)> handler) override;
    InstanceChannel& instanceChannel() override;
    AppDesktop desktop() override;
    PanelDesktop* panelDesktop() override;
    StatusItemHost* statusItemHost() override;
    HotKeyRegistrar* hotKeyRegistrar() override;
    LoginItemService* loginItemService() override;
    NotificationCenter* notificationCenter() override;
    bool openSystemMonitor() override;
    bool hasSystemMonitor() override;
    std::optional<bool> desktopClock24Hour() override;
    std::unique_ptr<UpdateUserDriver> makeUpdateWindows(const std::string& currentVersion) override;
    std::optional<std::pair<bool, bool>> askToMove() override;
    void showMoveFailure(const std::string& message, const std::string& information) override;
    int run() override;
    void quit(int status) override;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace qelvane
