#include "Metrics/Readers/Processes/ChildProcess.h"

#include "Metrics/Readers/Text/OwnedFd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qelvane::ChildProcess {

namespace {

using Clock = std::chrono::steady_clock;

class FileActions {
public:
    FileActions() { m_ok = ::posix_spawn_file_actions_init(&m_actions) == 0; }
    ~FileActions()
    {
        if (m_ok)
            ::posix_spawn_file_actions_destroy(&m_actions);
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return m_ok ? &m_actions : nullptr; }

private:
    posix_spawn_file_actions_t m_actions{};
    bool m_ok = false;
};

int pollTimeoutMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000)) + 1;
}

// Waits for the child to exit until the deadline; kills it when the deadline passes. Always reaps it.
std::optional<int> reap(pid_t pid, Clock::time_point deadline)
{
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return status;
        if (done < 0 && errno != EINTR)
            return std::nullopt;
        if (Clock::now() >= deadline)
            break;
        // The pipe has closed, so the child is exiting now; a short nap is enough.
        ::usleep(1000);
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
    return std::nullopt;
}

} // namespace

std::optional<std::string> run(const Command& command)
{
    const auto deadline = Clock::now() + command.timeout;
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0)
        return std::nullopt;
    OwnedFd readEnd(ends[0]);
    OwnedFd writeEnd(ends[1]);

    FileActions actions;
    if (!actions.get() || ::posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO) != 0 ||
        ::posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0) != 0)
        return std::nullopt;

    std::vector<char*> argv;
    std::string argv0 = command.executable;
    argv.push_back(argv0.data());
    std::vector<std::string> arguments = command.arguments;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = command.environment;
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    if (::posix_spawn(&pid, command.executable.c_str(), actions.get(), nullptr, argv.data(), envp.data()) != 0)
        return std::nullopt;
    writeEnd.reset(); // the child holds its own copy; EOF comes when it closes it

    std::string output;
    bool complete = false;
    std::array<char, 16384> chunk{};
    for (;;) {
        pollfd waiting{readEnd.get(), POLLIN, 0};
        const int ready = ::poll(&waiting, 1, pollTimeoutMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break; // timed out (or poll failed): the child is killed below
        const ssize_t n = ::read(readEnd.get(), chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        output.append(chunk.data(), static_cast<size_t>(n));
        if (output.size() > command.maxOutputBytes)
            break;
    }
    const auto status = reap(pid, complete ? deadline : Clock::now());
    if (!complete || !status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        return std::nullopt;
    return output;
}

} // namespace qelvane::ChildProcess
