#pragma once

#include <QPointer>
#include <QSocketNotifier>

#include <functional>
#include <map>
#include <set>
#include <span>

namespace qelvane {

// Delivers POSIX signals on the Qt main loop: the async-signal-safe handler only writes the signal's
// number into a pipe, and a socket notifier on the GUI thread reads it and runs the handler there.
// One per process (signal handlers are process-wide).
//
// The signals given at construction are caught together, before the Qt application and its threads exist
// (make it before any other thread), so none of them can end the process while the app is still starting:
// each waits in the pipe until the main loop reads it, and one read before anybody watches it waits until
// it is watched (or forever).
class SignalPipe {
public:
    explicit SignalPipe(std::span<const int> caught = {});
    // Once the process is on its way out, a late signal is ignored rather than ending it with a status
    // that says otherwise.
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Starts reading the pipe on the calling thread's Qt event loop; needs the Qt application, and stops
    // reading when the application goes.
    void start();

    // From now on `signal` runs `handler` on the main loop instead of its default action; a `signal` that
    // arrived earlier runs it on the next turn of the loop.
    void watch(int signal, std::function<void()> handler);

private:
    void catchSignal(int signal);
    void drain();
    void deliver(int signal);

    int m_readFd = -1;
    QPointer<QSocketNotifier> m_notifier; // a child of the application
    std::set<int> m_caught;
    std::set<int> m_unwatched; // read from the pipe before anybody watched them
    std::map<int, std::function<void()>> m_handlers;
};

} // namespace qelvane
