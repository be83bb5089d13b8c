#include "Metrics/Readers/Processes/ProcessControl.h"

#include "Metrics/Readers/Text/OwnedFd.h"
#include "Metrics/Readers/Processes/PidText.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace qelvane {

namespace {

// Both calls date from Linux 5.3/5.1; the C library may not wrap them.
#ifndef SYS_pidfd_open
constexpr long SYS_pidfd_open = 434;
#endif
#ifndef SYS_pidfd_send_signal
constexpr long SYS_pidfd_send_signal = 424;
#endif

class PidFd {
public:
    explicit PidFd(int32_t pid)
        : m_fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))), m_error(m_fd.isOpen() ? 0 : errno)
    {}

    bool isOpen() const { return m_fd.isOpen(); }
    int openError() const { return m_error; }
    // 0 on success, else the errno of the failed call.
    int send(int signal) const
    {
        return ::syscall(SYS_pidfd_send_signal, m_fd.get(), signal, nullptr, 0) == 0 ? 0 : errno;
    }

private:
    OwnedFd m_fd;
    int m_error;
};

ProcessControl::Result resultOf(int error)
{
    if (error == 0)
        return ProcessControl::Result::ok;
    return error == ESRCH ? ProcessControl::Result::gone : ProcessControl::Result::failed;
}

} // namespace

ProcessControl::ProcessControl(ProcFs proc, uint32_t userID, int32_t selfPID)
    : m_proc(std::move(proc)), m_userID(userID), m_selfPID(selfPID)
{}

ProcessControl ProcessControl::live()
{
    return ProcessControl(ProcFs(), static_cast<uint32_t>(::getuid()), static_cast<int32_t>(::getpid()));
}

std::optional<ProcessControl::Target> ProcessControl::target(int32_t pid) const
{
    if (pid < 1)
        return std::nullopt;
    const auto text = m_proc.readText(std::to_string(pid) + "/stat");
    const auto stat = text ? PidText::parseStat(*text) : std::nullopt;
    if (!stat || stat->hasEnded())
        return std::nullopt;
    return Target{pid, stat->startTicks};
}

bool ProcessControl::isRunning(const Target& target) const
{
    if (target.pid < 1)
        return false;
    const auto now = this->target(target.pid);
    return now && (!target.startTicks || *target.startTicks == now->startTicks);
}

ProcessControl::Check ProcessControl::check(const Target& target) const
{
    const std::string folder = std::to_string(target.pid);
    const auto statText = m_proc.readText(folder + "/stat");
    const auto statusText = m_proc.readText(folder + "/status");
    const auto stat = statText ? PidText::parseStat(*statText) : std::nullopt;
    const auto owner = statusText ? PidText::parseOwner(*statusText) : std::nullopt;
    if (!stat || stat->hasEnded())
        return Check::gone;
    if (target.startTicks && *target.startTicks != stat->startTicks)
        return Check::gone;
    if (!owner || owner->realUID != m_userID || owner->effectiveUID != m_userID || stat->isKernelThread())
        return Check::notOurs;
    return Check::matches;
}

ProcessControl::Result ProcessControl::quit(const Target& target, bool force) const
{
    if (target.pid <= 1 || target.pid == m_selfPID)
        return Result::failed;
    const int signal = force ? SIGKILL : SIGTERM;

    // Open the pidfd first, then read the process's files, then make sure the pidfd's process was still
    // alive after that read: the files read were then its own, not those of a successor on the same pid.
    const PidFd pidfd(target.pid);
    if (!pidfd.isOpen() && pidfd.openError() != ENOSYS)
        return resultOf(pidfd.openError());
    const Check found = check(target);
    if (found == Check::gone)
        return Result::gone;
    if (pidfd.isOpen()) {
        if (const int error = pidfd.send(0))
            return resultOf(error);
    }
    if (found == Check::notOurs)
        return Result::failed;
    if (pidfd.isOpen())
        return resultOf(pidfd.send(signal));
    // Kernels before 5.3: the check above narrows the race to a few microseconds.
    return resultOf(::kill(target.pid, signal) == 0 ? 0 : errno);
}

} // namespace qelvane
