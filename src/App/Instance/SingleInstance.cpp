#include "App/Instance/SingleInstance.h"

#include "Model/Updates/WhatsNewStore.h"

#include "Core/Runtime/Log.h"
#include "Core/Util/PosixFile.h"
#include "Core/Util/TextTrim.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qelvane {

namespace {

// One version rule for the whole program: "1.10" is newer than "1.9"; missing parts count as 0.
bool isNewerBuild(std::string_view mine, std::string_view theirs) { return WhatsNewStore::compare(mine, theirs) > 0; }

// The holder's text is two short lines; a larger file holds no holder.
constexpr std::size_t kLargestLockFile = 4096;

std::unique_ptr<SingleInstance> acquireWithin(double seconds, const std::filesystem::path& directory,
                                              std::string_view build, const SingleInstance::Waiting& waiting)
{
    const double start = waiting.elapsedSeconds();
    while (true) {
        if (auto instance = SingleInstance::acquire(directory, build))
            return instance;
        if (waiting.elapsedSeconds() - start >= seconds)
            return nullptr;
        waiting.sleep(SingleInstance::kRetrySeconds);
    }
}

} // namespace

SingleInstance::Waiting SingleInstance::Waiting::live()
{
    return {
        .sleep = [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); },
        .elapsedSeconds = [] { return std::chrono::duration<double>(Clocks::monotonicNow()).count(); },
    };
}

std::unique_ptr<SingleInstance> SingleInstance::acquire(const std::filesystem::path& directory, std::string_view build)
{
    // The app folder is the user's alone (0700) when this is the first thing to make it; a folder that fails
    // to appear shows up as a lock file that cannot be opened.
    (void)PosixFile::makePrivateDirectories(directory);
    // Never through a link or into a FIFO standing at the lock file's name: such a folder runs unguarded.
    std::error_code openError;
    const int fd = PosixFile::openLockFile(directory / kLockFileName, openError).release();
    if (fd < 0)
        return std::unique_ptr<SingleInstance>(new SingleInstance(directory, -1));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    const std::string content = std::to_string(::getpid()) + "\n" + std::string(build) + "\n";
    // The content is a courtesy to the next copy; the lock alone decides, so failures are ignored.
    [[maybe_unused]] const int truncated = ::ftruncate(fd, 0);
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, content.data(), content.size(), 0);
    return std::unique_ptr<SingleInstance>(new SingleInstance(directory, fd));
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

std::optional<SingleInstance::Holder> SingleInstance::parseHolder(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = std::min(text.find('\n', start), text.size());
        if (end > start)
            pieces.push_back(trimmed(text.substr(start, end - start), TrimSet::spacesAndTabs));
        start = end + 1;
    }
    if (pieces.empty() || pieces.front().empty())
        return std::nullopt;
    std::string_view pidText = pieces.front();
    if (pidText.front() == '+')
        pidText.remove_prefix(1);
    std::int32_t pid = 0;
    const auto [end, error] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
    if (pidText.empty() || error != std::errc() || end != pidText.data() + pidText.size() || pid <= 0)
        return std::nullopt;
    Holder holder{pid, std::nullopt};
    if (pieces.size() > 1 && !pieces[1].empty())
        holder.build = std::string(pieces[1]);
    return holder;
}

std::optional<SingleInstance::Holder> SingleInstance::holder(const std::filesystem::path& directory)
{
    const PosixFile::ReadResult read = PosixFile::readRegular(directory / kLockFileName, kLargestLockFile);
    if (read.status != PosixFile::ReadResult::Status::ok)
        return std::nullopt;
    return parseHolder(read.bytes);
}

bool SingleInstance::isHeld(const std::filesystem::path& directory)
{
    const std::filesystem::path path = directory / kLockFileName;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    // A shared lock is refused only while someone holds the exclusive one; it ends with the descriptor.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool SingleInstance::handOver(const std::filesystem::path& directory, InstanceRequest request,
                              InstanceChannel& channel, const Waiting& waiting)
{
    const double start = waiting.elapsedSeconds();
    while (true) {
        if (channel.send(directory, request))
            return true;
        if (!isHeld(directory) || waiting.elapsedSeconds() - start >= kHandOverSeconds)
            return false;
        waiting.sleep(kRetrySeconds);
    }
}

std::unique_ptr<SingleInstance> SingleInstance::takeOverFromOlderCopy(const std::filesystem::path& directory,
                                                                      std::string_view build, ProcessTable& processes,
                                                                      InstanceChannel& channel, const Waiting& waiting)
{
    const auto held = holder(directory);
    if (!held || held->pid == processes.ownPid() || !processes.runsThisProgram(held->pid))
        return nullptr;
    // A holder without a build line counts as older.
    if (held->build && !isNewerBuild(build, *held->build))
        return nullptr;
    Log::shell("build " + std::string(build) + " replaces the running Qelvane (pid " + std::to_string(held->pid) +
               ", build " + held->build.value_or("0.1.0") + ")");
    if (!channel.send(directory, InstanceRequest::quit))
        Log::shell("the running Qelvane did not take the quit request: " + channel.lastError());
    if (auto instance = acquireWithin(kQuitWaitSeconds, directory, build, waiting))
        return instance;
    // The pid may have been reused meanwhile: signal it only while it still runs this program.
    if (!processes.runsThisProgram(held->pid))
        return acquire(directory, build);
    Log::shell("pid " + std::to_string(held->pid) + " didn't quit, sending SIGTERM");
    processes.sendSignal(held->pid, SIGTERM);
    return acquireWithin(kTermWaitSeconds, directory, build, waiting);
}

} // namespace qelvane
