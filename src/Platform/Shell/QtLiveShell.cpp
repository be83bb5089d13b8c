#include "Platform/Shell/QtLiveShell.h"

#include "Platform/Linux/LinuxDesktopState.h"
#include "Platform/Shell/LocalSocketInstanceChannel.h"
#include "Platform/Shell/QtMainLoop.h"
#include "Platform/Shell/SignalPipe.h"

#include <QApplication>

namespace qelvane {

// In construction order: the application first, everything that needs it after.
struct QtLiveShell::Parts {
    Parts(int& argc, char** argv) : application(argc, argv) { application.setQuitOnLastWindowClosed(false); }

    QApplication application;
    QtMainLoop loop;
    SignalPipe signalPipe;
    LocalSocketInstanceChannel channel;
    std::unique_ptr<LinuxDesktopState> desktop;
};

QtLiveShell::QtLiveShell(int& argc, char** argv) : m_parts(std::make_unique<Parts>(argc, argv)) {}

QtLiveShell::~QtLiveShell() = default;

MainLoop& QtLiveShell::loop()
{
    return m_parts->loop;
}

void QtLiveShell::watchSignal(int signal, std::function<void()> handler)
{
    m_parts->signalPipe.watch(signal, std::move(handler));
}

InstanceChannel& QtLiveShell::instanceChannel()
{
    return m_parts->channel;
}

AppDesktop QtLiveShell::desktop()
{
    // Made on first use only: a second copy that hands over never talks to the session bus.
    if (!m_parts->desktop)
        m_parts->desktop = std::make_unique<LinuxDesktopState>();
    LinuxDesktopState& state = *m_parts->desktop;
    return {&state.userIdle(), &state.sessionPause(), &state.reduceMotion(), &state.lowPower()};
}

int QtLiveShell::run()
{
    return QApplication::exec();
}

void QtLiveShell::quit(int status)
{
    QApplication::exit(status);
}

} // namespace qelvane
