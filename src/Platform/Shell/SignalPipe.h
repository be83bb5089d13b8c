#pragma once

#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace qelvane {

// Delivers POSIX signals on the Qt main loop: the async-signal-safe handler only writes the signal's
// number into a pipe, and a socket notifier on the GUI thread reads it and runs the handler there.
// One per process (signal handlers are process-wide).
class SignalPipe {
public:
    SignalPipe();
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // From now on `signal` runs `handler` on the main loop instead of its default action.
    void watch(int signal, std::function<void()> handler);

private:
    void drain();

    int m_readFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::map<int, std::function<void()>> m_handlers;
};

} // namespace qelvane
