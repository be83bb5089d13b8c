#include "Platform/Shell/QtLiveShell.h"

#include "Toolkit/Graphics/DrawingThread.h"
#include "Platform/Linux/BusReachability.h"
#include "Platform/Linux/FreedesktopNotifications.h"
#include "Platform/Linux/DesktopClockFormat.h"
#include "Platform/Linux/LinuxDesktopState.h"
#include "Platform/Shell/DesktopContrast.h"
#include "Platform/Shell/LocalSocketInstanceChannel.h"
#include "Platform/Linux/XdgAutostartLoginItem.h"
#include "Platform/Shell/QtPanelDesktop.h"
#include "Platform/Shell/QtTrayStatusItemHost.h"
#include "Platform/Shell/QtMoveAlerts.h"
#include "Platform/Shell/QtUpdateWindows.h"
#include "Platform/Shell/X11HotKeyRegistrar.h"
#include "Platform/Shell/QtMainLoop.h"
#include "Platform/Shell/QtSessionEndWatch.h"
#include "Platform/Shell/SignalPipe.h"
#include "Platform/Shell/SystemMonitorLookup.h"

#include <QApplication>
#include <QProcess>

#include <optional>

namespace qelvane {

namespace {

// Before the application: Qt's first connection to a bus that never answers would hold the main thread.
struct MuteBusCheck {
    MuteBusCheck() { BusReachability::dropMuteBuses(); }
};

} // namespace

// In construction order: the signals first, then the application, everything that needs it after.
struct QtLiveShell::Parts {
    Parts(int& argc, char** argv, std::span<const int> caughtSignals)
        : signalPipe(caughtSignals), application(argc, argv)
    {
        application.setQuitOnLastWindowClosed(false);
        gfx::installDrawingThread();
        signalPipe.start();
        sessionEnd.endProcessAfterDisplayLoss(true);
    }

    SignalPipe signalPipe;
    MuteBusCheck busCheck;
    QApplication application;
    QtMainLoop loop;
    QtSessionEndWatch sessionEnd;
    std::optional<int> quitStatus;
    bool running = false;
    LocalSocketInstanceChannel channel;
    std::unique_ptr<LinuxDesktopState> desktop;
    std::unique_ptr<DesktopContrast> contrast;
    std::unique_ptr<QtPanelDesktop> panelDesktop;
    std::unique_ptr<QtTrayStatusItemHost> tray;
    std::unique_ptr<HotKeyRegistrar> hotKeys;
    std::unique_ptr<XdgAutostartLoginItem> loginItem;
    std::unique_ptr<FreedesktopNotifications> notifications;
    SystemMonitorLookup systemMonitor;
};

QtLiveShell::QtLiveShell(int& argc, char** argv, std::span<const int> caughtSignals)
    : m_parts(std::make_unique<Parts>(argc, argv, caughtSignals))
{}

QtLiveShell::~QtLiveShell() = default;

MainLoop& QtLiveShell::loop() { return m_parts->loop; }

void QtLiveShell::watchSignal(int signal, std::function<void()> handler)
{
    m_parts->signalPipe.watch(signal, std::move(handler));
}

void QtLiveShell::watchSessionEnd(std::function<void(SessionEnd)> handler)
{
    m_parts->sessionEnd.watch(std::move(handler));
}

InstanceChannel& QtLiveShell::instanceChannel() { return m_parts->channel; }

AppDesktop QtLiveShell::desktop()
{
    // Made on first use only: a second copy that hands over never talks to the session bus.
    if (!m_parts->desktop)
        m_parts->desktop = std::make_unique<LinuxDesktopState>();
    LinuxDesktopState& state = *m_parts->desktop;
    return {&state.userIdle(), &state.sessionPause(), &state.reduceMotion(), &state.lowPower()};
}

PanelDesktop* QtLiveShell::panelDesktop()
{
    if (!m_parts->panelDesktop) {
        const AppDesktop state = desktop();
        m_parts->contrast = std::make_unique<DesktopContrast>();
        m_parts->panelDesktop = std::make_unique<QtPanelDesktop>(m_parts->loop, state.userIdle, state.reduceMotion,
                                                                 state.sessionPause, m_parts->contrast.get());
    }
    return m_parts->panelDesktop.get();
}

StatusItemHost* QtLiveShell::statusItemHost()
{
    if (!m_parts->tray)
        m_parts->tray = std::make_unique<QtTrayStatusItemHost>();
    return m_parts->tray.get();
}

HotKeyRegistrar* QtLiveShell::hotKeyRegistrar()
{
    if (!m_parts->hotKeys)
        m_parts->hotKeys = X11HotKeyRegistrar::forSession();
    return m_parts->hotKeys.get();
}

LoginItemService* QtLiveShell::loginItemService()
{
    if (!m_parts->loginItem)
        m_parts->loginItem = std::make_unique<XdgAutostartLoginItem>(XdgAutostartLoginItem::live());
    return m_parts->loginItem.get();
}

NotificationCenter* QtLiveShell::notificationCenter()
{
    if (!m_parts->notifications)
        m_parts->notifications = std::make_unique<FreedesktopNotifications>(m_parts->loop);
    return m_parts->notifications.get();
}

bool QtLiveShell::openSystemMonitor()
{
    const std::string& program = m_parts->systemMonitor.refreshed();
    return !program.empty() && QProcess::startDetached(QString::fromStdString(program), {});
}

bool QtLiveShell::hasSystemMonitor() { return !m_parts->systemMonitor.program().empty(); }

std::optional<bool> QtLiveShell::desktopClock24Hour() { return DesktopClockFormat::read(); }

std::unique_ptr<UpdateUserDriver> QtLiveShell::makeUpdateWindows(const std::string& currentVersion)
{
    return std::make_unique<QtUpdateWindows>(currentVersion);
}

std::optional<std::pair<bool, bool>> QtLiveShell::askToMove() { return QtMoveAlerts::askToMove(); }

void QtLiveShell::showMoveFailure(const std::string& message, const std::string& information)
{
    QtMoveAlerts::showFailure(message, information);
}

int QtLiveShell::run()
{
    // Asked to quit before the loop ran (a signal read in a nested loop during the start): exec() would
    // forget it.
    if (m_parts->quitStatus)
        return *m_parts->quitStatus;
    m_parts->running = true;
    m_parts->sessionEnd.setMainLoopRunning(true);
    const int status = QApplication::exec();
    m_parts->sessionEnd.setMainLoopRunning(false);
    m_parts->running = false;
    return status;
}

void QtLiveShell::quit(int status)
{
    if (!m_parts->running)
        m_parts->quitStatus = status;
    QApplication::exit(status);
}

} // namespace qelvane
