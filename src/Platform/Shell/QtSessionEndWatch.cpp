#include "Platform/Shell/QtSessionEndWatch.h"

#include "Platform/Linux/LogindShutdown.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>

namespace qelvane {

namespace {

QtSessionEndWatch* g_watch = nullptr;
pthread_t g_mainThread;
QtMessageHandler g_previousHandler = nullptr;
bool g_handlerInstalled = false;
bool g_exitHookRegistered = false;

bool onMainThread() { return pthread_equal(pthread_self(), g_mainThread) != 0; }

// Qt's xcb plugin prints this, then calls exit(1) (or Xlib does, a moment later).
bool saysDisplayLost(QtMsgType type, const QString& message)
{
    return type != QtDebugMsg && type != QtInfoMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

} // namespace

QtSessionEndWatch::QtSessionEndWatch()
{
    g_watch = this;
    g_mainThread = pthread_self();
    // A write to the socket of an X server that just died raises SIGPIPE before the toolkit sees the
    // loss, and its default action would end the process before the save. A handler that does nothing
    // turns it into a failed write; unlike SIG_IGN, programs the app starts do not inherit it.
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

QtSessionEndWatch::~QtSessionEndWatch()
{
    if (g_handlerInstalled) {
        qInstallMessageHandler(g_previousHandler);
        g_handlerInstalled = false;
    }
    g_watch = nullptr;
}

void QtSessionEndWatch::watch(std::function<void(SessionEnd)> handler)
{
    m_handler = std::move(handler);
    if (m_connected || !m_handler)
        return;
    m_connected = true;
    g_previousHandler = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            // Saved first: a fatal message's own handler aborts.
            const bool lost = g_watch && saysDisplayLost(type, message) && onMainThread();
            if (lost)
                g_watch->notify(SessionEnd::displayLost);
            if (g_previousHandler)
                g_previousHandler(type, context, message);
            // Not from a message the save itself raised: the save finishes first.
            if (lost && g_watch && g_watch->m_endAfterDisplayLoss && !g_watch->m_notifying) {
                // exit() would run Qt's teardown while the frame thread may be in a font lookup, which crashed
                // so; the save is done and nothing else is owed to a display that is gone.
                std::fflush(nullptr);
                std::_Exit(1);
            }
        });
    g_handlerInstalled = true;

    m_context = std::make_unique<QObject>();
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, m_context.get(),
                         [this] { notify(SessionEnd::quitting); });
#if QT_CONFIG(sessionmanager)
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(application, &QGuiApplication::commitDataRequest, m_context.get(),
                         [this](QSessionManager&) { notify(SessionEnd::saveRequested); });
        QObject::connect(application, &QGuiApplication::saveStateRequest, m_context.get(),
                         [this](QSessionManager&) { notify(SessionEnd::saveRequested); });
    }
#endif
    m_shutdown = std::make_unique<LogindShutdown>([this] { notify(SessionEnd::shutdown); });
}

void QtSessionEndWatch::setMainLoopRunning(bool running)
{
    m_loopRunning = running;
    if (running && !g_exitHookRegistered) {
        // Registered late: what the save needs was made before, so exit() has not destroyed it yet.
        g_exitHookRegistered = true;
        std::atexit([] { exitHook(); });
    }
}

void QtSessionEndWatch::exitHook()
{
    if (g_watch && g_watch->m_loopRunning && onMainThread())
        g_watch->notify(SessionEnd::exiting);
}

void QtSessionEndWatch::notify(SessionEnd end)
{
    // A save that makes Qt complain again, or exit() from inside the handler, must not run it twice.
    if (m_notifying || !m_handler)
        return;
    m_notifying = true;
    const std::function<void(SessionEnd)> handler = m_handler;
    handler(end);
    m_notifying = false;
}

} // namespace qelvane
