#include "Platform/Shell/SignalPipe.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace qelvane {

namespace {

int g_writeFd = -1;

void forwardSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe drops the signal: a hundred pending ones already say enough.
    [[maybe_unused]] const ssize_t written = ::write(g_writeFd, &byte, 1);
    errno = saved;
}

} // namespace

SignalPipe::SignalPipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readFd = fds[0];
    g_writeFd = fds[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_readFd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
}

SignalPipe::~SignalPipe()
{
    for (const auto& [signal, handler] : m_handlers)
        std::signal(signal, SIG_DFL);
    m_notifier.reset();
    if (m_readFd >= 0) {
        ::close(m_readFd);
        ::close(g_writeFd);
        g_writeFd = -1;
    }
}

void SignalPipe::watch(int signal, std::function<void()> handler)
{
    if (m_readFd < 0)
        return;
    m_handlers[signal] = std::move(handler);
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

void SignalPipe::drain()
{
    unsigned char bytes[64];
    ssize_t count;
    while ((count = ::read(m_readFd, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            const auto handler = m_handlers.find(bytes[i]);
            if (handler != m_handlers.end())
                handler->second();
        }
    }
}

} // namespace qelvane
