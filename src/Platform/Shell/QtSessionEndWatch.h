#pragma once

#include "Ports/LiveShell.h"

#include <QObject>

#include <functional>
#include <memory>

namespace qelvane {

class LogindShutdown;

// Tells the live app that the desktop session around it ends, in each way Linux has: the session manager
// asks for unsaved work (commitDataRequest, saveStateRequest), the main loop is about to end (aboutToQuit),
// logind prepares a shutdown, and the display goes away. Qt's xcb plugin, and Xlib under it, end the
// process with exit(1) as soon as the X server is gone: the handler runs first, on the main thread, from
// the warning Qt prints just before ("The X11 connection broke ..."), else from an exit hook while the
// main loop runs. A write to a dead X server's socket fails instead of ending the process with SIGPIPE.
// One per process, made on the main thread once the Qt application exists.
class QtSessionEndWatch {
public:
    QtSessionEndWatch();
    ~QtSessionEndWatch();
    QtSessionEndWatch(const QtSessionEndWatch&) = delete;
    QtSessionEndWatch& operator=(const QtSessionEndWatch&) = delete;

    // The last handler given wins; none stops the notices. The first call subscribes to logind.
    void watch(std::function<void(SessionEnd)> handler);
    // While the main loop runs, an exit() on the main thread means the session ended under the app.
    void setMainLoopRunning(bool running);

    // With `end`, the process ends with status 1 right after the display's loss is told, as the toolkit would
    // end it a moment later, but without the exit handlers that take Qt apart under threads still drawing.
    void endProcessAfterDisplayLoss(bool end) { m_endAfterDisplayLoss = end; }

    // What the process's exit hook runs (exit() was called); for tests.
    static void exitHook();

private:
    void notify(SessionEnd end);

    std::function<void(SessionEnd)> m_handler;
    std::unique_ptr<QObject> m_context; // receives the application's notices
    std::unique_ptr<LogindShutdown> m_shutdown;
    bool m_connected = false;
    bool m_loopRunning = false;
    bool m_notifying = false;
    bool m_endAfterDisplayLoss = false;
};

} // namespace qelvane
