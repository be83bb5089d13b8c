#pragma once

#include "Ports/InstanceChannel.h"
#include "App/Instance/ProcessTable.h"
#include "Core/Runtime/Clocks.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// One live copy per data folder: an exclusive flock on ".qelvane.lock" in the folder, which holds the
// owner's pid and build. The folder and the file are made private to the user (0700, 0600) when missing. A second copy either takes over from an older build (asks it over the instance
// channel to quit; only if that fails, and only when the pid still runs this very program, SIGTERM) or
// asks the owner to open its panel and exits. The kernel drops the lock when the owner's process ends;
// the file itself stays. Main thread only.
class SingleInstance {
public:
    static constexpr std::string_view kLockFileName = ".qelvane.lock";
    static constexpr double kQuitWaitSeconds = 6;
    static constexpr double kTermWaitSeconds = 3;
    static constexpr double kRetrySeconds = 0.1;
    // How long a second copy keeps asking an owner that holds the lock but does not answer yet.
    static constexpr double kHandOverSeconds = 3;

    struct Holder {
        pid_t pid = 0;
        std::optional<std::string> build;
        bool operator==(const Holder&) const = default;
    };

    // How the take-over waits: `sleep` pauses, `elapsedSeconds` reads a monotonic clock.
    struct Waiting {
        std::function<void(double seconds)> sleep;
        std::function<double()> elapsedSeconds;
        static Waiting live();
    };

    // Takes the lock, writing this pid and `build`. Absent when another process holds it. When the file
    // cannot be opened at all the instance is unguarded (see isGuarded()).
    static std::unique_ptr<SingleInstance> acquire(const std::filesystem::path& directory, std::string_view build);

    // Takes the lock from an older build of this program that holds it; absent otherwise. Blocks for up to
    // about 9 s.
    static std::unique_ptr<SingleInstance> takeOverFromOlderCopy(const std::filesystem::path& directory,
                                                                 std::string_view build, ProcessTable& processes,
                                                                 InstanceChannel& channel,
                                                                 const Waiting& waiting = Waiting::live());

    // Asks the owner of `directory` for `request`; while it does not answer but still holds the lock (a copy
    // started at the same instant listens only once its start-up is under way), asks again every
    // kRetrySeconds for up to kHandOverSeconds. True once the owner took the request.
    static bool handOver(const std::filesystem::path& directory, InstanceRequest request, InstanceChannel& channel,
                         const Waiting& waiting = Waiting::live());
    // Whether a live process holds the lock of `directory` now.
    static bool isHeld(const std::filesystem::path& directory);

    // The holder written in a lock file's text: a positive decimal pid on the first line, then the build.
    static std::optional<Holder> parseHolder(std::string_view text);
    static std::optional<Holder> holder(const std::filesystem::path& directory);

    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    const std::filesystem::path& directory() const { return m_directory; }
    // False when the lock file could not be opened: the copy runs, but cannot tell whether it is alone.
    bool isGuarded() const { return m_fd >= 0; }

private:
    SingleInstance(std::filesystem::path directory, int fd) : m_directory(std::move(directory)), m_fd(fd) {}

    std::filesystem::path m_directory;
    int m_fd;
};

} // namespace qelvane
